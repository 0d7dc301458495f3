/*
 * Converts the session record between JSON and LoginModel. The nested account is read first and,
 * if it is present, must be valid. All other members are optional text that stays empty when
 * absent or mistyped. toJson writes each key, with null for empty members, including the account.
 */
#include "orvex/records/login_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

using json_fields::orNull;

std::optional<LoginModel> LoginModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  LoginModel login;
  // member() returns nullptr for a missing or null "info", so in that case the account stays empty
  // and the record is still accepted.
  if (const auto* info = in.member("info")) {
    login.info = LoginInfoModel::fromJson(*info);
    // A present but invalid account fails the reader, and the ok() check below then drops the
    // whole session.
    if (!login.info) in.fail();
  }
  login.inviterUrl = in.optionalText("inviter_url");
  login.ip = in.optionalText("ip");
  login.payDeskUrl = in.optionalText("pay_desk_url");
  login.s = in.optionalText("s");
  login.sessionId = in.optionalText("session_id");
  login.referralUrl = in.optionalText("referral_url");
  if (!in.ok()) return std::nullopt;
  return login;
}

nlohmann::ordered_json LoginModel::toJson() const {
  nlohmann::ordered_json out;
  // Both branches of the ternary must share one type, so null is built explicitly as ordered_json.
  out["info"] = info ? info->toJson() : nlohmann::ordered_json(nullptr);
  out["inviter_url"] = orNull(inviterUrl);
  out["ip"] = orNull(ip);
  out["pay_desk_url"] = orNull(payDeskUrl);
  out["s"] = orNull(s);
  out["session_id"] = orNull(sessionId);
  out["referral_url"] = orNull(referralUrl);
  return out;
}

}  // namespace orvex
