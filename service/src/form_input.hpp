#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace httplib {
struct Request;
}

namespace orvex::service {

struct FieldRule {
  std::size_t maxBytes = 256;
  bool required = false;
  bool multiline = false;  // allows line breaks and tabs
};

// Typed access to the form fields of one request. The first field that breaks
// its rule is remembered as the error; handlers answer with it and store
// nothing.
class FormInput {
 public:
  explicit FormInput(const httplib::Request& req) : req_(req) {}

  // The field's text ("" when absent and not required).
  std::string text(const std::string& name, FieldRule rule = {});
  // A decimal integer within [low, high]; `fallback` when absent and not required.
  std::optional<long long> integer(const std::string& name, long long low, long long high, std::optional<long long> fallback);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void setError(const std::string& message) {
    if (error_.empty()) error_ = message;
  }
  const httplib::Request& req_;
  std::string error_;
};

// Every value of the request is valid UTF-8 without NUL; checked for all
// fields before any handler runs.
bool isCleanText(const std::string& text, bool multiline);
// The session id of a request: the "session-id" header, else the form field of
// that name; "" when neither holds a well-formed id.
std::string sessionIdOf(const httplib::Request& req);

}  // namespace orvex::service
