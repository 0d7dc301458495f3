/*
 * Converts a proxy-list line between JSON and LineModel. ip, country, city, sn, server and state
 * are required, and a failure in any of them rejects the line. Optional fields stay empty when
 * absent or mistyped. toJson writes every key and substitutes "" or 0 for empty members, so its
 * output never contains null.
 */
#include "orvex/records/line_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

std::optional<LineModel> LineModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  LineModel line;
  line.ip = in.requiredText("ip");
  line.code = in.optionalText("code");
  line.ping = in.optionalText("ping");
  line.country = in.requiredText("country");
  line.city = in.requiredText("city");
  line.isp = in.optionalText("isp");
  line.sn = in.requiredText("sn");
  line.server = in.requiredText("server");
  line.postal = in.optionalText("postal");
  line.state = in.requiredText("state");
  line.forward = in.optionalText("forward");
  // The key is camel case, unlike the others; a float or text value leaves this empty.
  line.expireTime = in.optionalInteger("expireTime");
  line.continent = in.optionalText("continent");
  line.serverRegion = in.optionalText("server_region");
  // Any failed required field above discards the whole line.
  if (!in.ok()) return std::nullopt;
  return line;
}

nlohmann::ordered_json LineModel::toJson() const {
  nlohmann::ordered_json out;
  out["ip"] = ip;
  // An empty code is written as "", so reading the output back gives a present "" rather than an
  // empty optional.
  out["code"] = code.value_or("");
  out["ping"] = ping.value_or("");
  out["country"] = country;
  out["city"] = city;
  out["isp"] = isp.value_or("");
  out["sn"] = sn;
  out["server"] = server;
  out["postal"] = postal.value_or("");
  out["state"] = state;
  out["forward"] = forward.value_or("");
  // An empty expireTime is written as 0, which is indistinguishable from a stored 0.
  out["expireTime"] = expireTime.value_or(0);
  out["continent"] = continent.value_or("");
  out["server_region"] = serverRegion.value_or("");
  return out;
}

}  // namespace orvex
