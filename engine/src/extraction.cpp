// The extraction link: other programs ask for a number of lines of some
// place and get local SOCKS5 ports for them.
#include <orvex/common/logger.hpp>

#include "control_codes.hpp"
#include "control_logic.hpp"
#include "form_values.hpp"

namespace orvex::engine {
namespace {

using nlohmann::json;

// Caps both the num a client may ask for and the number of candidates requested from the service.
constexpr int kMaxLinesPerRequest = 1000;

// Unlike the field helper in the control logic, an empty value also takes the fallback, so "num="
// counts as 1.
std::string field(const FormFields& form, const char* name, const char* fallback = "") {
  const auto it = form.find(name);
  return it == form.end() || it->second.empty() ? fallback : it->second;
}

// Error bodies are always JSON, even when the request asked for t=txt.
ControlAnswer errorAnswer(int httpStatus, int code, const std::string& message) {
  return {httpStatus, "application/json", answerText(failure(code, message))};
}

// The next port from `from` upward that this engine can open now.
std::optional<std::uint16_t> openNextFreePort(PortRegistry& registry, unsigned from) {
  // Ports the engine already has open are skipped. A port that fails to open, such as one held by
  // another program, is passed over as well. Starting at 40000 with 40000 already open here and
  // 40001 busy elsewhere, the result is 40002.
  for (unsigned port = from; port <= 65535; ++port) {
    if (registry.isOpen(static_cast<std::uint16_t>(port))) continue;
    if (registry.open(static_cast<std::uint16_t>(port)).ok) return static_cast<std::uint16_t>(port);
  }
  return std::nullopt;
}

}  // namespace

ControlAnswer ControlLogic::batchGetIp(const FormFields& query) {
  const std::string numText = field(query, "num", "1");
  // num=0 or num=1001 is refused with HTTP 400.
  const auto count = parseCount(numText, 1, kMaxLinesPerRequest);
  if (!count) return errorAnswer(400, kInvalidRequest, "num must be 1 to 1000, got " + quotedValue(numText));
  const std::string type = field(query, "t", "txt");
  if (type != "txt" && type != "json") return errorAnswer(400, kInvalidRequest, "t must be txt or json");
  const std::string portText = field(query, "port", "40000");
  const auto startPort = parsePort(portText);
  if (!startPort) return errorAnswer(400, kInvalidRequest, "Invalid port " + quotedValue(portText));
  LineQuery search;
  search.country = anyAsEmpty(field(query, "country"));
  search.state = anyAsEmpty(field(query, "state"));
  search.city = anyAsEmpty(field(query, "city"));
  search.isp = anyAsEmpty(field(query, "isp"));
  search.postal = anyAsEmpty(field(query, "zip"));
  search.startIp = anyAsEmpty(field(query, "startip"));
  search.endIp = anyAsEmpty(field(query, "endip"));
  // The address bounds are checked only when given; "random" was already turned into "" above.
  for (const auto* address : {&search.startIp, &search.endIp}) {
    if (!address->empty() && !isIpv4(*address)) return errorAnswer(400, kInvalidRequest, "Invalid address " + quotedValue(*address));
  }

  std::lock_guard lock(mutex_);
  // Ask for more than needed: lines this engine already serves are skipped.
  search.count = std::min(kMaxLinesPerRequest, *count * 2 + 10);
  std::vector<LineCandidate> candidates;
  ServiceStatus status = service_.findLines(search, candidates);
  // A failed search returns HTTP 200 with the service's own code in the body.
  if (!status.ok()) return errorAnswer(200, status.code, status.message);

  std::vector<std::pair<std::uint16_t, std::shared_ptr<const LineBinding>>> bound;
  unsigned nextPort = *startPort;
  // This message is returned when no candidate is left, either because the search came back empty
  // or because every line is already served here.
  ServiceStatus lastRefusal{kNoLines, "No line matches the request"};
  for (const auto& candidate : candidates) {
    if (static_cast<int>(bound.size()) >= *count) break;
    // A line this engine already serves on some port is never bound a second time.
    if (registry_.servesLine(candidate.sn)) continue;
    const auto port = openNextFreePort(registry_, nextPort);
    if (!port) {
      lastRefusal = {kPortUnavailable, "No free port from " + std::to_string(*startPort) + " upward"};
      break;
    }
    LineBinding line;
    status = service_.bindLine(candidate.sn, BindKind::Extraction, *port, line);
    if (!status.ok()) {
      // Releases the port that was opened for this attempt, so the next candidate tries the same
      // port again.
      registry_.free(*port);
      lastRefusal = status;
      // A vanished or offline line only skips that line; anything about the
      // account (balance, credentials) or the service itself ends the batch.
      if (status.code == 4 || status.code == 5) continue;
      break;
    }
    auto binding = std::make_shared<const LineBinding>(std::move(line));
    registry_.bind(*port, binding);
    bound.emplace_back(*port, std::move(binding));
    // The search for the next port resumes after the last bound one, so ports are handed out in
    // rising order.
    nextPort = *port + 1u;
  }
  // When fewer lines than num were bound, only the bound ones are returned and the shortfall is
  // not reported as an error.
  if (bound.empty()) return errorAnswer(200, lastRefusal.code, lastRefusal.message);

  const std::string host = config_.listenAddress();
  ControlAnswer answer;
  std::vector<json> report;
  json list = json::array();
  for (const auto& [port, line] : bound) {
    report.push_back(reportEntry(*line, port));
    if (type == "txt") {
      // The txt form gives one "host:port" per line, each ending in CRLF, with the engine's own
      // address as host.
      answer.body += host + ":" + std::to_string(port) + "\r\n";
    } else {
      list.push_back(json{{"ip", host},        {"port", port},         {"proxy_ip", line->ip},
                          {"sn", line->sn},    {"country", line->country}, {"state", line->state},
                          {"city", line->city}, {"postal", line->postal}, {"isp", line->isp}});
    }
  }
  if (type == "txt") {
    answer.contentType = "text/plain; charset=utf-8";
  } else {
    answer.body = answerText(list);
  }
  orvex::Logger::line("[engine] extraction bound " + std::to_string(bound.size()) + " line(s)");
  // One report covers every line bound by this request, and it is sent after the answer is built.
  reporter_.report(report);
  return answer;
}

}  // namespace orvex::engine
