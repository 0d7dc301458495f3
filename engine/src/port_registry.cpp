/*
 * Keeps a map from port to PortListener under one mutex. Every listener gets the same
 * ConnectionCounter, so maxConnections_ limits live connections summed across all ports. free and
 * freeAll remove listeners from the map under the lock but close them only after releasing it,
 * because PortListener::close waits on the listener's loop.
 */
#include "port_registry.hpp"

namespace orvex::engine {

PortRegistry::PortRegistry(WorkerPool& pool, RelaySettings settings, std::size_t maxConnections)
    : pool_(pool), settings_(settings), maxConnections_(maxConnections) {}

PortRegistry::~PortRegistry() { freeAll(); }

PortRegistry::Opened PortRegistry::open(std::uint16_t port) {
  std::lock_guard lock(mutex_);
  // A port that is already open counts as success, with newlyOpened false.
  if (ports_.count(port) != 0) return {true, false, ""};
  Opened result;
  // On failure, PortListener::open fills result.error, and ok stays false.
  auto listener = PortListener::open(pool_, port, settings_, counter_, maxConnections_, result.error);
  if (!listener) return result;
  ports_.emplace(port, std::move(listener));
  return {true, true, ""};
}

bool PortRegistry::bind(std::uint16_t port, std::shared_ptr<const LineBinding> binding) {
  std::lock_guard lock(mutex_);
  const auto it = ports_.find(port);
  if (it == ports_.end()) return false;
  it->second->setBinding(std::move(binding));
  return true;
}

// close() runs outside the lock because it can block for up to a few seconds. Meanwhile the port
// is already gone from the map, so isOpen reports it as free.
bool PortRegistry::free(std::uint16_t port) {
  std::shared_ptr<PortListener> listener;
  {
    std::lock_guard lock(mutex_);
    const auto it = ports_.find(port);
    if (it == ports_.end()) return false;
    listener = std::move(it->second);
    ports_.erase(it);
  }
  listener->close();
  return true;
}

// Swapping empties the map in a single step under the lock. The freed ports come back in ascending
// order, because std::map is ordered. The destructor relies on this too.
std::vector<std::uint16_t> PortRegistry::freeAll() {
  std::map<std::uint16_t, std::shared_ptr<PortListener>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(ports_);
  }
  std::vector<std::uint16_t> freed;
  for (auto& [port, listener] : all) {
    listener->close();
    freed.push_back(port);
  }
  return freed;
}

bool PortRegistry::isOpen(std::uint16_t port) const {
  std::lock_guard lock(mutex_);
  return ports_.count(port) != 0;
}

// This is a linear scan that takes each listener's mutex while the registry mutex is held.
bool PortRegistry::servesLine(const std::string& sn) const {
  std::lock_guard lock(mutex_);
  for (const auto& [port, listener] : ports_) {
    const auto binding = listener->binding();
    if (binding && binding->sn == sn) return true;
  }
  return false;
}

std::shared_ptr<const LineBinding> PortRegistry::bindingOf(std::uint16_t port) const {
  std::lock_guard lock(mutex_);
  const auto it = ports_.find(port);
  return it == ports_.end() ? nullptr : it->second->binding();
}

}  // namespace orvex::engine
