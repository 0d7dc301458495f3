#pragma once
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "connection_tracker.hpp"
#include "line_binding.hpp"
#include "proxy_connection.hpp"
#include "worker_pool.hpp"

namespace orvex::engine {

// One local SOCKS5 port on all IPv4 addresses. The socket is bound and
// listening from open(); connections are accepted once a line is bound, each
// with the binding current at its accept.
class PortListener : public std::enable_shared_from_this<PortListener> {
 public:
  // Nothing (and `error` set) when the port cannot be opened.
  static std::shared_ptr<PortListener> open(WorkerPool& pool, std::uint16_t port, RelaySettings settings,
                                            std::shared_ptr<ConnectionCounter> counter, std::size_t maxConnections,
                                            std::string& error);

  PortListener(WorkerPool& pool, std::uint16_t port, RelaySettings settings,
               std::shared_ptr<ConnectionCounter> counter, std::size_t maxConnections);

  std::uint16_t port() const { return port_; }
  void setBinding(std::shared_ptr<const LineBinding> binding);
  std::shared_ptr<const LineBinding> binding() const;
  // Closes the listening socket and every connection of the port; returns
  // once the socket is closed.
  void close();
  std::size_t connectionCount() const { return tracker_->size(); }

 private:
  asio::awaitable<void> acceptLoop();

  WorkerPool& pool_;
  Worker& home_;
  asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_;
  RelaySettings settings_;
  std::shared_ptr<ConnectionTracker> tracker_;
  std::size_t maxConnections_;
  mutable std::mutex mutex_;
  std::shared_ptr<const LineBinding> binding_;
  bool accepting_ = false;
  bool closed_ = false;
};

}  // namespace orvex::engine
