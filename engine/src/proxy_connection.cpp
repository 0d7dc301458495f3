/*
 * Carries one client connection through two SOCKS5 handshakes and then into relaying. start()
 * registers the connection with the tracker and spawns run() and watchdog() on the worker's loop.
 * run() greets the client, opens the exit, sends the success reply, forwards the bytes either side
 * sent early, switches both sockets to non-blocking, and spawns one relayDirection per direction.
 * watchdog() enforces the handshake deadline first and the idle timeout after establishment. All
 * state is touched only on the worker's loop. close() is idempotent and cancels pending operations
 * on both sockets and the timer, and stop() posts it from any thread.
 */
#include "proxy_connection.hpp"

#include <fcntl.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/ip/address.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <cerrno>
#include <cstring>
#include <orvex/common/logger.hpp>

#include "exit_errors.hpp"

namespace orvex::engine {
namespace {

using asio::ip::tcp;
// Two messages' worth of space, so a client that sends its greeting and request together still
// fits in one buffer.
constexpr std::size_t kHandshakeBuffer = 2 * socks5::kMaxMessage;

void logLine(const std::string& text) { orvex::Logger::line("[engine] " + text); }

}  // namespace

ProxyConnection::ProxyConnection(Worker& worker, tcp::socket client, std::shared_ptr<const LineBinding> binding,
                                 RelaySettings settings, std::shared_ptr<ConnectionTracker> tracker,
                                 std::uint16_t localPort)
    : worker_(worker),
      client_(std::move(client)),
      exit_(worker.context),
      timer_(worker.context),
      binding_(std::move(binding)),
      settings_(settings),
      tracker_(std::move(tracker)),
      localPort_(localPort) {
  // The live count rises here and falls in the destructor. A connection therefore counts against
  // the port limit until its last shared_ptr is released, including while it closes.
  tracker_->counter().live.fetch_add(1, std::memory_order_relaxed);
}

ProxyConnection::~ProxyConnection() {
  tracker_->remove(this);
  tracker_->counter().live.fetch_sub(1, std::memory_order_relaxed);
}

// start() must be called on a connection owned by a shared_ptr. The tracker gets a strong
// reference before either coroutine starts.
void ProxyConnection::start() {
  tracker_->add(shared_from_this());
  handshakeDeadline_ = std::chrono::steady_clock::now() + settings_.handshakeTimeout;
  // Both coroutines share this handler. An exception is logged and the whole connection is closed.
  auto onDone = [self = shared_from_this()](std::exception_ptr error) {
    if (!error) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      logLine(std::string("connection on port ") + std::to_string(self->localPort_) + " failed: " + e.what());
    }
    self->close();
  };
  asio::co_spawn(worker_.context, run(), onDone);
  asio::co_spawn(worker_.context, watchdog(), onDone);
}

// close() is always run on the worker's loop, since the sockets are not touched from other
// threads.
void ProxyConnection::stop() {
  asio::post(worker_.context, [self = shared_from_this()] { self->close(); });
}

// Closing the sockets and cancelling the timer wakes every pending read, write or wait, and each
// of those sees closed_ and returns.
void ProxyConnection::close() {
  if (closed_) return;
  closed_ = true;
  asio::error_code ignored;
  client_.close(ignored);
  exit_.close(ignored);
  timer_.cancel();
}

// The deadline is recomputed on every wake. For example, with idleTimeout 600000 ms and activity
// at t, the timer fires at t+600 s. If touch() moved lastActivity_ in the meantime, the loop
// simply waits for the new deadline instead of closing.
asio::awaitable<void> ProxyConnection::watchdog() {
  auto self = shared_from_this();
  while (!closed_) {
    const auto deadline = established_ ? lastActivity_ + settings_.idleTimeout : handshakeDeadline_;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      // This applies only to the first handshake expiry while the exit is open. Closing the exit
      // makes openExit's pending operation fail, so run can still send the client a refusal. One
      // more second is allowed before everything closes.
      if (!established_ && exit_.is_open() && !exitAbandoned_) {
        // The exit is what stalls: drop it, so the client still gets a
        // failure reply, and close everything shortly after regardless.
        exitAbandoned_ = true;
        asio::error_code ignored;
        exit_.close(ignored);
        handshakeDeadline_ = now + std::chrono::seconds(1);
        continue;
      }
      close();
      break;
    }
    timer_.expires_at(deadline);
    asio::error_code ec;
    co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
}

