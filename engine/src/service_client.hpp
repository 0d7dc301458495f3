#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_binding.hpp"

namespace orvex::engine {

// Outcome of a service call: code 0 = success, otherwise the service's code
// and message, or one of the transport codes below.
struct ServiceStatus {
  static constexpr int kUnreachable = 1004;   // no answer (refused, TLS, time-out)
  static constexpr int kBadAnswer = 1005;     // answer not the expected envelope
  int code = 0;
  std::string message;
  bool ok() const { return code == 0; }
};

enum class BindKind { ClientSession = 0, Extraction = 1 };

struct LineQuery {
  std::string country, state, city, isp, postal, startIp, endIp;  // "" = any
  int count = 1;
};

struct LineCandidate {
  std::string sn;
  std::string ip;
};

// The engine's calls to the service API (bind a line for the account, get
// its exit credential) and to the resource API (search lines). Base URLs,
// the extra CA file and the scrambler keys come from the deployment
// settings. Thread-safe: every call builds its own HTTP client.
class ServiceClient {
 public:
  ServiceClient(std::string userName, std::string password, std::chrono::milliseconds timeout);
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  ServiceStatus bindLine(const std::string& sn, BindKind kind, std::uint16_t localPort, LineBinding& binding) const;
  ServiceStatus findLines(const LineQuery& query, std::vector<LineCandidate>& lines) const;

 private:
  std::string userName_;
  std::string password_;
  std::chrono::milliseconds timeout_;
};

}  // namespace orvex::engine
