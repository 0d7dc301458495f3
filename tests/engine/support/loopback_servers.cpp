/*
 * Runs loopback TCP servers for tests. ThreadedServer binds a kernel-chosen port and polls the
 * listening socket and a wake pipe on one accept thread. That thread starts a thread per accepted
 * descriptor, which runs the handler and then moves itself into a finished list. stop() is the one
 * teardown path: it sets stopped_ under the mutex, wakes and joins the accept thread, shuts down
 * and joins live connections, then joins finished threads and closes every descriptor. EchoServer
 * and FakeExit each wrap one ThreadedServer with a handler; FakeExit plays the server side of a
 * SOCKS5 user/password handshake and relays CONNECT traffic through relayUntilDone.
 */
#include "loopback_servers.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "test_sockets.hpp"

namespace orvex::engine::test {

// The wake pipe is created before the accept thread exists, because acceptLoop polls its read end
// from its first iteration.
ThreadedServer::ThreadedServer(Handler serve, bool dualStack) : serve_(std::move(serve)) {
  ::pipe2(wakePipe_, O_CLOEXEC);
  const int one = 1;
  if (dualStack) {
    // With IPV6_V6ONLY cleared and the socket bound to in6addr_any, IPv4 clients reach the same
    // port as IPv4-mapped addresses.
    listenFd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int zero = 0;
    ::setsockopt(listenFd_, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The socket was bound with port zero, so the kernel picked the port; getsockname reads it
    // back, for example 0 going in and 41523 coming out.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin6_port);
  } else {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ::listen(listenFd_, 512);
  // The accept thread starts last, after listenFd_ and port_ are set, because acceptLoop and
  // callers of port() read them.
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

// stop() returns early once stopped_ is set, so an explicit stop() followed by destruction tears
// down only once.
ThreadedServer::~ThreadedServer() { stop(); }

void ThreadedServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Activity on the wake pipe ends the loop, even when a connection is also waiting on the
    // listening socket.
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted before the stopped_ check, so a connection closed at shutdown still shows in
    // accepted().
    ++accepted_;
    // The lock orders this against stop(). Once stopped_ is set, no thread is added to
    // connections_, so stop's swap sees every live handler.
    std::lock_guard lock(mutex_);
    if (stopped_) {
      ::close(fd);
      return;
    }
    // A handler thread cannot join itself. When serve_ returns, it moves its own std::thread into
    // finished_ and closes its descriptor. If stop() already swapped connections_ away, find
    // fails, and stop closes the descriptor instead.
    connections_.emplace(fd, std::thread([this, fd] {
      serve_(fd);
      std::lock_guard innerLock(mutex_);
      auto it = connections_.find(fd);
      if (it != connections_.end()) {
        finished_.push_back(std::move(it->second));
        connections_.erase(it);
        ::close(fd);
      }
    }));
  }
}

void ThreadedServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
  }
  const char wake = 1;
  (void)::write(wakePipe_[1], &wake, 1);
  // Joining the accept thread first means no new entry can appear in connections_ after the swap
  // below.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::map<int, std::thread> live;
  {
    std::lock_guard lock(mutex_);
    // Shutting down both directions makes handlers blocked in recv see the end and return. The
    // join happens outside the lock because finishing handlers take mutex_ themselves.
    for (auto& [fd, thread] : connections_) ::shutdown(fd, SHUT_RDWR);
    live.swap(connections_);
  }
  for (auto& [fd, thread] : live) {
    thread.join();
    ::close(fd);
  }
  // Threads in finished_ pushed themselves while holding mutex_ and then released it, so joining
  // them under the lock does not wait on this lock.
  std::lock_guard lock(mutex_);
  for (auto& thread : finished_) {
    if (thread.joinable()) thread.join();
  }
  finished_.clear();
  ::close(listenFd_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

EchoServer::EchoServer()
    : server_(
          [](int fd) {
            // Each received chunk of up to 64 KiB is sent back before the next read. EOF or a
            // receive error ends the loop and half-closes the write side; a failed send returns
            // without that half-close.
            char chunk[65536];
            for (;;) {
              const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
              if (n < 0 && errno == EINTR) continue;
              if (n <= 0) break;
              if (!sendAll(fd, chunk, static_cast<std::size_t>(n))) return;
            }
            ::shutdown(fd, SHUT_WR);
          },
          true) {}

void relayUntilDone(int a, int b) {
  // Element 0 tracks the a-to-b direction and element 1 tracks b-to-a. A direction closes
  // independently when its source reaches EOF.
  bool open[2] = {true, true};  // a->b, b->a
  char chunk[65536];
  while (open[0] || open[1]) {
    pollfd fds[2] = {{a, static_cast<short>(open[0] ? POLLIN : 0), 0}, {b, static_cast<short>(open[1] ? POLLIN : 0), 0}};
    // Ten seconds with no activity, or a poll error, ends the relay for both directions.
    if (::poll(fds, 2, 10000) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || fds[i].revents == 0) continue;
      const int from = i == 0 ? a : b;
      const int to = i == 0 ? b : a;
      const ssize_t n = ::recv(from, chunk, sizeof chunk, 0);
      // EOF on one side is passed on as a half-close of the other side while the opposite
      // direction keeps running; a receive error ends the whole relay.
      if (n <= 0) {
        ::shutdown(to, SHUT_WR);
        open[i] = false;
        if (n < 0) return;
        continue;
      }
      if (!sendAll(to, chunk, static_cast<std::size_t>(n))) return;
    }
  }
}

FakeExit::FakeExit(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)), server_([this](int fd) { serve(fd); }, false) {}