// Parses the bytes collected so far, and reads more only while the parser says NeedMore. It
// returns true with a final result (valid or Bad), and false on a read error, end of stream, or
// close. The buffer may end up holding bytes past the message, so callers use result.consumed.
asio::awaitable<bool> ProxyConnection::readMessage(tcp::socket& socket, std::vector<std::uint8_t>& buffer,
                                                   std::size_t& used, auto parse, auto& result) {
  for (;;) {
    result = parse(Bytes(buffer.data(), used));
    if (result.status != ParseStatus::NeedMore) co_return true;
    if (used == buffer.size()) {  // longer than any valid message
      result.status = ParseStatus::Bad;
      co_return true;
    }
    asio::error_code ec;
    const std::size_t n = co_await socket.async_read_some(asio::buffer(buffer.data() + used, buffer.size() - used),
                                                          asio::redirect_error(asio::use_awaitable, ec));
    if (ec || n == 0 || closed_) co_return false;
    used += n;
  }
}

asio::awaitable<bool> ProxyConnection::writeAll(tcp::socket& socket, const std::vector<std::uint8_t>& bytes) {
  // With nothing to send, no write is issued, and the result only reports whether the connection
  // is still open.
  if (bytes.empty()) co_return !closed_;
  asio::error_code ec;
  co_await asio::async_write(socket, asio::buffer(bytes), asio::redirect_error(asio::use_awaitable, ec));
  co_return !ec && !closed_;
}

asio::awaitable<bool> ProxyConnection::greetClient(Target& target, std::vector<std::uint8_t>& early) {
  std::vector<std::uint8_t> buffer(kHandshakeBuffer);
  std::size_t used = 0;
  GreetingResult greeting;
  if (!co_await readMessage(client_, buffer, used, parseGreeting, greeting)) co_return false;
  if (greeting.status == ParseStatus::Bad) co_return false;  // not SOCKS5: just close
  std::vector<std::uint8_t> reply;
  // A client that does not offer no-authentication still gets a method reply, with
  // socks5::kMethodNone, before the connection is dropped.
  appendMethodChoice(reply, greeting.offersNoAuth ? socks5::kMethodNoAuth : socks5::kMethodNone);
  if (!co_await writeAll(client_, reply) || !greeting.offersNoAuth) co_return false;
  // Bytes after the greeting are moved to the front, because the request may have arrived in the
  // same read. For example, a 3-byte greeting with used 13 leaves 10 bytes, and used becomes 10.
  std::memmove(buffer.data(), buffer.data() + greeting.consumed, used - greeting.consumed);
  used -= greeting.consumed;

  RequestResult request;
  if (!co_await readMessage(client_, buffer, used, parseRequest, request)) co_return false;
  if (request.status == ParseStatus::Bad) {
    // A malformed request gets a SOCKS5 failure reply carrying the code the parser chose.
    co_await refuse(request.failure);
    co_return false;
  }
  // These early bytes are written to the exit only after the exit has accepted the CONNECT.
  target = std::move(request.target);
  // Bytes a client sent ahead of our reply belong to the target.
  early.assign(buffer.begin() + static_cast<std::ptrdiff_t>(request.consumed),
               buffer.begin() + static_cast<std::ptrdiff_t>(used));
  co_return true;
}

