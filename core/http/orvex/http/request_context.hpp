#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvex {

// What the common headers are made of, read afresh for every request.
struct RequestContextValues {
  std::string sessionId;     // "session_id" of the stored session record; "" when none
  std::string userName;      // "username" of the stored account; "" when none
  std::string languageCode;  // stored language code; "" when none is stored
  std::string machineId;     // the machine identifier
  std::string buildNumber;   // the package build number
  std::int64_t timestamp = 0;  // whole seconds since 1970-01-01 UTC
};

// The source of those values. The application reads the preferences store;
// tests hand in fixed values.
class RequestContext {
 public:
  virtual ~RequestContext() = default;
  virtual RequestContextValues current() = 0;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The common headers in the order they are sent; a header with no value is
// left out.
HeaderList buildCommonHeaders(const RequestContextValues& values);

}  // namespace orvex
