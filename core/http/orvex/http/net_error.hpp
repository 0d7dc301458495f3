#pragma once
#include <string>

namespace orvex {

// A failed call as the callers see it: a numeric code and a message that is
// already translated for display.
struct NetError {
  int code = 0;
  std::string message;

  bool operator==(const NetError&) const = default;
};

// Transport failure codes; callers that repeat a request on a time-out test
// for kConnectionTimedOut.
inline constexpr int kConnectionTimedOut = 1004;
inline constexpr int kRequestCancelled = 1005;
inline constexpr int kUnknownFailure = 9999;

}  // namespace orvex
