/*
 * Builds the parameters of a set-port request from whichever line record is attached to a port.
 * pickBoundLine chooses one record and copies its fields into a BoundLine, noting whether the
 * record was a line record. buildSetPortRequest then derives the area text, scrambles the server
 * when needed, scrambles the user name, hashes the machine id and adds the parameters in a fixed
 * order. With no record, area, sn, server and client_ip are sent empty and region is "0".
 */
#include "orvex/bridge/set_port_request.hpp"

#include <glib.h>

namespace orvex {

std::optional<BoundLine> pickBoundLine(const SetPortRecords& records) {
  // The order of these checks sets the priority when several records are present: line record
  // first, then the today list, then favourites.
  if (const auto& line = records.lineModel) {
    // Only the line record has an optional postal field, and a missing one becomes an empty
    // string. The final true marks the line-record origin.
    return BoundLine{line->sn,      line->server, line->ip, line->country, line->state,
                     line->city,    line->postal.value_or(""), line->serverRegion, true};
  }
  if (const auto& today = records.todayListModel) {
    return BoundLine{today->sn,   today->server, today->ip,     today->country, today->state,
                     today->city, today->postal, today->serverRegion, false};
  }
  if (const auto& favorite = records.favoriteListModel) {
    return BoundLine{favorite->sn,   favorite->server, favorite->ip,           favorite->country, favorite->state,
                     favorite->city, favorite->postal, favorite->serverRegion, false};
  }
  return std::nullopt;
}

// Joins country, city and state in that order and removes white space. For example, "United
// States", "New York" and "NY" give "United States-New York-NY", which becomes
// "UnitedStates-NewYork-NY".
std::string areaOf(const BoundLine& line) {
  const std::string joined = line.country + "-" + line.city + "-" + line.state;
  // The text is validated first because g_utf8_next_char assumes valid UTF-8.
  if (!g_utf8_validate(joined.data(), static_cast<gssize>(joined.size()), nullptr)) {
    // Not text: drop ASCII white space only, keep the bytes.
    std::string out;
    for (char c : joined) {
      if (!g_ascii_isspace(c)) out.push_back(c);
    }
    return out;
  }
  std::string out;
  for (const char* p = joined.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const char* next = g_utf8_next_char(p);
    // Any Unicode white space is removed, including non-ASCII spaces. Every other character is
    // copied with all of its bytes.
    if (!g_unichar_isspace(g_utf8_get_char(p))) out.append(p, static_cast<std::size_t>(next - p));
  }
  return out;
}

SetPortRequest buildSetPortRequest(const std::string& port, const SetPortRecords& records,
                                   const std::string& userName, const std::string& machineId,
                                   const CryptoUtils& crypto) {
  SetPortRequest request;
  request.line = pickBoundLine(records);
  // Region stays "0" when the line has no region or an empty one.
  std::string area, sn, clientIp, region = "0";
  if (request.line) {
    area = areaOf(*request.line);
    sn = request.line->sn;
    // Lines from the today list and favourites carry the server in clear;
    // the engine expects it scrambled for them.
    request.sentServer = request.line->fromLineRecord ? request.line->server
                                                      : crypto.encryptPayload(request.line->server);
    clientIp = request.line->ip;
    if (request.line->serverRegion && !request.line->serverRegion->empty()) region = *request.line->serverRegion;
  }
  // encryptPayload uses a fresh random salt, so user_session differs on every call. session_id is
  // the MD5 hex of the machine id.
  request.params.add("user_session", crypto.encryptPayload(userName))
      .add("area", area)
      .add("sn", sn)
      .add("server", request.sentServer)
      .add("client_ip", clientIp)
      .add("port", port)
      .add("session_id", CryptoUtils::md5String(machineId))
      .add("region", region);
  return request;
}

}  // namespace orvex
