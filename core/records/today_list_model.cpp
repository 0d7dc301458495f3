/*
 * Reads and writes one extracted-line record as JSON. The eight location and identity fields from
 * sn to postal are required and reject the record when missing; the rest are optional. toJson
 * writes the same snake_case keys except server_region, which is read but never written, so a
 * record that goes through the store comes back without it.
 */
#include "orvex/records/today_list_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

using json_fields::orNull;

std::optional<TodayListModel> TodayListModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  // isSelected is never read from JSON and keeps its default of false.
  TodayListModel r;
  r.sn = in.requiredText("sn");
  r.server = in.requiredText("server");
  r.ip = in.requiredText("ip");
  // This is the only field that accepts two JSON types. toJson below always writes it back as a
  // JSON string, so a numeric bind_time round-trips as text.
  r.bindTime = in.requiredNumberOrText("bind_time");
  r.country = in.requiredText("country");
  r.state = in.requiredText("state");
  r.city = in.requiredText("city");
  r.postal = in.requiredText("postal");
  r.username = in.optionalText("username");
  r.name = in.optionalText("name");
  r.continent = in.optionalText("continent");
  r.iso = in.optionalText("iso");
  r.serverIp = in.optionalText("server_ip");
  r.sessionId = in.optionalText("session_id");
  r.type = in.optionalInteger("type");
  r.status = in.optionalText("status");
  r.ping = in.optionalText("ping");
  r.usable = in.optionalBoolean("usable");
  r.code = in.optionalText("code");
  r.area = in.optionalText("area");
  r.isp = in.optionalText("isp");
  r.online = in.optionalText("online");
  r.forward = in.optionalText("forward");
  // A double holds both integer and fractional timestamps; toJson writes it back as a JSON number.
  r.expireTime = in.optionalNumber("expire_time");
  r.serverRegion = in.optionalText("server_region");
  // Checked once after every read, so any missing required field among the eight rejects the
  // record.
  if (!in.ok()) return std::nullopt;
  return r;
}

nlohmann::ordered_json TodayListModel::toJson() const {
  nlohmann::ordered_json out;
  out["sn"] = sn;
  out["server"] = server;
  out["ip"] = ip;
  out["bind_time"] = bindTime;
  out["country"] = country;
  out["state"] = state;
  out["city"] = city;
  out["postal"] = postal;
  out["username"] = orNull(username);
  out["name"] = orNull(name);
  out["continent"] = orNull(continent);
  out["iso"] = orNull(iso);
  out["server_ip"] = orNull(serverIp);
  out["session_id"] = orNull(sessionId);
  out["type"] = orNull(type);
  out["status"] = orNull(status);
  out["ping"] = orNull(ping);
  out["usable"] = orNull(usable);
  out["code"] = orNull(code);
  out["area"] = orNull(area);
  out["isp"] = orNull(isp);
  out["online"] = orNull(online);
  out["forward"] = orNull(forward);
  out["expire_time"] = orNull(expireTime);
  // "server_region" is deliberately not written.
  return out;
}

}  // namespace orvex
