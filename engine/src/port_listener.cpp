/*
 * Opens one IPv4 TCP listening socket for a port and, once a line binding is set, accepts on it in
 * a coroutine on the first worker's loop. Each accepted socket is created on the worker returned
 * by pool_.next() and handed to a ProxyConnection, together with the binding current at that
 * moment. mutex_ guards binding_, accepting_ and closed_, because setBinding, binding and close
 * may be called from threads other than the loop. close() shuts the acceptor on its own loop,
 * waits for that, and then calls stopAll on the shared tracker.
 */
#include "port_listener.hpp"

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <future>
#include <orvex/common/logger.hpp>

namespace orvex::engine {

using asio::ip::tcp;

// The setup steps run in order, and each runs only if every earlier one succeeded, so ec holds the
// first failure. A listener that fails is closed before it is discarded, so it keeps no
// descriptor.
std::shared_ptr<PortListener> PortListener::open(WorkerPool& pool, std::uint16_t port, RelaySettings settings,
                                                 std::shared_ptr<ConnectionCounter> counter,
                                                 std::size_t maxConnections, std::string& error) {
  // The listener must be owned by a shared_ptr, because acceptLoop and close both call
  // shared_from_this.
  auto listener = std::make_shared<PortListener>(pool, port, settings, std::move(counter), maxConnections);
  asio::error_code ec;
  auto& acceptor = listener->acceptor_;
  acceptor.open(tcp::v4(), ec);
  // Reuse lets a freed port be opened again while old connections linger in
  // TIME_WAIT.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(tcp::endpoint(tcp::v4(), port), ec);
  // The backlog is the largest one the system allows.
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "Port " + std::to_string(port) + " cannot be opened: " + ec.message();
    asio::error_code ignored;
    acceptor.close(ignored);
    return nullptr;
  }
  return listener;
}

// home_ is declared before acceptor_, so the acceptor is always built on an initialized worker
// context.
PortListener::PortListener(WorkerPool& pool, std::uint16_t port, RelaySettings settings,
                           std::shared_ptr<ConnectionCounter> counter, std::size_t maxConnections)
    : pool_(pool),
      home_(pool.first()),
      acceptor_(home_.context),
      port_(port),
      settings_(settings),
      tracker_(std::make_shared<ConnectionTracker>(std::move(counter))),
      maxConnections_(maxConnections) {}

// A new binding only affects sockets accepted later; existing connections keep the binding they
// captured. accepting_ is never reset, so the accept loop is spawned at most once, and never after
// close().
void PortListener::setBinding(std::shared_ptr<const LineBinding> binding) {
  std::lock_guard lock(mutex_);
  binding_ = std::move(binding);
  if (!accepting_ && !closed_) {
    accepting_ = true;
    // The completion handler logs only when the loop ends in an exception. The normal exit through
    // break is silent.
    asio::co_spawn(home_.context, acceptLoop(), [port = port_](std::exception_ptr error) {
      if (!error) return;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        orvex::Logger::line("[engine] port " + std::to_string(port) + " stopped accepting: " + e.what());
      }
    });
  }
}

std::shared_ptr<const LineBinding> PortListener::binding() const {
  std::lock_guard lock(mutex_);
  return binding_;
}

void PortListener::close() {
  {
    std::lock_guard lock(mutex_);
    // Repeated calls return at once, so the acceptor is closed and stopAll is called only once.
    if (closed_) return;
    closed_ = true;
  }
  // The acceptor belongs to its loop; close it there and wait, so the port
  // is free when this returns.
  auto done = std::make_shared<std::promise<void>>();
  auto closed = done->get_future();
  // The captured self keeps the listener alive until the posted handler has run. The promise
  // reports back to this thread.
  asio::post(home_.context, [self = shared_from_this(), done] {
    asio::error_code ignored;
    self->acceptor_.close(ignored);
    done->set_value();
  });
  // If the loop does not run the handler within 5 seconds, the acceptor is closed from the calling
  // thread instead.
  if (closed.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    orvex::Logger::line("[engine] port " + std::to_string(port_) + ": loop did not answer; closing directly");
    asio::error_code ignored;
    acceptor_.close(ignored);
  }
  tracker_->stopAll();
}

// The worker is picked before each accept, so the new socket already belongs to that worker's
// context. self keeps the listener alive while the coroutine is suspended.
asio::awaitable<void> PortListener::acceptLoop() {
  auto self = shared_from_this();
  asio::steady_timer backoff(home_.context);
  for (;;) {
    Worker& worker = pool_.next();
    asio::error_code ec;
    tcp::socket socket = co_await acceptor_.async_accept(worker.context, asio::redirect_error(asio::use_awaitable, ec));
    // Closing the acceptor completes a pending accept with operation_aborted, which ends the loop.
    if (!acceptor_.is_open() || ec == asio::error::operation_aborted) break;
    if (ec) {
      // Out of descriptors or memory: pause instead of spinning on the error.
      orvex::Logger::line("[engine] port " + std::to_string(port_) + ": accept failed: " + ec.message());
      backoff.expires_after(std::chrono::milliseconds(100));
      co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    // The count is shared by every listener that was given the same counter, so the limit applies
    // across all of them. For example, with maxConnections 1000 and 1000 live connections, the
    // next socket is closed at once.
    if (tracker_->counter().live.load(std::memory_order_relaxed) >= maxConnections_) {
      socket.close(ec);  // over the limit: refuse by closing
      continue;
    }
    // binding() takes the mutex, so each connection gets a consistent snapshot even while
    // setBinding runs on another thread.
    auto connection = std::make_shared<ProxyConnection>(worker, std::move(socket), binding(), settings_, tracker_, port_);
    connection->start();
  }
}

}  // namespace orvex::engine
