#pragma once
#include <giomm/cancellable.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvex/common/user_feedback.hpp"
#include "orvex/http/form_params.hpp"
#include "orvex/http/http_answer.hpp"
#include "orvex/http/http_request.hpp"

namespace orvex {

// A call to the remote service: shows the loading indicator on demand, reads
// the service's envelope, routes the payload to `success` or the failure to
// `fail`, and shows failures as error toasts when a failure callback is
// given. Results arrive on the UI main loop; several calls may be in flight.
class Request {
 public:
  // The payload, or nothing.
  using Success = std::function<void(const std::optional<AnswerJson>& value)>;
  using Fail = std::function<void(int code, const std::string& message)>;
  // The envelope's value once the call has completed, or nothing.
  using Completion = std::function<void(const std::optional<AnswerJson>& value)>;

  Request(std::shared_ptr<const HttpRequest> http, std::shared_ptr<UserFeedback> feedback);

  // An empty `fail` means no failure callback: failures then show nothing.
  void post(const std::string& path, const FormParams& params, const std::string& baseUrl, Success success,
            Fail fail = {}, bool isLoading = false, Completion done = {},
            const Glib::RefPtr<Gio::Cancellable>& cancellable = {}) const;

  // The envelope rules: calls `success` or `fail` (empty: not given), shows
  // the failure toast, and returns the envelope's value.
  std::optional<AnswerJson> handleData(const ResponseBody& body, const std::string& path, const Success& success,
                                           const Fail& fail) const;

  const HttpRequest& http() const { return *http_; }

 private:
  std::shared_ptr<const HttpRequest> http_;
  std::shared_ptr<UserFeedback> feedback_;
};

}  // namespace orvex
