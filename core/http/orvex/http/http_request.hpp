#pragma once
#include <giomm/cancellable.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvex/http/form_params.hpp"
#include "orvex/http/http_answer.hpp"
#include "orvex/http/http_options.hpp"
#include "orvex/http/method.hpp"
#include "orvex/http/request_context.hpp"

namespace orvex {

// Sends one request with the common headers and a form body, asynchronously
// on the thread-default main context of the caller (the UI thread). Nothing
// blocks: callbacks run from that main loop when the answer or the failure
// arrives. Each request gets a freshly configured client, so no state is
// shared between requests.
class HttpRequest {
 public:
  using ErrorCallback = std::function<void(int code, const std::string& message)>;
  using SuccessCallback = std::function<void(const HttpAnswer& answer)>;
  using Completion = std::function<void(const std::optional<HttpAnswer>& answer)>;

  HttpRequest(std::shared_ptr<RequestContext> context, HttpOptions options);

  // Sends `params` to baseUrl + path. On an answer (any HTTP status) calls
  // onSuccess, then `done` with the answer. On a transport failure calls
  // onError with the mapped code and translated message, then `done` with
  // nothing. Cancelling `cancellable` ends the request with code 1005.
  void request(const std::string& path, const FormParams& params, const std::string& baseUrl,
               ErrorCallback onError, SuccessCallback onSuccess, Completion done = {},
               const Glib::RefPtr<Gio::Cancellable>& cancellable = {}, Method method = Method::POST) const;

  const HttpOptions& options() const { return options_; }

 private:
  std::shared_ptr<RequestContext> context_;
  HttpOptions options_;
};

}  // namespace orvex
