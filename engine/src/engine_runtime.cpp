#include "engine_runtime.hpp"

#include <csignal>
#include <orvex/common/logger.hpp>
#include <thread>

#include "control_api.hpp"
#include "control_logic.hpp"
#include "port_registry.hpp"
#include "service_client.hpp"
#include "worker_pool.hpp"

namespace orvex::engine {
namespace {

void logLine(const std::string& text) { orvex::Logger::line("[engine] " + text); }

}  // namespace

EngineRuntime& EngineRuntime::instance() {
  // Never destroyed: the library stays loaded until the process ends, and
  // the host may call stop() from its own exit path.
  static auto* runtime = new EngineRuntime();
  return *runtime;
}

void EngineRuntime::start(EngineConfig config) {
  std::lock_guard lock(mutex_);
  stopLocked();
  const EngineTunables tunables = EngineTunables::fromEnvironment();
  config_ = std::move(config);
  if (config_.lanAddress.empty()) logLine("no LAN address given; serving the control API on 127.0.0.1 only");

  // Writes to a peer that has gone raise SIGPIPE on the writing thread;
  // the engine's threads take the error code instead. Threads inherit the
  // mask, and the caller's own mask is restored afterwards.
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);

  workers_ = std::make_unique<WorkerPool>(tunables.workerThreads, tunables.pipeBytes, tunables.chunkBytes);
  RelaySettings relay{tunables.handshakeTimeout, tunables.idleTimeout, tunables.relayMode};
  registry_ = std::make_unique<PortRegistry>(*workers_, relay, tunables.maxConnections);
  service_ = std::make_unique<ServiceClient>(config_.userName, config_.password, tunables.serviceTimeout);
  logic_ = std::make_unique<ControlLogic>(config_, *registry_, *service_);
  api_ = std::make_unique<ControlApi>(*logic_);
  std::string error;
  const bool listening = api_->start(config_.listenAddress(), config_.controlPort, error);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (listening) {
    logLine("started; control API on " + config_.listenAddress() + ":" + std::to_string(config_.controlPort) + ", " +
            std::to_string(tunables.workerThreads) + " worker thread(s), " + std::string(relayModeName(tunables.relayMode)) +
            " relay");
  } else {
    logLine("started without control API: " + error);
  }
}

void EngineRuntime::stop() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

void EngineRuntime::stopLocked() {
  if (!workers_) return;
  // Order matters: no new requests, then no ports and connections, then the
  // loops; each part is gone before what it uses.
  api_.reset();
  logic_.reset();
  registry_->freeAll();
  // Give connections a moment to close on their own loops before the loops
  // stop; whatever remains is destroyed with its loop.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (registry_->liveConnections() > 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  workers_->stop();
  registry_.reset();
  workers_.reset();
  service_.reset();
  config_.wipeSecrets();
  logLine("stopped");
}

}  // namespace orvex::engine
