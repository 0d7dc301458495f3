#pragma once
#include <memory>
#include <mutex>

#include "engine_config.hpp"

namespace orvex::engine {

class WorkerPool;
class PortRegistry;
class ServiceClient;
class ControlLogic;
class ControlApi;

// The running engine: worker loops, local ports, service client and control
// API. One per process, driven by the two exported functions.
class EngineRuntime {
 public:
  static EngineRuntime& instance();

  // Stops whatever runs, then starts with `config`. Returns once the control
  // API listens (or failed to, which is logged).
  void start(EngineConfig config);
  // Returns once every port, connection, socket and thread is gone.
  void stop();

 private:
  EngineRuntime() = default;
  void stopLocked();

  std::mutex mutex_;
  EngineConfig config_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<PortRegistry> registry_;
  std::unique_ptr<ServiceClient> service_;
  std::unique_ptr<ControlLogic> logic_;
  std::unique_ptr<ControlApi> api_;
};

}  // namespace orvex::engine
