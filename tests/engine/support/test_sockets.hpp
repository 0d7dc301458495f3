#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::engine::test {

// Blocking socket helpers for tests; every call has a time limit so a bug
// fails a test instead of hanging it.

// A connected TCP socket or -1.
int connectTcp(const std::string& host, std::uint16_t port, int timeoutMs = 3000);
bool sendAll(int fd, const void* data, std::size_t size);
bool sendAll(int fd, const std::string& text);
// Exactly `size` bytes or nothing (EOF, error or time-out).
std::optional<std::string> recvExact(int fd, std::size_t size, int timeoutMs = 3000);
// Everything until EOF (or nothing on time-out / error).
std::optional<std::string> recvUntilEof(int fd, int timeoutMs = 3000);
// What arrives until the peer closes (EOF or reset); nothing on time-out.
std::optional<std::string> recvUntilClosed(int fd, int timeoutMs = 3000);
// True when the peer closed (EOF or reset) within the time limit.
bool waitsForClose(int fd, int timeoutMs = 3000);
void closeFd(int& fd);

// A port of this test process's own block of 100 (below the ephemeral
// range), so test processes running side by side never bind the same one.
std::uint16_t testPort(int offset);
// An unused TCP port on loopback (bound once, then released).
std::uint16_t freeTcpPort();
// The number of open descriptors of this process.
std::size_t openFdCount();
// Bytes in use by malloc in this process.
std::size_t heapInUse();

struct SocksTarget {
  enum Kind { Ipv4, Ipv6, Domain } kind = Ipv4;
  std::string host;  // "127.0.0.1", "::1" or a name
  std::uint16_t port = 0;
};
// Greeting (no auth) and CONNECT through a SOCKS5 proxy on `fd`; the reply
// code, or -1 when the proxy closed or answered garbage.
int socksConnect(int fd, const SocksTarget& target);

}  // namespace orvex::engine::test
