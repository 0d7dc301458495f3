// The two ways a relayed direction moves bytes once both SOCKS handshakes are
// done. Both only wait for readiness after the kernel said "would block", as
// the event loop is edge-triggered, and both borrow their pipe or buffer only
// while bytes are in flight. A direction never reads more while its last
// chunk is still unsent, which is the backpressure toward a fast sender.
#include <fcntl.h>
#include <sys/socket.h>

#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>

#include "proxy_connection.hpp"

namespace orvex::engine {
namespace {
using asio::ip::tcp;
constexpr unsigned kRoundsBeforeYield = 16;
constexpr unsigned kSpliceFlags = SPLICE_F_MOVE | SPLICE_F_NONBLOCK;
}  // namespace

asio::awaitable<void> ProxyConnection::spliceDirection(tcp::socket& from, tcp::socket& to) {
  Pipe pipe;
  std::size_t inPipe = 0;
  bool clean = false;
  unsigned rounds = 0;
  const std::size_t chunk = worker_.buffers.bufferBytes();
  while (!closed_) {
    if (pipe.readEnd < 0 && !worker_.pipes.acquire(pipe)) break;  // out of descriptors
    const ssize_t n = ::splice(from.native_handle(), nullptr, pipe.writeEnd, nullptr, chunk, kSpliceFlags);
    if (n == 0) {
      clean = true;
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) break;
      worker_.pipes.release(pipe, true);  // idle: hold no pipe while waiting
      asio::error_code ec;
      co_await from.async_wait(tcp::socket::wait_read, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) break;
      continue;
    }
    inPipe = static_cast<std::size_t>(n);
    bool failed = false;
    while (inPipe > 0) {
      const ssize_t m = ::splice(pipe.readEnd, nullptr, to.native_handle(), nullptr, inPipe, kSpliceFlags);
      if (m > 0) {
        inPipe -= static_cast<std::size_t>(m);
        continue;
      }
      if (m < 0 && errno == EINTR) continue;
      if (m < 0 && errno == EAGAIN) {
        asio::error_code ec;
        co_await to.async_wait(tcp::socket::wait_write, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec && !closed_) continue;
      }
      failed = true;
      break;
    }
    if (failed) break;
    touch();
    if (++rounds % kRoundsBeforeYield == 0) co_await asio::post(worker_.context, asio::use_awaitable);
  }
  worker_.pipes.release(pipe, inPipe == 0);
  directionFinished(to, clean && !closed_);
}

asio::awaitable<void> ProxyConnection::copyDirection(tcp::socket& from, tcp::socket& to) {
  std::unique_ptr<std::byte[]> buffer;
  bool clean = false;
  unsigned rounds = 0;
  const std::size_t size = worker_.buffers.bufferBytes();
  while (!closed_) {
    if (!buffer) buffer = worker_.buffers.acquire();
    const ssize_t n = ::recv(from.native_handle(), buffer.get(), size, 0);
    if (n == 0) {
      clean = true;
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) break;
      worker_.buffers.release(std::move(buffer));  // idle: hold no buffer while waiting
      asio::error_code ec;
      co_await from.async_wait(tcp::socket::wait_read, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) break;
      continue;
    }
    std::size_t sent = 0;
    const auto total = static_cast<std::size_t>(n);
    bool failed = false;
    while (sent < total) {
      const ssize_t m = ::send(to.native_handle(), buffer.get() + sent, total - sent, MSG_NOSIGNAL);
      if (m > 0) {
        sent += static_cast<std::size_t>(m);
        continue;
      }
      if (m < 0 && errno == EINTR) continue;
      if (m < 0 && errno == EAGAIN) {
        asio::error_code ec;
        co_await to.async_wait(tcp::socket::wait_write, asio::redirect_error(asio::use_awaitable, ec));
        if (!ec && !closed_) continue;
      }
      failed = true;
      break;
    }
    if (failed) break;
    touch();
    if (++rounds % kRoundsBeforeYield == 0) co_await asio::post(worker_.context, asio::use_awaitable);
  }
  worker_.buffers.release(std::move(buffer));
  directionFinished(to, clean && !closed_);
}

}  // namespace orvex::engine