void FakeExit::setCredential(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
  password_ = std::move(password);
}

std::size_t FakeExit::sessionsFor(const std::string& user) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(user);
  return it == sessions_.end() ? 0 : it->second;
}

void FakeExit::serve(int fd) {
  // The mode is read once per connection, so setMode affects only connections that are served
  // afterwards.
  const Mode mode = mode_.load();
  if (mode == Mode::Silent) {
    // Silent mode waits up to ten seconds for a megabyte that a client would not send, and never
    // answers.
    recvExact(fd, 1 << 20, 10000);  // holds the connection and says nothing
    return;
  }
  const auto head = recvExact(fd, 2);
  // The greeting is a version byte that must be 5, then a count of method bytes.
  if (!head || (*head)[0] != 5) return;
  const auto methods = recvExact(fd, static_cast<unsigned char>((*head)[1]));
  // The server continues only when the client offers method 2; otherwise it sends the refusal
  // reply and closes.
  if (!methods || methods->find('\x02') == std::string::npos) {
    sendAll(fd, std::string("\x05\xff", 2));
    return;
  }
  if (mode == Mode::VanishAfterGreeting) return;
  sendAll(fd, std::string("\x05\x02", 2));
  const auto authHead = recvExact(fd, 2);
  // The auth subnegotiation must carry version 1, followed by a length-prefixed user name and a
  // length-prefixed password.
  if (!authHead || (*authHead)[0] != 1) return;
  const auto user = recvExact(fd, static_cast<unsigned char>((*authHead)[1]));
  const auto passLength = recvExact(fd, 1);
  if (!user || !passLength) return;
  const auto pass = recvExact(fd, static_cast<unsigned char>((*passLength)[0]));
  if (!pass) return;
  bool accepted = false;
  {
    std::lock_guard lock(mutex_);
    // Credentials are compared under mutex_ because setCredential may replace them from the test
    // thread. Only accepted logins are counted in sessions_.
    accepted = mode != Mode::RejectCredential && *user == user_ && *pass == password_;
    if (accepted) ++sessions_[*user];
  }
  sendAll(fd, std::string("\x01", 1) + (accepted ? '\x00' : '\x01'));
  if (!accepted) return;

  const auto request = recvExact(fd, 4);
  // Only command 1 (CONNECT) in byte 1 of the request is served.
  if (!request || (*request)[1] != 1) return;
  std::string host;
  const unsigned char atyp = static_cast<unsigned char>((*request)[3]);
  if (atyp == 1 || atyp == 4) {
    const auto raw = recvExact(fd, atyp == 1 ? 4 : 16);
    if (!raw) return;
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(atyp == 1 ? AF_INET : AF_INET6, raw->data(), text, sizeof text);
    host = text;
  } else if (atyp == 3) {
    const auto length = recvExact(fd, 1);
    if (!length) return;
    const auto name = recvExact(fd, static_cast<unsigned char>((*length)[0]));
    if (!name) return;
    host = *name;
  } else {
    return;
  }
  const auto portBytes = recvExact(fd, 2);
  if (!portBytes) return;
  // The port arrives high byte first; bytes 0x1F and 0x90 give 8080.
  const auto port = static_cast<std::uint16_t>((static_cast<unsigned char>((*portBytes)[0]) << 8) |
                                               static_cast<unsigned char>((*portBytes)[1]));
  // The same failure reply is used for RefuseTarget, a failed name lookup and a failed connect.
  const std::string failure("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10);
  if (mode == Mode::RefuseTarget) {
    sendAll(fd, failure);
    return;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    sendAll(fd, failure);
    return;
  }
  int target = -1;
  // Each resolved address is tried in turn. closeFd resets target to -1 after a failed connect, so
  // the loop moves on to the next address.
  for (addrinfo* a = found; a != nullptr && target < 0; a = a->ai_next) {
    target = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (target >= 0 && ::connect(target, a->ai_addr, a->ai_addrlen) != 0) closeFd(target);
  }
  ::freeaddrinfo(found);
  if (target < 0) {
    sendAll(fd, failure);
    return;
  }
  // After the success reply, bytes flow both ways until both directions end. fd itself is closed
  // by ThreadedServer once serve returns.
  sendAll(fd, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10));
  relayUntilDone(fd, target);
  ::close(target);
}

}  // namespace orvex::engine::test
