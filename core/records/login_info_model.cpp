/*
 * Converts the signed-in account between JSON and LoginInfoModel. email, username, pwd and ip_nums
 * are required. toJson uses its own key order and writes empty optionals as "" or 0 rather than
 * null.
 */
#include "orvex/records/login_info_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

std::optional<LoginInfoModel> LoginInfoModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  LoginInfoModel info;
  info.email = in.requiredText("email");
  info.username = in.requiredText("username");
  info.pwd = in.requiredText("pwd");
  // Must be an integer; "3" or 3.5 rejects the whole account.
  info.ipNums = in.requiredInteger("ip_nums");
  info.areas = in.optionalText("areas");
  info.level = in.optionalInteger("level");
  // Any JSON number is accepted, for example 12 becomes 12.0.
  info.totalMoney = in.optionalNumber("total_money");
  if (!in.ok()) return std::nullopt;
  return info;
}

nlohmann::ordered_json LoginInfoModel::toJson() const {
  nlohmann::ordered_json out;
  // The key order here differs from the reading order above, and it is fixed by ordered_json.
  out["areas"] = areas.value_or("");
  out["email"] = email;
  out["ip_nums"] = ipNums;
  out["level"] = level.value_or(0);
  out["username"] = username;
  out["pwd"] = pwd;
  out["total_money"] = totalMoney.value_or(0.0);
  return out;
}

}  // namespace orvex
