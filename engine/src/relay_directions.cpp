// The two ways a relayed direction moves bytes once both SOCKS handshakes are
// done. Both borrow their pipe or buffer only while bytes are in flight, and
// a direction never reads more while its last chunk is still unsent, which
// is the backpressure toward a fast sender.
//
// Readiness waits are armed with a re-check of the socket's current state
// (Asio re-registers the descriptor for a wait), so a wait started while
// bytes are already there completes at once. That lets a direction go to
// sleep right after a short read or a short write, which almost always means
// "empty" or "full", instead of spending a second call on hearing EAGAIN.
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

enum class Moved { Some, WouldBlock, End, Failed };

Moved classify(ssize_t result) {
  if (result > 0) return Moved::Some;
  if (result == 0) return Moved::End;
  if (errno == EAGAIN || errno == EINTR) return Moved::WouldBlock;
  return Moved::Failed;
}
}  // namespace

asio::awaitable<bool> ProxyConnection::waitFor(tcp::socket& socket, tcp::socket::wait_type what) {
  asio::error_code ec;
  co_await socket.async_wait(what, asio::redirect_error(asio::use_awaitable, ec));
  co_return !ec && !closed_;
}

asio::awaitable<void> ProxyConnection::spliceDirection(tcp::socket& from, tcp::socket& to) {
  Pipe pipe;
  std::size_t inPipe = 0;
  bool clean = false;
  bool failed = false;
  unsigned rounds = 0;
  const std::size_t chunk = worker_.buffers.bufferBytes();
  while (!closed_ && !failed) {
    if (pipe.readEnd < 0 && !worker_.pipes.acquire(pipe)) break;  // out of descriptors
    const ssize_t n = ::splice(from.native_handle(), nullptr, pipe.writeEnd, nullptr, chunk, kSpliceFlags);
    const Moved in = classify(n);
    if (in == Moved::End) clean = true;
    if (in == Moved::End || in == Moved::Failed) break;
    if (in == Moved::WouldBlock) {
      worker_.pipes.release(pipe, true);  // idle: hold no pipe while waiting
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
      continue;
    }
    inPipe = static_cast<std::size_t>(n);
    while (inPipe > 0) {
      const ssize_t m = ::splice(pipe.readEnd, nullptr, to.native_handle(), nullptr, inPipe, kSpliceFlags);
      const Moved out = classify(m);
      if (out == Moved::Some) inPipe -= static_cast<std::size_t>(m);
      if (out == Moved::End || out == Moved::Failed) failed = true;
      if (failed || inPipe == 0) break;
      if (out == Moved::WouldBlock && errno == EINTR) continue;
      if (!co_await waitFor(to, tcp::socket::wait_write)) failed = true;  // short write: the send buffer is full
    }
    if (failed) break;
    touch();
    if (static_cast<std::size_t>(n) < chunk) {  // short read: the socket is most likely empty
      worker_.pipes.release(pipe, true);
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
    } else if (++rounds % kRoundsBeforeYield == 0) {
      co_await asio::post(worker_.context, asio::use_awaitable);  // let the loop's other connections run
    }
  }
  worker_.pipes.release(pipe, inPipe == 0);
  directionFinished(to, clean && !closed_);
}

asio::awaitable<void> ProxyConnection::copyDirection(tcp::socket& from, tcp::socket& to) {
  std::unique_ptr<std::byte[]> buffer;
  bool clean = false;
  bool failed = false;
  unsigned rounds = 0;
  const std::size_t size = worker_.buffers.bufferBytes();
  while (!closed_ && !failed) {
    if (!buffer) buffer = worker_.buffers.acquire();
    const ssize_t n = ::recv(from.native_handle(), buffer.get(), size, 0);
    const Moved in = classify(n);
    if (in == Moved::End) clean = true;
    if (in == Moved::End || in == Moved::Failed) break;
    if (in == Moved::WouldBlock) {
      worker_.buffers.release(std::move(buffer));  // idle: hold no buffer while waiting
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
      continue;
    }
    std::size_t sent = 0;
    const auto total = static_cast<std::size_t>(n);
    while (sent < total) {
      const ssize_t m = ::send(to.native_handle(), buffer.get() + sent, total - sent, MSG_NOSIGNAL);
      const Moved out = classify(m);
      if (out == Moved::Some) sent += static_cast<std::size_t>(m);
      if (out == Moved::End || out == Moved::Failed) failed = true;
      if (failed || sent == total) break;
      if (out == Moved::WouldBlock && errno == EINTR) continue;
      if (!co_await waitFor(to, tcp::socket::wait_write)) failed = true;  // short write: the send buffer is full
    }
    if (failed) break;
    touch();
    if (total < size) {  // short read: the socket is empty
      worker_.buffers.release(std::move(buffer));
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
    } else if (++rounds % kRoundsBeforeYield == 0) {
      co_await asio::post(worker_.context, asio::use_awaitable);  // let the loop's other connections run
    }
  }
  worker_.buffers.release(std::move(buffer));
  directionFinished(to, clean && !closed_);
}

}  // namespace orvex::engine
