// How a relayed direction moves bytes once both SOCKS handshakes are done:
// round after round, one read from the sender and everything read written to
// the receiver, by splice(2) through a pipe or by recv/send through a buffer
// (the relay mode picks per round). A direction borrows its pipe or buffer
// only while bytes are in flight and never reads more while its last chunk
// is unsent, which is the backpressure toward a fast sender.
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

asio::awaitable<bool> ProxyConnection::drainPipe(Pipe& pipe, std::size_t& inPipe, tcp::socket& to) {
  while (inPipe > 0) {
    const ssize_t m = ::splice(pipe.readEnd, nullptr, to.native_handle(), nullptr, inPipe, kSpliceFlags);
    const Moved out = classify(m);
    if (out == Moved::Some) inPipe -= static_cast<std::size_t>(m);
    if (out == Moved::End || out == Moved::Failed) co_return false;
    if (inPipe == 0) break;
    if (out == Moved::WouldBlock && errno == EINTR) continue;
    if (!co_await waitFor(to, tcp::socket::wait_write)) co_return false;  // short write: the send buffer is full
  }
  co_return true;
}

asio::awaitable<bool> ProxyConnection::sendAll(const std::byte* bytes, std::size_t size, tcp::socket& to) {
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t m = ::send(to.native_handle(), bytes + sent, size - sent, MSG_NOSIGNAL);
    const Moved out = classify(m);
    if (out == Moved::Some) sent += static_cast<std::size_t>(m);
    if (out == Moved::End || out == Moved::Failed) co_return false;
    if (sent == size) break;
    if (out == Moved::WouldBlock && errno == EINTR) continue;
    if (!co_await waitFor(to, tcp::socket::wait_write)) co_return false;  // short write: the send buffer is full
  }
  co_return true;
}

asio::awaitable<void> ProxyConnection::relayDirection(tcp::socket& from, tcp::socket& to) {
  Pipe pipe;
  std::size_t inPipe = 0;
  std::unique_ptr<std::byte[]> buffer;
  auto holdNothing = [&] {  // between rounds, so idle connections keep no pipe or buffer
    worker_.pipes.release(pipe, true);
    worker_.buffers.release(std::move(buffer));
  };
  bool clean = false;
  bool failed = false;
  bool senderAhead = false;
  unsigned rounds = 0;
  while (!closed_ && !failed) {
    // Without a usable pipe (descriptors or the pipe quota exhausted) the
    // round copies; nothing is in flight at this point, so switching is free.
    const bool splicing = roundSplices(settings_.mode, senderAhead) && (pipe.readEnd >= 0 || worker_.pipes.acquire(pipe));
    if (splicing) {
      worker_.buffers.release(std::move(buffer));
    } else {
      worker_.pipes.release(pipe, true);
      if (!buffer) buffer = worker_.buffers.acquire();
    }
    const std::size_t chunk = splicing ? pipe.capacity : worker_.buffers.bufferBytes();
    const ssize_t n = splicing ? ::splice(from.native_handle(), nullptr, pipe.writeEnd, nullptr, chunk, kSpliceFlags)
                               : ::recv(from.native_handle(), buffer.get(), chunk, 0);
    const Moved in = classify(n);
    if (in == Moved::End) clean = true;
    if (in == Moved::End || in == Moved::Failed) break;
    if (in == Moved::WouldBlock) {
      holdNothing();
      senderAhead = false;
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
      continue;
    }
    const auto size = static_cast<std::size_t>(n);
    inPipe = splicing ? size : 0;
    failed = splicing ? !co_await drainPipe(pipe, inPipe, to) : !co_await sendAll(buffer.get(), size, to);
    if (failed) break;
    touch();
    senderAhead = size == chunk;
    if (!senderAhead) {  // short read: the socket is most likely empty
      holdNothing();
      if (!co_await waitFor(from, tcp::socket::wait_read)) break;
    } else if (++rounds % kRoundsBeforeYield == 0) {
      co_await asio::post(worker_.context, asio::use_awaitable);  // let the loop's other connections run
    }
  }
  worker_.pipes.release(pipe, inPipe == 0);
  worker_.buffers.release(std::move(buffer));
  directionFinished(to, clean && !closed_);
}

}  // namespace orvex::engine
