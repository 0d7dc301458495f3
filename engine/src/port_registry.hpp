#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port_listener.hpp"

namespace orvex::engine {

// Which local ports are open and which line each serves.
class PortRegistry {
 public:
  PortRegistry(WorkerPool& pool, RelaySettings settings, std::size_t maxConnections);
  ~PortRegistry();

  struct Opened {
    bool ok = false;
    bool newlyOpened = false;
    std::string error;
  };
  // Opens the port for listening unless it is open already.
  Opened open(std::uint16_t port);
  // Binds a line to an open port (false when the port is not open).
  bool bind(std::uint16_t port, std::shared_ptr<const LineBinding> binding);
  // False when the port was not open.
  bool free(std::uint16_t port);
  std::vector<std::uint16_t> freeAll();

  bool isOpen(std::uint16_t port) const;
  bool servesLine(const std::string& sn) const;
  std::shared_ptr<const LineBinding> bindingOf(std::uint16_t port) const;
  std::size_t liveConnections() const { return counter_->live.load(); }

 private:
  WorkerPool& pool_;
  RelaySettings settings_;
  std::size_t maxConnections_;
  std::shared_ptr<ConnectionCounter> counter_ = std::make_shared<ConnectionCounter>();
  mutable std::mutex mutex_;
  std::map<std::uint16_t, std::shared_ptr<PortListener>> ports_;
};

}  // namespace orvex::engine
