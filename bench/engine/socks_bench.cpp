// orvex-socks-bench: the small client and sink of the engine benchmarks.
//   echo <port>                                   an echo sink for many idle connections
//   socks-echo <port>                             a SOCKS5 server (no authentication) that
//                                                 accepts every CONNECT and then echoes: the
//                                                 light upstream of the idle-connection run
//   latency <hops> <target-port> <count>          handshake + CONNECT + first byte, sequentially
//   idle <hops> <target-port> <count> <pid>       hold <count> relayed connections; RSS of <pid>
// <hops> is "port[,port...]" on 127.0.0.1: the client speaks SOCKS5 (no
// authentication) to the first hop and, through it, to each further hop, so
// a peer chain is built the way proxychains builds it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool sendAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool recvAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// SOCKS5 no-auth CONNECT to 127.0.0.1:port over an already connected socket.
// Greeting and request go one after the other, each after its answer: some
// peers drop bytes sent ahead of their reply.
bool socksConnect(int fd, std::uint16_t port) {
  const unsigned char greeting[] = {5, 1, 0};
  unsigned char choice[2];
  if (!sendAll(fd, greeting, sizeof greeting) || !recvAll(fd, choice, sizeof choice) || choice[1] != 0) return false;
  const unsigned char request[] = {5, 1, 0, 1, 127, 0, 0, 1, static_cast<unsigned char>(port >> 8),
                                   static_cast<unsigned char>(port & 0xFF)};
  if (!sendAll(fd, request, sizeof request)) return false;
  unsigned char reply[10];
  return recvAll(fd, reply, sizeof reply) && reply[1] == 0;
}

std::vector<std::uint16_t> parseHops(const std::string& text) {
  std::vector<std::uint16_t> hops;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) hops.push_back(static_cast<std::uint16_t>(std::stoi(item)));
  return hops;
}

// A connection to the target through every hop, checked with one echoed byte.
int openChain(const std::vector<std::uint16_t>& hops, std::uint16_t target) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const timeval limit{5, 0};  // a peer that stalls fails the attempt instead of the run
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(hops.front());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  for (std::size_t i = 1; ok && i < hops.size(); ++i) ok = socksConnect(fd, hops[i]);
  ok = ok && socksConnect(fd, target);
  char byte = 'x';
  ok = ok && sendAll(fd, &byte, 1) && recvAll(fd, &byte, 1);
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

long rssKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

asio::awaitable<void> echoSession(asio::ip::tcp::socket socket) {
  char data[4096];
  for (;;) {
    asio::error_code ec;
    const std::size_t n = co_await socket.async_read_some(asio::buffer(data), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    co_await asio::async_write(socket, asio::buffer(data, n), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
  }
}

// Reads exactly what each message needs, so a client that sends greeting and
// request in one go is served the same as one that waits for each answer.
asio::awaitable<void> socksEchoSession(asio::ip::tcp::socket socket) {
  unsigned char head[4];
  unsigned char rest[262];
  asio::error_code ec;
  auto redirect = asio::redirect_error(asio::use_awaitable, ec);
  co_await asio::async_read(socket, asio::buffer(head, 2), redirect);
  if (ec || head[0] != 5) co_return;
  co_await asio::async_read(socket, asio::buffer(rest, head[1]), redirect);
  const unsigned char choice[] = {5, 0};
  if (!ec) co_await asio::async_write(socket, asio::buffer(choice), redirect);
  if (!ec) co_await asio::async_read(socket, asio::buffer(head, 4), redirect);
  if (ec || head[1] != 1) co_return;
  std::size_t addressBytes = head[3] == 1 ? 4 : head[3] == 4 ? 16 : 0;
  if (head[3] == 3) {
    co_await asio::async_read(socket, asio::buffer(rest, 1), redirect);
    addressBytes = 1 + rest[0];
    if (!ec) co_await asio::async_read(socket, asio::buffer(rest + 1, rest[0]), redirect);
  } else if (addressBytes > 0) {
    co_await asio::async_read(socket, asio::buffer(rest, addressBytes), redirect);
  }
  if (ec || addressBytes == 0) co_return;
  co_await asio::async_read(socket, asio::buffer(rest, 2), redirect);  // port
  const unsigned char reply[] = {5, 0, 0, 1, 127, 0, 0, 1, 0, 0};
  if (!ec) co_await asio::async_write(socket, asio::buffer(reply), redirect);
  if (!ec) co_await echoSession(std::move(socket));
}

template <typename Session>
asio::awaitable<void> listenLoop(asio::ip::tcp::acceptor& acceptor, Session session) {
  for (;;) {
    auto socket = co_await acceptor.async_accept(asio::use_awaitable);
    asio::co_spawn(acceptor.get_executor(), session(std::move(socket)), asio::detached);
  }
}

template <typename Session>
int runServer(std::uint16_t port, Session session) {
  rlimit limit{200000, 200000};
  setrlimit(RLIMIT_NOFILE, &limit);
  asio::io_context context(1);
  asio::ip::tcp::acceptor acceptor(context, {asio::ip::make_address("127.0.0.1"), port});
  asio::co_spawn(context, listenLoop(acceptor, session), asio::detached);
  context.run();
  return 0;
}

int runLatency(const std::vector<std::uint16_t>& hops, std::uint16_t target, int count) {
  std::vector<double> micros;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = openChain(hops, target);
    const auto end = std::chrono::steady_clock::now();
    if (fd < 0) {
      ++failed;
      continue;
    }
    ::close(fd);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (micros.empty()) {
    std::printf("latency failed=%d\n", failed);
    return 1;
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))]; };
  std::printf("latency_us p50=%.0f p99=%.0f ok=%zu failed=%d\n", at(0.50), at(0.99), micros.size(), failed);
  return 0;
}

int runIdle(const std::vector<std::uint16_t>& hops, std::uint16_t target, int count, int pid) {
  rlimit limit{200000, 200000};
  setrlimit(RLIMIT_NOFILE, &limit);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long before = rssKiB(pid);
  std::vector<int> fds;
  fds.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int fd = openChain(hops, target);
    if (fd < 0) break;
    fds.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long after = rssKiB(pid);
  const double perConnection = fds.empty() ? 0.0 : 1024.0 * static_cast<double>(after - before) / static_cast<double>(fds.size());
  std::printf("idle connections=%zu rss_before_kib=%ld rss_after_kib=%ld bytes_per_connection=%.0f\n", fds.size(), before,
              after, perConnection);
  for (int fd : fds) ::close(fd);
  return fds.size() == static_cast<std::size_t>(count) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "echo" && argc == 3) return runServer(static_cast<std::uint16_t>(std::atoi(argv[2])), echoSession);
  if (mode == "socks-echo" && argc == 3) {
    return runServer(static_cast<std::uint16_t>(std::atoi(argv[2])), socksEchoSession);
  }
  if (mode == "latency" && argc == 5) {
    return runLatency(parseHops(argv[2]), static_cast<std::uint16_t>(std::atoi(argv[3])), std::atoi(argv[4]));
  }
  if (mode == "idle" && argc == 6) {
    return runIdle(parseHops(argv[2]), static_cast<std::uint16_t>(std::atoi(argv[3])), std::atoi(argv[4]), std::atoi(argv[5]));
  }
  std::fprintf(stderr, "usage: %s echo <port> | socks-echo <port> | latency <hops> <target> <count> | idle <hops> <target> <count> <pid>\n", argv[0]);
  return 2;
}
