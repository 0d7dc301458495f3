/*
 * Reads and writes the older line record a port-table row may carry, keeping its snake_case keys
 * so a stored slot is written back in the shape it was read. Most fields are required; only ping
 * and expired may be absent, and toJson writes those as null.
 */
#include "orvex/records/used_list_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

using json_fields::orNull;

std::optional<UsedListModel> UsedListModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  UsedListModel r;
  r.id = in.requiredInteger("id");
  r.code = in.requiredText("code");
  r.ip = in.requiredText("ip");
  r.country = in.requiredText("country");
  r.ping = in.optionalText("ping");
  r.state = in.requiredText("state");
  r.city = in.requiredText("city");
  r.expireTime = in.requiredText("expire_time");
  r.expired = in.optionalInteger("expired");
  // is_expire is required while the similar expired is optional, so a row lacking is_expire is
  // rejected.
  r.isExpire = in.requiredInteger("is_expire");
  r.createTime = in.requiredText("create_time");
  r.forward = in.requiredText("forward");
  if (!in.ok()) return std::nullopt;
  return r;
}

nlohmann::ordered_json UsedListModel::toJson() const {
  nlohmann::ordered_json out;
  out["id"] = id;
  out["code"] = code;
  out["ip"] = ip;
  out["country"] = country;
  out["ping"] = orNull(ping);
  out["state"] = state;
  out["city"] = city;
  out["expire_time"] = expireTime;
  out["expired"] = orNull(expired);
  out["is_expire"] = isExpire;
  out["create_time"] = createTime;
  out["forward"] = forward;
  return out;
}

}  // namespace orvex
