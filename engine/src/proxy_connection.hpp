#pragma once
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "connection_tracker.hpp"
#include "line_binding.hpp"
#include "relay_mode.hpp"
#include "socks5_codec.hpp"
#include "worker_pool.hpp"

namespace orvex::engine {

struct RelaySettings {
  std::chrono::milliseconds handshakeTimeout{15000};
  std::chrono::milliseconds idleTimeout{600000};
  RelayMode mode = RelayMode::Adaptive;
};

// One local client: SOCKS5 toward the client (no authentication), SOCKS5 with
// the line's credential toward its exit, then bytes both ways until both
// sides have finished, one fails, or the connection idles out. Runs entirely
// on its worker's loop; stop() may be called from any thread.
class ProxyConnection : public std::enable_shared_from_this<ProxyConnection> {
 public:
  ProxyConnection(Worker& worker, asio::ip::tcp::socket client, std::shared_ptr<const LineBinding> binding,
                  RelaySettings settings, std::shared_ptr<ConnectionTracker> tracker, std::uint16_t localPort);
  ~ProxyConnection();
  ProxyConnection(const ProxyConnection&) = delete;
  ProxyConnection& operator=(const ProxyConnection&) = delete;

  void start();
  void stop();

 private:
  asio::awaitable<void> run();
  asio::awaitable<bool> greetClient(Target& target, std::vector<std::uint8_t>& early);
  asio::awaitable<ReplyCode> openExit(const Target& target, std::vector<std::uint8_t>& early);
  asio::awaitable<bool> readMessage(asio::ip::tcp::socket& socket, std::vector<std::uint8_t>& buffer,
                                    std::size_t& used, auto parse, auto& result);
  asio::awaitable<bool> writeAll(asio::ip::tcp::socket& socket, const std::vector<std::uint8_t>& bytes);
  asio::awaitable<void> refuse(ReplyCode code);
  // False when the wait failed or the connection closed meanwhile.
  asio::awaitable<bool> waitFor(asio::ip::tcp::socket& socket, asio::ip::tcp::socket::wait_type what);
  asio::awaitable<void> relayDirection(asio::ip::tcp::socket& from, asio::ip::tcp::socket& to);
  // False when the receiver failed or the connection closed meanwhile.
  asio::awaitable<bool> drainPipe(Pipe& pipe, std::size_t& inPipe, asio::ip::tcp::socket& to);
  asio::awaitable<bool> sendAll(const std::byte* bytes, std::size_t size, asio::ip::tcp::socket& to);
  asio::awaitable<void> watchdog();
  void directionFinished(asio::ip::tcp::socket& to, bool clean);
  void touch() { lastActivity_ = std::chrono::steady_clock::now(); }
  void close();

  Worker& worker_;
  asio::ip::tcp::socket client_;
  asio::ip::tcp::socket exit_;
  asio::steady_timer timer_;
  std::shared_ptr<const LineBinding> binding_;
  RelaySettings settings_;
  std::shared_ptr<ConnectionTracker> tracker_;
  std::chrono::steady_clock::time_point lastActivity_;
  std::chrono::steady_clock::time_point handshakeDeadline_;
  std::uint16_t localPort_;
  std::uint8_t directionsOpen_ = 2;
  bool established_ = false;
  bool exitAbandoned_ = false;
  bool closed_ = false;
};

}  // namespace orvex::engine
