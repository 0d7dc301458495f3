#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace httplib {
struct Response;
}

namespace orvex::service {

// Answer codes of the service. 0 is success; the client gives 1 (logout), -1
// (check_ip, advert) and 1-3 (check_update) special meanings on those paths.
namespace codes {
inline constexpr int kOk = 0;
inline constexpr int kLoggedOut = 1;       // logout without a live session
inline constexpr int kUpdateAvailable = 1;
inline constexpr int kNoUpdate = 2;
inline constexpr int kUpToDate = 3;
inline constexpr int kNone = -1;           // no advert / no address
inline constexpr int kLineNotFound = 4;
inline constexpr int kLineOffline = 5;
inline constexpr int kBalanceUsedUp = 10;
inline constexpr int kBadRequest = 400;
inline constexpr int kUnauthorized = 401;
inline constexpr int kForbidden = 403;
inline constexpr int kNotFound = 404;
inline constexpr int kMethodNotAllowed = 405;
inline constexpr int kConflict = 409;
inline constexpr int kTooLarge = 413;
inline constexpr int kInternal = 500;
}  // namespace codes

// {"code","msg","ret_data"}; the HTTP status is 200 unless the request itself
// was unusable (unknown path, wrong method, oversized or malformed body).
struct Envelope {
  int code = codes::kOk;
  std::string msg = "success";
  nlohmann::json payload = nullptr;
  // Already serialised payload; used instead of `payload` when not empty
  // (the line list is written directly, it is the hot path).
  std::string rawPayload;
  int httpStatus = 200;
};

Envelope ok(nlohmann::json payload = nullptr);
Envelope fail(int code, std::string msg, int httpStatus = 200);
std::string envelopeBody(const Envelope& envelope);
void writeEnvelope(httplib::Response& res, const Envelope& envelope);

}  // namespace orvex::service
