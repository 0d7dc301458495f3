#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvex::engine::test {

// A TCP server on loopback that runs `serve(fd)` on its own thread for each
// connection. stop() (and the destructor) shut every connection down and
// join every thread, so tests end with no descriptors of their own open.
class ThreadedServer {
 public:
  using Handler = std::function<void(int fd)>;
  // `dualStack` listens on [::] for IPv4 and IPv6 alike, else on 127.0.0.1.
  ThreadedServer(Handler serve, bool dualStack);
  ~ThreadedServer();
  ThreadedServer(const ThreadedServer&) = delete;
  ThreadedServer& operator=(const ThreadedServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::size_t accepted() const { return accepted_.load(); }
  void stop();

 private:
  void acceptLoop();
  Handler serve_;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread acceptThread_;
  std::mutex mutex_;
  std::map<int, std::thread> connections_;
  std::vector<std::thread> finished_;
  std::atomic<std::size_t> accepted_{0};
  bool stopped_ = false;
};

// Echoes every byte; when the client half-closes, sends what is left and
// half-closes too.
class EchoServer {
 public:
  EchoServer();
  std::uint16_t port() const { return server_.port(); }

 private:
  ThreadedServer server_;
};

// A SOCKS5 exit like the service's: RFC 1929 user/password only, then
// CONNECT to loopback targets. Its behaviour can be switched to the faults
// an engine must survive.
class FakeExit {
 public:
  enum class Mode { Normal, RejectCredential, VanishAfterGreeting, RefuseTarget, Silent };
  FakeExit(std::string user, std::string password);
  std::uint16_t port() const { return server_.port(); }
  void setMode(Mode mode) { mode_ = mode; }
  void setCredential(std::string user, std::string password);
  // Connections that authenticated with the given user.
  std::size_t sessionsFor(const std::string& user) const;
  std::size_t accepted() const { return server_.accepted(); }
  void stop() { server_.stop(); }

 private:
  void serve(int fd);
  std::atomic<Mode> mode_{Mode::Normal};
  mutable std::mutex mutex_;
  std::string user_;
  std::string password_;
  std::map<std::string, std::size_t> sessions_;
  ThreadedServer server_;
};

// Moves bytes both ways between two sockets until both directions ended;
// passes half-closes on.
void relayUntilDone(int a, int b);

}  // namespace orvex::engine::test
