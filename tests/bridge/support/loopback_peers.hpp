#pragma once
// Plain-socket peers for the integration test: a loopback echo server and a
// minimal SOCKS5 client (no authentication, CONNECT to an IPv4 address).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace orvex::testing {

class EchoServer {
 public:
  EchoServer();  // 127.0.0.1, any free port
  ~EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Sends `payload` through the SOCKS5 proxy at proxyHost:proxyPort to
// targetIp:targetPort and returns what came back (as many bytes as were
// sent), or why it failed.
struct SocksOutcome {
  bool ok = false;
  std::string echoed;
  std::string failure;
};
SocksOutcome socksEcho(const std::string& proxyHost, std::uint16_t proxyPort, const std::string& targetIp,
                       std::uint16_t targetPort, const std::string& payload);

// Whether something accepts TCP connections at host:port.
bool tcpAccepts(const std::string& host, std::uint16_t port);

}  // namespace orvex::testing
