/*
 * Turns a LineView into the JSON objects the client reads: a line-list entry, a today-list entry
 * joined with its extraction row, and a favourite joined with its favourite row. The line-list
 * entry can be built as an nlohmann::json value or appended directly as text. Shared helpers
 * derive the status word, the country-state-city area label and the server's host part.
 */
#include "line_json.hpp"

namespace orvex::service {

namespace {

std::string statusText(bool online) { return online ? "Online" : "Offline"; }
// Joins with hyphens, e.g. "US-CA-Los Angeles"; an empty part leaves adjacent hyphens, as in
// "US--".
std::string areaText(const LineView& line) { return line.country + "-" + line.state + "-" + line.city; }

void appendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);  // stored text is valid UTF-8
    }
  }
  out.push_back('"');
}

// Writes a comma first unless first is set, so only an object's opening member passes true.
void appendMember(std::string& out, std::string_view key, std::string_view value, bool first = false) {
  if (!first) out.push_back(',');
  appendString(out, key);
  out.push_back(':');
  appendString(out, value);
}

}  // namespace

// Emits one object with no separator around it. Its members and values match lineJson, and
// expireTime is written raw as the number 0 because appendMember would quote it.
void appendLineJson(std::string& out, const LineView& line, const std::string& server) {
  out.push_back('{');
  appendMember(out, "ip", line.ip, true);
  appendMember(out, "code", line.country);
  appendMember(out, "ping", "");
  appendMember(out, "country", line.country);
  appendMember(out, "city", line.city);
  appendMember(out, "isp", line.isp);
  appendMember(out, "sn", line.sn);
  appendMember(out, "server", server);
  appendMember(out, "postal", line.postal);
  appendMember(out, "state", line.state);
  appendMember(out, "forward", "");
  out += ",\"expireTime\":0";
  appendMember(out, "continent", line.continent);
  appendMember(out, "server_region", line.serverRegion);
  out.push_back('}');
}

std::string serverHost(const std::string& server) {
  const auto colon = server.rfind(':');
  return colon == std::string::npos ? server : server.substr(0, colon);
}

// nlohmann::json objects keep their keys sorted, so this serializes members in alphabetical order
// while appendLineJson writes them in its listed order.
nlohmann::json lineJson(const LineView& line, const std::string& server) {
  return {{"ip", line.ip},           {"code", line.country},  {"ping", ""},
          {"country", line.country}, {"city", line.city},     {"isp", line.isp},
          {"sn", line.sn},           {"server", server},      {"postal", line.postal},
          {"state", line.state},     {"forward", ""},         {"expireTime", 0},
          {"continent", line.continent}, {"server_region", line.serverRegion}};
}

// bind_time and type come from the extraction row, and forward is the row's port as text.
// expire_time is bindTime plus BindingRepo::kCredentialSeconds. online is "1" or "0" as text,
// while status spells it out.
nlohmann::json todayJson(const LineView& line, const std::string& server, const ExtractionRow& extraction,
                         const std::string& username) {
  return {{"sn", line.sn},
          {"server", server},
          {"ip", line.ip},
          {"bind_time", extraction.bindTime},
          {"country", line.country},
          {"state", line.state},
          {"city", line.city},
          {"postal", line.postal},
          {"username", username},
          {"name", line.isp},
          {"continent", line.continent},
          {"iso", line.country},
          {"server_ip", serverHost(server)},
          {"session_id", ""},
          {"type", extraction.type},
          {"status", statusText(line.online)},
          {"ping", ""},
          {"code", line.country},
          {"area", areaText(line)},
          {"isp", line.isp},
          {"online", line.online ? "1" : "0"},
          {"forward", std::to_string(extraction.port)},
          {"expire_time", extraction.bindTime + BindingRepo::kCredentialSeconds},
          {"server_region", line.serverRegion}};
}

// Differs from todayJson in that bind_time is the favourite's createdAt, remark comes from the
// row, forward stays empty and type is fixed at 3.
nlohmann::json favoriteJson(const LineView& line, const std::string& server, const FavoriteRow& favorite,
                            const std::string& username) {
  return {{"sn", line.sn},
          {"server", server},
          {"ip", line.ip},
          {"ping", ""},
          {"country", line.country},
          {"state", line.state},
          {"city", line.city},
          {"area", areaText(line)},
          {"isp", line.isp},
          {"postal", line.postal},
          {"online", line.online ? "1" : "0"},
          {"forward", ""},
          {"remark", favorite.remark},
          {"bind_time", favorite.createdAt},
          {"username", username},
          {"name", line.isp},
          {"continent", line.continent},
          {"iso", line.country},
          {"server_ip", serverHost(server)},
          {"session_id", ""},
          {"type", 3},
          {"status", statusText(line.online)},
          {"server_region", line.serverRegion}};
}

}  // namespace orvex::service
