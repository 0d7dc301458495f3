/*
 * Converts one favourite-list line between JSON and FavoriteListModel. fromJson reads every field
 * through one ObjectReader, which records a failure instead of stopping, so all fields are visited
 * and one ok() check at the end decides the result. toJson writes the fields in a fixed order,
 * with empty optionals as null.
 */
#include "orvex/records/favorite_list_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

using json_fields::orNull;

std::optional<FavoriteListModel> FavoriteListModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  FavoriteListModel r;
  // A required field that is absent, null or not text marks the reader failed and leaves "" here;
  // parsing still continues to the end.
  r.sn = in.requiredText("sn");
  r.server = in.requiredText("server");
  r.ip = in.requiredText("ip");
  r.country = in.requiredText("country");
  r.state = in.requiredText("state");
  r.city = in.requiredText("city");
  r.postal = in.requiredText("postal");
  r.ping = in.optionalText("ping");
  // Accepts a number or text, stored as decimal text; for example, 1700000000 or the float 1.7e9
  // both give "1700000000".
  r.bindTime = in.requiredNumberOrText("bind_time");
  r.username = in.optionalText("username");
  r.name = in.optionalText("name");
  r.continent = in.optionalText("continent");
  r.iso = in.optionalText("iso");
  r.serverIp = in.optionalText("server_ip");
  r.sessionId = in.optionalText("session_id");
  // Must be an integer; 1.5 or the text "1" leaves type empty without rejecting the line.
  r.type = in.optionalInteger("type");
  r.status = in.optionalText("status");
  r.area = in.optionalText("area");
  r.isp = in.optionalText("isp");
  r.online = in.optionalText("online");
  r.forward = in.optionalText("forward");
  r.remark = in.optionalText("remark");
  r.serverRegion = in.optionalText("server_region");
  // This single check discards the partly filled record if any required field failed above.
  if (!in.ok()) return std::nullopt;
  return r;
}

nlohmann::ordered_json FavoriteListModel::toJson() const {
  nlohmann::ordered_json out;
  out["sn"] = sn;
  out["server"] = server;
  out["ip"] = ip;
  out["ping"] = orNull(ping);
  out["country"] = country;
  out["state"] = state;
  out["city"] = city;
  out["area"] = orNull(area);
  out["isp"] = orNull(isp);
  out["postal"] = postal;
  out["online"] = orNull(online);
  out["forward"] = orNull(forward);
  out["remark"] = orNull(remark);
  // Written back as text, so a bind_time that arrived as a number leaves as a JSON string.
  out["bind_time"] = bindTime;
  out["username"] = orNull(username);
  out["name"] = orNull(name);
  out["continent"] = orNull(continent);
  out["iso"] = orNull(iso);
  out["server_ip"] = orNull(serverIp);
  out["session_id"] = orNull(sessionId);
  out["type"] = orNull(type);
  out["status"] = orNull(status);
  // "server_region" is deliberately not written.
  return out;
}

}  // namespace orvex