// A literal IP address is connected to directly. Any other host is resolved, and the endpoints are
// tried in turn. A close from the watchdog during the connect also lands in the failure branch.
asio::awaitable<ReplyCode> ProxyConnection::openExit(const Target& target, std::vector<std::uint8_t>& early) {
  const LineBinding& line = *binding_;
  asio::error_code ec;
  const auto address = asio::ip::make_address(line.exitHost, ec);
  if (!ec) {
    co_await exit_.async_connect(tcp::endpoint(address, line.exitPort), asio::redirect_error(asio::use_awaitable, ec));
  } else {
    tcp::resolver resolver(worker_.context);
    const auto endpoints = co_await resolver.async_resolve(line.exitHost, std::to_string(line.exitPort),
                                                           asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) co_await asio::async_connect(exit_, endpoints, asio::redirect_error(asio::use_awaitable, ec));
  }
  if (ec || closed_) {
    if (!closed_) logLine("port " + std::to_string(localPort_) + ": exit " + line.server + " unreachable: " + ec.message());
    // The reply code sent to the client comes from replyForExitError.
    co_return replyForExitError(ec);
  }
  exit_.set_option(tcp::no_delay(true), ec);

  // Greeting, credential and CONNECT leave in one write: the exit answers
  // each in turn and we still check every answer before the next one, but
  // the connection costs one round trip to the exit instead of three. An
  // exit that refuses early just closes, and the bytes after it are moot.
  const bool withCredential = !line.proxyUser.empty();
  std::vector<std::uint8_t> out;
  out.reserve(socks5::kMaxMessage * 3);
  appendGreeting(out, withCredential);
  if (withCredential && !appendUserPassAuth(out, line.proxyUser, line.proxyPass)) co_return ReplyCode::GeneralFailure;
  appendConnectRequest(out, target);
  const bool sent = co_await writeAll(exit_, out);
  std::fill(out.begin(), out.end(), std::uint8_t{0});  // the credential does not linger in freed memory
  if (!sent) co_return ReplyCode::GeneralFailure;

  std::vector<std::uint8_t> buffer(kHandshakeBuffer);
  std::size_t used = 0;
  MethodChoiceResult choice;
  if (!co_await readMessage(exit_, buffer, used, parseMethodChoice, choice)) co_return ReplyCode::GeneralFailure;
  // The exit must choose exactly the method that was offered: user/password when the line has a
  // credential, no-authentication otherwise.
  const std::uint8_t expected = withCredential ? socks5::kMethodUserPass : socks5::kMethodNoAuth;
  if (choice.status == ParseStatus::Bad || choice.method != expected) {
    logLine("port " + std::to_string(localPort_) + ": exit " + line.server + " refused the authentication method");
    co_return ReplyCode::GeneralFailure;
  }
  // Leftover bytes are shifted to the front, as in greetClient, because the auth reply and the
  // CONNECT reply may arrive in the same read.
  std::memmove(buffer.data(), buffer.data() + choice.consumed, used - choice.consumed);
  used -= choice.consumed;

  if (withCredential) {
    AuthResult auth;
    if (!co_await readMessage(exit_, buffer, used, parseAuthReply, auth)) co_return ReplyCode::GeneralFailure;
    if (auth.status == ParseStatus::Bad || !auth.accepted) {
      logLine("port " + std::to_string(localPort_) + ": exit " + line.server + " refused the line credential");
      co_return ReplyCode::GeneralFailure;
    }
    std::memmove(buffer.data(), buffer.data() + auth.consumed, used - auth.consumed);
    used -= auth.consumed;
  }

  ReplyResult reply;
  if (!co_await readMessage(exit_, buffer, used, parseReply, reply)) co_return ReplyCode::GeneralFailure;
  if (reply.status == ParseStatus::Bad) co_return ReplyCode::GeneralFailure;
  // A nonzero exit reply is translated by replyForExitCode and passed on to the client.
  if (reply.code != 0) co_return replyForExitCode(reply.code);
  // Bytes after the exit's reply are already target data. run forwards them to the client after
  // the success reply.
  early.assign(buffer.begin() + static_cast<std::ptrdiff_t>(reply.consumed),
               buffer.begin() + static_cast<std::ptrdiff_t>(used));
  co_return ReplyCode::Succeeded;
}

asio::awaitable<void> ProxyConnection::refuse(ReplyCode code) {
  std::vector<std::uint8_t> reply;
  appendReply(reply, code);
  co_await writeAll(client_, reply);
}

// Any failed step closes the connection. The relay starts only after both handshakes and all early
// bytes have gone through.
asio::awaitable<void> ProxyConnection::run() {
  auto self = shared_from_this();
  asio::error_code ec;
  client_.set_option(tcp::no_delay(true), ec);
  Target target;
  std::vector<std::uint8_t> clientEarly;
  if (!co_await greetClient(target, clientEarly)) {
    close();
    co_return;
  }
  std::vector<std::uint8_t> exitEarly;
  const ReplyCode code = co_await openExit(target, exitEarly);
  if (code != ReplyCode::Succeeded) {
    // The refusal is skipped when the watchdog has already closed the connection.
    if (!closed_) co_await refuse(code);
    close();
    co_return;
  }
  std::vector<std::uint8_t> reply;
  appendReply(reply, ReplyCode::Succeeded);
  // The order matters: the client sees the success reply before any target bytes, and bytes the
  // client sent early reach the exit before anything relayed later.
  if (!co_await writeAll(client_, reply) || !co_await writeAll(exit_, clientEarly) ||
      !co_await writeAll(client_, exitEarly)) {
    close();
    co_return;
  }
  // Non-blocking mode is required because relayDirection calls recv, send and splice directly on
  // the native handles and treats EAGAIN as "wait".
  client_.non_blocking(true, ec);
  if (!ec) exit_.non_blocking(true, ec);
  if (ec) {
    close();
    co_return;
  }
  // From here on, the watchdog measures idle time from lastActivity_ instead of the handshake
  // deadline.
  established_ = true;
  touch();
  auto onDone = [self](std::exception_ptr error) {
    if (error) self->close();
  };
  asio::co_spawn(worker_.context, relayDirection(client_, exit_), onDone);
  asio::co_spawn(worker_.context, relayDirection(exit_, client_), onDone);
}

// A clean end shuts down sending on the receiver and counts the direction as finished, and the
// connection closes once both directions are done. Any failure closes both directions at once.
void ProxyConnection::directionFinished(tcp::socket& to, bool clean) {
  if (!clean) {
    close();
    return;
  }
  // Half-close: the peer learns this side is done and may still answer.
  asio::error_code ignored;
  to.shutdown(tcp::socket::shutdown_send, ignored);
  if (--directionsOpen_ == 0) close();
}

}  // namespace orvex::engine
