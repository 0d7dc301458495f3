#include "line_json.hpp"

namespace orvex::service {

namespace {

std::string statusText(bool online) { return online ? "Online" : "Offline"; }
std::string areaText(const LineView& line) { return line.country + "-" + line.state + "-" + line.city; }

}  // namespace

std::string serverHost(const std::string& server) {
  const auto colon = server.rfind(':');
  return colon == std::string::npos ? server : server.substr(0, colon);
}

nlohmann::json lineJson(const LineView& line, const std::string& server) {
  return {{"ip", line.ip},           {"code", line.country},  {"ping", ""},
          {"country", line.country}, {"city", line.city},     {"isp", line.isp},
          {"sn", line.sn},           {"server", server},      {"postal", line.postal},
          {"state", line.state},     {"forward", ""},         {"expireTime", 0},
          {"continent", line.continent}, {"server_region", line.serverRegion}};
}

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
