#include "engine_config.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

namespace orvex::engine {
namespace {

std::optional<long long> envNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  const std::string_view view(text);
  long long value = 0;
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (ec != std::errc{} || end != view.data() + view.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

void EngineConfig::wipeSecrets() {
  if (!password.empty()) OPENSSL_cleanse(password.data(), password.size());
  password.clear();
}

EngineTunables EngineTunables::fromEnvironment() {
  EngineTunables t;
  if (auto v = envNumber("ORVEX_ENGINE_HANDSHAKE_TIMEOUT_MS"); v && *v > 0) t.handshakeTimeout = std::chrono::milliseconds(*v);
  if (auto v = envNumber("ORVEX_ENGINE_IDLE_TIMEOUT_MS"); v && *v > 0) t.idleTimeout = std::chrono::milliseconds(*v);
  if (auto v = envNumber("ORVEX_ENGINE_SERVICE_TIMEOUT_MS"); v && *v > 0) t.serviceTimeout = std::chrono::milliseconds(*v);
  if (auto v = envNumber("ORVEX_ENGINE_MAX_CONNECTIONS"); v && *v > 0) t.maxConnections = static_cast<std::size_t>(*v);
  if (const char* mode = std::getenv("ORVEX_ENGINE_RELAY")) {
    if (auto parsed = parseRelayMode(mode)) t.relayMode = *parsed;
  }
  if (auto v = envNumber("ORVEX_ENGINE_CHUNK_BYTES"); v && *v >= 4096 && *v <= (16 << 20)) t.chunkBytes = static_cast<std::size_t>(*v);
  if (auto v = envNumber("ORVEX_ENGINE_PIPE_BYTES"); v && *v >= 4096 && *v <= (16 << 20)) t.pipeBytes = static_cast<std::size_t>(*v);
  // The kernel does most of the relaying work (in splice and in the TCP
  // stack, on the sender's CPU), so a loop thread per two cores keeps up and
  // leaves the other core to the programs at both ends; fewer loops also
  // means fewer wake-ups and no hand-off between threads on small machines.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  t.workerThreads = std::clamp(cores / 2, 1u, 4u);
  if (auto v = envNumber("ORVEX_ENGINE_THREADS"); v && *v > 0 && *v <= 64) t.workerThreads = static_cast<unsigned>(*v);
  return t;
}

}  // namespace orvex::engine
