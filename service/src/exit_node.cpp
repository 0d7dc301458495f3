/*
 * Runs a SOCKS5 exit node that listens on each requested port, with one io_context driven by two
 * threads. Each accepted socket is served by a coroutine on its own strand. The coroutine reads a
 * greeting, negotiates username/password checked through the verifier together with the listening
 * slot, then resolves and connects the requested target. After that it relays bytes both ways
 * until both directions end. Ports are known only after start succeeds. stop releases the work
 * guard, stops the loop and joins the threads; the destructor calls it.
 */
#include "exit_node.hpp"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <chrono>
#include <optional>

#include "orvex/common/logger.hpp"
#include "socks5_messages.hpp"

namespace orvex::service {

namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

// The handshake limit covers everything from accept up to the success reply. kIdleDeadline is the
// value the relay's idle timer is set to when the relay starts and on each chunk read.
constexpr auto kHandshakeDeadline = 15s;
constexpr auto kIdleDeadline = 300s;
// Caps how much unparsed handshake data is kept before the connection is dropped as Bad.
constexpr std::size_t kMaxHandshakeBytes = 1024;

// Reads until `parse` stops asking for more; the bytes it used are removed.
template <typename Parser>
asio::awaitable<socks5::Parse> readMessage(tcp::socket& socket, std::string& buffer, Parser parse) {
  // Parsing runs before each read, so bytes left over from a previous message are used first. The
  // size check comes only after the parser asks for more: a buffer of 1024 still gets another read
  // of up to 512 bytes, so it can reach 1536 before being refused. A read error or a closed socket
  // gives Bad.
  while (true) {
    std::size_t used = 0;
    const socks5::Parse result = parse(std::string_view(buffer), &used);
    if (result != socks5::Parse::NeedMore) {
      buffer.erase(0, used);
      co_return result;
    }
    if (buffer.size() > kMaxHandshakeBytes) co_return socks5::Parse::Bad;
    char chunk[512];
    std::error_code ec;
    const std::size_t got = co_await socket.async_read_some(asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return socks5::Parse::Bad;
    buffer.append(chunk, got);
  }
}

// Copies one direction until a read or write fails, end of stream included. It then shuts down
// sending on the destination, so that peer sees end of stream while the opposite pump may still be
// copying. Each chunk read calls expires_after on the shared idle timer.
asio::awaitable<void> pump(tcp::socket& from, tcp::socket& to, asio::steady_timer& idle) {
  std::array<char, 16384> data{};
  std::error_code ec;
  while (true) {
    const std::size_t got = co_await from.async_read_some(asio::buffer(data), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    idle.expires_after(kIdleDeadline);
    co_await asio::async_write(to, asio::buffer(data.data(), got), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
  }
  std::error_code ignored;
  to.shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace

struct ExitNodes::Impl {
  std::string host;
  std::vector<int> requestedPorts;
  Verifier verifier;
  asio::io_context io;
  std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
  std::vector<int> boundPorts;
  std::vector<std::thread> threads;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;

  // Runs while the acceptor is open. operation_aborted, as when the acceptor is closed or the loop
  // stopped, ends the loop; other accept errors are skipped so that one failed accept does not
  // stop the port. slot is the port's index in the requested list and is passed to the verifier.
  asio::awaitable<void> accept(tcp::acceptor& acceptor, int slot) {
    while (acceptor.is_open()) {
      std::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
      if (ec == asio::error::operation_aborted) co_return;
      if (ec) continue;
      // A strand per connection: both relay directions share its sockets.
      asio::co_spawn(asio::make_strand(io), serve(std::move(socket), slot), asio::detached);
    }
  }

  asio::awaitable<void> serve(tcp::socket client, int slot) {
    auto executor = co_await asio::this_coro::executor;
    // One deadline guards the whole handshake; afterwards it is the idle timer.
    asio::steady_timer deadline(executor, kHandshakeDeadline);
    deadline.async_wait([&client](const std::error_code& ec) {
      if (!ec) {
        std::error_code ignored;
        client.close(ignored);
      }
    });
    std::error_code ec;
    std::string buffer;
    socks5::Greeting greeting;
    if (co_await readMessage(client, buffer, [&](std::string_view d, std::size_t* u) { return socks5::parseGreeting(d, &greeting, u); }) !=
        socks5::Parse::Good) {
      co_return;
    }
    // Only username/password authentication is accepted. A greeting that does not list it gets the
    // no-acceptable-method reply, and the connection ends.
    const bool offersUserPass =
        std::find(greeting.methods.begin(), greeting.methods.end(), socks5::kMethodUserPass) != greeting.methods.end();
    co_await asio::async_write(client, asio::buffer(socks5::methodReply(offersUserPass ? socks5::kMethodUserPass : socks5::kNoAcceptableMethod)),
                               asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !offersUserPass) co_return;
    socks5::Credentials credentials;
    if (co_await readMessage(client, buffer, [&](std::string_view d, std::size_t* u) { return socks5::parseCredentials(d, &credentials, u); }) !=
        socks5::Parse::Good) {
      co_return;
    }
    // The verifier gets the clear user name, password and listening slot. The status reply is sent
    // before a refused connection is dropped.
    const bool accepted = verifier(credentials.user, credentials.pass, slot);
    co_await asio::async_write(client, asio::buffer(socks5::authReply(accepted)), asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !accepted) co_return;  // RFC 1929: close after a failure status
    socks5::Request request;
    // parseRequest may set refusal to a specific reply code; otherwise a request that does not
    // parse gets a general failure.
    socks5::Reply refusal = socks5::kGeneralFailure;
    const auto parsed = co_await readMessage(client, buffer, [&](std::string_view d, std::size_t* u) {
      return socks5::parseRequest(d, &request, u, &refusal);
    });
    if (parsed != socks5::Parse::Good) {
      co_await asio::async_write(client, asio::buffer(socks5::requestReply(refusal)), asio::redirect_error(asio::use_awaitable, ec));
      co_return;
    }
    // Resolve and connect errors are both mapped to a SOCKS reply code by replyFor before
    // returning.
    tcp::resolver resolver(executor);
    const auto endpoints = co_await resolver.async_resolve(request.host, std::to_string(request.port),
                                                           asio::redirect_error(asio::use_awaitable, ec));
    tcp::socket upstream(executor);
    if (!ec) co_await asio::async_connect(upstream, endpoints, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      co_await asio::async_write(client, asio::buffer(socks5::requestReply(socks5::replyFor(ec))), asio::redirect_error(asio::use_awaitable, ec));
      co_return;
    }
    std::error_code localError;
    const auto local = upstream.local_endpoint(localError);
    // The success reply carries the upstream socket's local address when it is IPv4, otherwise
    // 0.0.0.0. The port is 0 only when the local endpoint could not be read.
    const std::string boundIp = !localError && local.address().is_v4() ? local.address().to_string() : "0.0.0.0";
    co_await asio::async_write(client, asio::buffer(socks5::requestReply(socks5::kSucceeded, boundIp, localError ? 0 : local.port())),
                               asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    // readMessage may have read past the request; those bytes are written upstream first so
    // nothing the client sent is lost.
    if (!buffer.empty()) {  // data the client sent right behind its request
      co_await asio::async_write(upstream, asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
    }
    // Cancelling runs the deadline handler with an error code, so it leaves the client open.
    deadline.cancel();
    asio::steady_timer idle(executor, kIdleDeadline);
    idle.async_wait([&](const std::error_code& waitError) {
      if (waitError) return;  // re-armed or cancelled
      std::error_code ignored;
      client.close(ignored);
      upstream.close(ignored);
    });
    using namespace asio::experimental::awaitable_operators;
    // The && operator runs both pumps concurrently on this strand and resumes when both have
    // finished; each pump ends its own direction with a send shutdown.
    co_await (pump(client, upstream, idle) && pump(upstream, client, idle));
    idle.cancel();
  }
};

// Only stores the settings; nothing listens until start is called.
ExitNodes::ExitNodes(std::string host, std::vector<int> ports, Verifier verifier) : impl_(std::make_unique<Impl>()) {
  impl_->host = std::move(host);
  impl_->requestedPorts = std::move(ports);
  impl_->verifier = std::move(verifier);
}

ExitNodes::~ExitNodes() { stop(); }

// Ports are bound in order, and the first failure returns false with the port and reason in
// *error. A requested port of 0 lets the system choose, and boundPorts records the actual number.
bool ExitNodes::start(std::string* error) {
  std::error_code ec;
  const auto address = asio::ip::make_address(impl_->host, ec);
  if (ec) return (*error = "invalid exit node address " + impl_->host, false);
  for (std::size_t slot = 0; slot < impl_->requestedPorts.size(); ++slot) {
    auto acceptor = std::make_unique<tcp::acceptor>(impl_->io);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->requestedPorts[slot]));
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      *error = "cannot listen on exit node port " + std::to_string(impl_->requestedPorts[slot]) + ": " + ec.message();
      return false;
    }
    impl_->boundPorts.push_back(acceptor->local_endpoint().port());
    asio::co_spawn(impl_->io, impl_->accept(*acceptor, static_cast<int>(slot)), asio::detached);
    impl_->acceptors.push_back(std::move(acceptor));
  }
  // The work guard keeps io.run() from returning while no handler is pending. Two threads run the
  // loop, and an exception escaping run() is logged and ends that thread.
  impl_->work.emplace(impl_->io.get_executor());
  for (int i = 0; i < 2; ++i) {
    impl_->threads.emplace_back([this] {
      try {
        impl_->io.run();
      } catch (const std::exception& e) {
        Logger::line(std::string("service: exit node loop stopped: ") + e.what());
      }
    });
  }
  return true;
}

std::vector<int> ExitNodes::ports() const { return impl_->boundPorts; }

// Resetting the guard and stopping the io_context make both run() calls return so the joins
// finish. A second call finds no threads left to join.
void ExitNodes::stop() {
  if (!impl_) return;
  impl_->work.reset();
  impl_->io.stop();
  for (auto& thread : impl_->threads) {
    if (thread.joinable()) thread.join();
  }
  impl_->threads.clear();
}

}  // namespace orvex::service
