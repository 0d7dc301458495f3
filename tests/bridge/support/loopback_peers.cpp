/*
 * Plain POSIX-socket peers for the integration tests. `EchoServer` listens on a kernel-chosen
 * loopback port and echoes each connection on its own thread until the peer closes. `socksEcho`
 * performs a SOCKS5 no-authentication handshake and a CONNECT through a proxy, sends a payload,
 * and reads back exactly as many bytes. Every receive waits up to 10 s, and each failure step
 * closes the socket and records a reason.
 */
#include "loopback_peers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace orvex::testing {
namespace {

// `send` can write only part of the buffer, so the loop resends from the offset reached.
// `MSG_NOSIGNAL` turns a closed peer into an error return instead of a SIGPIPE that would kill the
// test process.
bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Exactly `count` bytes within 10 s, or nothing.
std::optional<std::string> recvExact(int fd, std::size_t count) {
  // The 10000 ms limit applies to each wait, not to the whole read. Each `recv` is capped at the
  // bytes still missing, so anything past `count` stays in the socket for the next read.
  std::string out;
  while (out.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, count - out.size()), 0);
    if (n <= 0) return std::nullopt;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// Both an unparsable address and a refused connection close the socket and return -1, so callers
// only need to check for a negative result.
int connectTo(const std::string& host, std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Binding port 0 lets the kernel pick a free port, which `getsockname` reads back. If `bind` or
// `listen` fails, the constructor returns with `port_` still 0 and no thread started.
EchoServer::EchoServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 16) != 0) return;
  socklen_t length = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    std::vector<std::thread> connections;
    while (!stopping_) {
      pollfd p{listenFd_, POLLIN, 0};
      // The 100 ms poll timeout bounds how long the loop waits before seeing `stopping_`, so the
      // destructor's join returns promptly.
      if (poll(&p, 1, 100) <= 0) continue;
      int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      // Each connection gets its own thread, which echoes until the peer closes or a send fails.
      // These threads are joined on shutdown, so destruction waits for clients to disconnect.
      connections.emplace_back([fd] {
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
          if (!sendAll(fd, std::string(buffer, static_cast<std::size_t>(n)))) break;
        }
        close(fd);
      });
    }
    for (auto& c : connections) c.join();
  });
}

// The flag is set and the thread joined before the listening socket is closed, so the accept loop
// never polls a closed descriptor.
EchoServer::~EchoServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
}

SocksOutcome socksEcho(const std::string& proxyHost, std::uint16_t proxyPort, const std::string& targetIp,
                       std::uint16_t targetPort, const std::string& payload) {
  SocksOutcome outcome;
  int fd = connectTo(proxyHost, proxyPort);
  if (fd < 0) {
    outcome.failure = "cannot connect to the proxy port";
    return outcome;
  }
  auto fail = [&](const std::string& why) {
    close(fd);
    outcome.failure = why;
    return outcome;
  };
  // The greeting offers a single method, no authentication, and the reply must choose exactly that
  // method.
  if (!sendAll(fd, std::string("\x05\x01\x00", 3))) return fail("greeting not sent");
  auto choice = recvExact(fd, 2);
  if (!choice || (*choice)[0] != 0x05 || (*choice)[1] != 0x00) return fail("no-authentication method refused");
  in_addr target{};
  inet_pton(AF_INET, targetIp.c_str(), &target);
  // This is a CONNECT request with an IPv4 address type. The address and port are appended as they
  // sit in network order, 4 and 2 bytes.
  std::string request("\x05\x01\x00\x01", 4);
  request.append(reinterpret_cast<const char*>(&target.s_addr), 4);
  const std::uint16_t portBe = htons(targetPort);
  request.append(reinterpret_cast<const char*>(&portBe), 2);
  if (!sendAll(fd, request)) return fail("request not sent");
  // A 10-byte reply fits an answer carrying an IPv4 bound address. Its second byte is the status,
  // where 0 means success.
  auto reply = recvExact(fd, 10);
  if (!reply) return fail("no reply to CONNECT");
  if ((*reply)[1] != 0x00) return fail("CONNECT refused with status " + std::to_string(static_cast<int>((*reply)[1])));
  if (!sendAll(fd, payload)) return fail("payload not sent");
  // Exactly as many bytes as were sent are awaited, so an echo server that answers in pieces still
  // fills the result.
  auto echoed = recvExact(fd, payload.size());
  close(fd);
  if (!echoed) {
    outcome.failure = "no echo";
    return outcome;
  }
  outcome.ok = true;
  outcome.echoed = *echoed;
  return outcome;
}

// The connection is only opened and closed, and no data is sent.
bool tcpAccepts(const std::string& host, std::uint16_t port) {
  int fd = connectTo(host, port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace orvex::testing
