/*
 * Blocking socket helpers for tests that bound each wait with poll. connectTcp opens a connection
 * to a literal address, and sendAll loops over partial sends. The receive functions call waitFor
 * before each recv, and count down from a single steady_clock deadline per call, so no read blocks
 * past its limit. The file also picks ports per process, counts descriptors and heap bytes, and
 * runs a no-auth SOCKS5 CONNECT handshake that returns the proxy's reply code.
 */
#include "test_sockets.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace orvex::engine::test {
namespace {

bool waitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  const int n = ::poll(&p, 1, timeoutMs);
  // A time-out (0) and a poll error (-1) both give false. A hang-up or error condition also counts
  // as ready, and the following recv then reports it.
  return n == 1;
}

}  // namespace

int connectTcp(const std::string& host, std::uint16_t port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // Only literal addresses are accepted, so no DNS lookup happens, and only the first result is
  // tried.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int result = -1;
  if (fd >= 0) {
    // Milliseconds are split into seconds and microseconds; 2500 ms gives {2, 500000}.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      result = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  return result;
}

bool sendAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // With MSG_NOSIGNAL, writing to a closed peer returns an error instead of raising SIGPIPE in
    // the test process.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool sendAll(int fd, const std::string& text) { return sendAll(fd, text.data(), text.size()); }

std::optional<std::string> recvExact(int fd, std::size_t size, int timeoutMs) {
  std::string out;
  out.reserve(size);
  // One deadline covers the whole call. With the 3000 ms default, a message arriving in several
  // pieces must arrive completely within three seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[65536];
  while (out.size() < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !waitFor(fd, POLLIN, static_cast<int>(left))) return std::nullopt;
    // The read never asks for more than is still missing, so bytes past `size` stay in the socket
    // for the next call.
    const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, size - out.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

namespace {
// Reads until the peer closes or the deadline passes; a reset counts as the
// end when `resetEnds`, as a failure otherwise.
std::optional<std::string> recvUntilEnd(int fd, int timeoutMs, bool resetEnds) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !waitFor(fd, POLLIN, static_cast<int>(left))) return std::nullopt;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return resetEnds ? std::optional<std::string>(out) : std::nullopt;
    if (n == 0) return out;
    out.append(chunk, static_cast<std::size_t>(n));
  }
}
}  // namespace

std::optional<std::string> recvUntilEof(int fd, int timeoutMs) { return recvUntilEnd(fd, timeoutMs, false); }

std::optional<std::string> recvUntilClosed(int fd, int timeoutMs) { return recvUntilEnd(fd, timeoutMs, true); }

// The received bytes are thrown away; only whether the peer closed in time matters.
bool waitsForClose(int fd, int timeoutMs) { return recvUntilClosed(fd, timeoutMs).has_value(); }

// Repeated calls do nothing after the first, since fd is set to -1.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::uint16_t testPort(int offset) {
  // Computed once per process. pid 12345 gives 12345 % 200 = 145 and base 24500, so offset 3
  // yields 24503. Offsets 0 to 99 stay inside the block.
  static const int base = 10000 + static_cast<int>(::getpid() % 200) * 100;
  return static_cast<std::uint16_t>(base + offset);
}

// Binding port zero lets the kernel choose; the port is read back and the socket closed.
std::uint16_t freeTcpPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::size_t openFdCount() {
  std::size_t count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    // The "." and ".." entries are skipped.
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count - 1;  // the directory stream itself
}

// uordblks from mallinfo2 is the number of bytes in allocated blocks.
std::size_t heapInUse() { return mallinfo2().uordblks; }

int socksConnect(int fd, const SocksTarget& target) {
  // Only method 0 (no authentication) is offered, and the reply must choose it.
  const unsigned char greeting[] = {5, 1, 0};
  if (!sendAll(fd, greeting, sizeof greeting)) return -1;
  const auto choice = recvExact(fd, 2);
  if (!choice || (*choice)[0] != 5 || (*choice)[1] != 0) return -1;
  // Version 5, command 1 (CONNECT) and a reserved zero byte; the address type and address follow.
  std::string request = {5, 1, 0};
  if (target.kind == SocksTarget::Ipv4) {
    request += '\x01';
    in_addr a{};
    inet_pton(AF_INET, target.host.c_str(), &a);
    request.append(reinterpret_cast<const char*>(&a), 4);
  } else if (target.kind == SocksTarget::Ipv6) {
    request += '\x04';
    in6_addr a{};
    inet_pton(AF_INET6, target.host.c_str(), &a);
    request.append(reinterpret_cast<const char*>(&a), 16);
  } else {
    request += '\x03';
    // A domain name is sent with a one-byte length prefix.
    request += static_cast<char>(target.host.size());
    request += target.host;
  }
  request += static_cast<char>(target.port >> 8);
  request += static_cast<char>(target.port & 0xFF);
  if (!sendAll(fd, request)) return -1;
  const auto head = recvExact(fd, 4);
  if (!head || (*head)[0] != 5) return -1;
  // After the 4-byte head come the bound address, whose size depends on the type byte, and 2 port
  // bytes. All of them are consumed so the socket is left at the relayed data.
  std::size_t rest = 2;
  switch ((*head)[3]) {
    case 1: rest += 4; break;
    case 4: rest += 16; break;
    case 3: {
      const auto length = recvExact(fd, 1);
      if (!length) return -1;
      rest += static_cast<unsigned char>((*length)[0]);
      break;
    }
    default: return -1;
  }
  if (!recvExact(fd, rest)) return -1;
  // Byte 1 of the head is the reply code, for example 0 on success.
  return static_cast<unsigned char>((*head)[1]);
}

}  // namespace orvex::engine::test
