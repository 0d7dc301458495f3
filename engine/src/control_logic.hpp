#pragma once
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_config.hpp"
#include "port_registry.hpp"
#include "service_client.hpp"
#include "udp_reporter.hpp"

namespace orvex::engine {

using FormFields = std::map<std::string, std::string>;

struct ControlAnswer {
  int httpStatus = 200;
  std::string contentType = "application/json";
  std::string body;
};

// What each control path does, apart from HTTP. Requests are handled one at
// a time: they change the port table and may charge the account, so two of
// them must never pick the same free port or bind the same line twice.
class ControlLogic {
 public:
  ControlLogic(const EngineConfig& config, PortRegistry& registry, const ServiceClient& service);

  // Answers the plain JSON object; the HTTP layer scrambles it.
  nlohmann::json setPortSession(const FormFields& form);
  nlohmann::json delPortSession(const FormFields& form);
  nlohmann::json freeAllPorts();
  nlohmann::json freePorts(const FormFields& query);
  ControlAnswer batchGetIp(const FormFields& query);

 private:
  nlohmann::json reportEntry(const LineBinding& line, std::uint16_t port) const;

  const EngineConfig& config_;
  PortRegistry& registry_;
  const ServiceClient& service_;
  UdpReporter reporter_;
  std::mutex mutex_;
};

nlohmann::json failure(int code, const std::string& message);
// JSON text of an answer; bytes that are not UTF-8 (echoed from a bad
// request) become U+FFFD instead of failing the answer.
std::string answerText(const nlohmann::json& body);

}  // namespace orvex::engine
