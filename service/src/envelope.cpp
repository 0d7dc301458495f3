#include "envelope.hpp"

#include <httplib.h>

namespace orvex::service {

Envelope ok(nlohmann::json payload) {
  Envelope e;
  e.payload = std::move(payload);
  return e;
}

Envelope fail(int code, std::string msg, int httpStatus) {
  Envelope e;
  e.code = code;
  e.msg = std::move(msg);
  e.httpStatus = httpStatus;
  return e;
}

std::string envelopeBody(const Envelope& envelope) {
  if (!envelope.rawPayload.empty()) {
    return "{\"code\":" + std::to_string(envelope.code) + ",\"msg\":" + nlohmann::json(envelope.msg).dump() +
           ",\"ret_data\":" + envelope.rawPayload + "}";
  }
  const nlohmann::json body = {{"code", envelope.code}, {"msg", envelope.msg}, {"ret_data", envelope.payload}};
  // Stored text is valid UTF-8 (checked on the way in); replace keeps a
  // damaged value from turning into an exception here.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void writeEnvelope(httplib::Response& res, const Envelope& envelope) {
  res.status = envelope.httpStatus;
  res.set_content(envelopeBody(envelope), "application/json; charset=utf-8");
}

}  // namespace orvex::service
