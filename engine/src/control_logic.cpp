/*
 * Carries out each control request against the port registry and the service. Every handler checks
 * its form fields first, then takes mutex_ for the part that changes the registry or binds lines.
 * Each handler answers with a JSON object that has "code" and "msg", plus "data" on success. A
 * failure's code is either one of the engine's own codes or the service's code passed on
 * unchanged. Binding a line follows a fixed order: open the port, ask the service to bind, then
 * hand the registry an immutable LineBinding. reportEntry builds the records that extraction sends
 * through reporter_.
 */
#include "control_logic.hpp"

#include <orvex/common/crypto_utils.hpp>
#include <orvex/common/logger.hpp>

#include "control_codes.hpp"
#include "form_values.hpp"

namespace orvex::engine {
namespace {

using nlohmann::json;

// An absent field and an empty one both come back as "", so the checks below treat them alike.
std::string field(const FormFields& form, const char* name) {
  const auto it = form.find(name);
  return it == form.end() ? "" : it->second;
}

void logLine(const std::string& text) { orvex::Logger::line("[engine] " + text); }

}  // namespace

// A failure object never carries a "data" key.
json failure(int code, const std::string& message) { return json{{"code", code}, {"msg", message}}; }

// Compact output with no indentation, and non-ASCII characters are kept as they are rather than
// escaped.
std::string answerText(const json& body) { return body.dump(-1, ' ', false, json::error_handler_t::replace); }

ControlLogic::ControlLogic(const EngineConfig& config, PortRegistry& registry, const ServiceClient& service)
    : config_(config), registry_(registry), service_(service), reporter_(config.listenAddress(), config.reportPort) {}

json ControlLogic::setPortSession(const FormFields& form) {
  const std::string portText = field(form, "port");
  const auto port = parsePort(portText);
  if (!port) return failure(kInvalidRequest, "Invalid port " + quotedValue(portText));
  const std::string sn = field(form, "sn");
  // sn must be 1 to 128 characters; a longer value is refused before any decryption or service
  // call.
  if (sn.empty() || sn.size() > 128) return failure(kInvalidRequest, "Missing or invalid line (sn)");
  // The client names its account and machine; a request for another one
  // would bind (and charge) lines for an account this engine was not given.
  const auto& crypto = CryptoUtils::fromSettings();
  // A user_session that does not decrypt is refused the same way as one naming another account.
  const auto user = crypto.decryptPayload(field(form, "user_session"));
  if (!user || *user != config_.userName) return failure(kSessionMismatch, "Session does not match the signed-in account");
  // The client must send the MD5 of this engine's machine id, which is computed here from the
  // configuration.
  if (field(form, "session_id") != CryptoUtils::md5String(config_.machineId)) {
    return failure(kSessionMismatch, "Session does not match this machine");
  }

  // The lock is taken only after every check, so a malformed request never waits behind another
  // request or holds one up.
  std::lock_guard lock(mutex_);
  const auto opened = registry_.open(*port);
  if (!opened.ok) return failure(kPortUnavailable, opened.error);
  LineBinding line;
  const ServiceStatus status = service_.bindLine(sn, BindKind::ClientSession, *port, line);
  if (!status.ok()) {
    // The port is released only when this call opened it, so a port that was open before keeps its
    // state when the bind fails.
    if (opened.newlyOpened) registry_.free(*port);
    logLine("port " + std::to_string(*port) + ": line " + sn + " not bound: " + status.message);
    return failure(status.code, status.message);
  }
  // It is held as a pointer to const so connections can keep this snapshot after the port is
  // rebound or freed.
  auto binding = std::make_shared<const LineBinding>(std::move(line));
  registry_.bind(*port, binding);
  logLine("port " + std::to_string(*port) + " now serves line " + binding->sn + " via " + binding->server);
  return json{{"code", kOk},
              {"msg", "success"},
              {"data", {{"port", *port}, {"sn", binding->sn}, {"ip", binding->ip}, {"server", binding->server}}}};
}

json ControlLogic::delPortSession(const FormFields& form) {
  const std::string portText = field(form, "port");
  const auto port = parsePort(portText);
  if (!port) return failure(kInvalidRequest, "Invalid port " + quotedValue(portText));
  std::lock_guard lock(mutex_);
  if (!registry_.free(*port)) return failure(kPortUnavailable, "Port " + std::to_string(*port) + " is not bound");
  logLine("port " + std::to_string(*port) + " freed");
  return json{{"code", kOk}, {"msg", "success"}, {"data", {{"port", *port}}}};
}

json ControlLogic::freeAllPorts() {
  std::lock_guard lock(mutex_);
  const auto freed = registry_.freeAll();
  logLine("all ports freed (" + std::to_string(freed.size()) + ")");
  return json{{"code", kOk}, {"msg", "success"}, {"data", {{"freed", freed}}}};
}

json ControlLogic::freePorts(const FormFields& query) {
  const std::string text = field(query, "port");
  const auto ports = parsePortList(text);
  if (!ports) return failure(kInvalidRequest, "Invalid port list " + quotedValue(text));
  std::lock_guard lock(mutex_);
  json freed = json::array();
  json unknown = json::array();
  // Each requested port goes into exactly one of the two lists, depending on whether the registry
  // freed it.
  for (const auto port : *ports) (registry_.free(port) ? freed : unknown).push_back(port);
  // The request succeeds when at least one port was freed; the ports that were not bound come back
  // under "not_bound" rather than failing the whole request.
  if (freed.empty()) return failure(kPortUnavailable, "None of the ports is bound");
  logLine("ports freed: " + answerText(freed));
  return json{{"code", kOk}, {"msg", "success"}, {"data", {{"freed", freed}, {"not_bound", unknown}}}};
}

// bind_time goes out as a decimal string and "type" is always 1.
json ControlLogic::reportEntry(const LineBinding& line, std::uint16_t port) const {
  // Keys of the client's today-list record; "forward" says where the proxy
  // is served.
  return json{{"sn", line.sn},
              {"server", line.server},
              {"ip", line.ip},
              {"bind_time", std::to_string(line.bindTime)},
              {"country", line.country},
              {"state", line.state},
              {"city", line.city},
              {"postal", line.postal},
              {"continent", line.continent},
              {"type", 1},
              {"isp", line.isp},
              {"forward", config_.listenAddress() + ":" + std::to_string(port)},
              {"server_region", line.serverRegion}};
}

}  // namespace orvex::engine
