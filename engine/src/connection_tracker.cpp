/*
 * Tracks one port's connections in a map from raw pointer to weak_ptr, guarded by mutex_. The
 * weak_ptrs never keep a connection alive, and the raw key lets remove work without a shared_ptr.
 */
#include "connection_tracker.hpp"

#include "proxy_connection.hpp"

namespace orvex::engine {

void ConnectionTracker::add(const std::shared_ptr<ProxyConnection>& connection) {
  std::lock_guard lock(mutex_);
  // A pointer already present keeps its entry, since emplace does not overwrite.
  connections_.emplace(connection.get(), connection);
}

void ConnectionTracker::remove(ProxyConnection* connection) {
  std::lock_guard lock(mutex_);
  connections_.erase(connection);
}

void ConnectionTracker::stopAll() {
  std::vector<std::shared_ptr<ProxyConnection>> live;
  {
    std::lock_guard lock(mutex_);
    live.reserve(connections_.size());
    for (auto& [raw, weak] : connections_) {
      if (auto strong = weak.lock()) live.push_back(std::move(strong));
    }
  }
  // stop runs outside the lock, with strong references held. A stop that leads to remove cannot
  // deadlock on mutex_, and no connection is freed mid-call.
  for (auto& connection : live) connection->stop();
}

std::size_t ConnectionTracker::size() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

}  // namespace orvex::engine
