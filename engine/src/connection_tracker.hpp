#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace orvex::engine {

class ProxyConnection;

// Engine-wide count of live relayed connections, for the connection limit
// and for stopping cleanly.
struct ConnectionCounter {
  std::atomic<std::size_t> live{0};
};

// The connections accepted on one port, so freeing the port can close them.
// Connections register when they start and leave in their destructor.
class ConnectionTracker {
 public:
  explicit ConnectionTracker(std::shared_ptr<ConnectionCounter> counter) : counter_(std::move(counter)) {}

  void add(const std::shared_ptr<ProxyConnection>& connection);
  void remove(ProxyConnection* connection);
  // Asks every live connection to close (each on its own loop).
  void stopAll();
  std::size_t size() const;
  ConnectionCounter& counter() { return *counter_; }

 private:
  std::shared_ptr<ConnectionCounter> counter_;
  mutable std::mutex mutex_;
  std::unordered_map<ProxyConnection*, std::weak_ptr<ProxyConnection>> connections_;
};

}  // namespace orvex::engine
