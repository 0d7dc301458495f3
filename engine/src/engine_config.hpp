#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "relay_mode.hpp"

namespace orvex::engine {

// What InitS5Config was given. The password stays in memory only for the
// service calls that bind lines; it is never logged and is wiped at stop.
struct EngineConfig {
  std::string userName;
  std::string password;
  std::string machineId;
  std::int64_t beginPort = 0;
  std::int64_t portCount = 0;
  std::int64_t controlPort = 0;
  std::string lanAddress;  // "" = none found; the engine then uses 127.0.0.1
  std::int64_t reportPort = 0;
  std::int64_t ipBalance = 0;
  std::int64_t effectiveTime = 0;

  // The address the control API listens on and reports go to.
  std::string listenAddress() const { return lanAddress.empty() ? "127.0.0.1" : lanAddress; }
  void wipeSecrets();
};

// Data-plane limits. Defaults suit a desktop; environment variables override
// them (read at each start) so tests and benchmarks can shorten time-outs.
struct EngineTunables {
  std::chrono::milliseconds handshakeTimeout{15000};   // ORVEX_ENGINE_HANDSHAKE_TIMEOUT_MS
  std::chrono::milliseconds idleTimeout{600000};       // ORVEX_ENGINE_IDLE_TIMEOUT_MS
  std::chrono::milliseconds serviceTimeout{15000};     // ORVEX_ENGINE_SERVICE_TIMEOUT_MS
  unsigned workerThreads = 0;                          // ORVEX_ENGINE_THREADS (default: one per two cores, 1..4)
  std::size_t maxConnections = 30000;                  // ORVEX_ENGINE_MAX_CONNECTIONS
  RelayMode relayMode = RelayMode::Adaptive;           // ORVEX_ENGINE_RELAY=adaptive|splice|copy
  std::size_t chunkBytes = 65536;                      // ORVEX_ENGINE_CHUNK_BYTES (copy buffer)
  std::size_t pipeBytes = 262144;                      // ORVEX_ENGINE_PIPE_BYTES (splice pipe)

  static EngineTunables fromEnvironment();
};

}  // namespace orvex::engine
