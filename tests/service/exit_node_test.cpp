// Exit nodes: a real SOCKS5 handshake against the running service, relayed to a loopback echo server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "service_fixture.hpp"

namespace orvex::service::test {
namespace {

// Accepts connections on a loopback port and echoes what it reads.
class EchoServer {
 public:
  // sin_port is left at zero by the value-initialised address, so the kernel picks a free loopback
  // port, which getsockname then reads back.
  EchoServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Serves one client at a time and echoes until that client closes. A failing accept ends the
    // thread.
    thread_ = std::thread([this] {
      while (true) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(client, buffer, sizeof buffer)) > 0) {
          if (::write(client, buffer, static_cast<std::size_t>(got)) != got) break;
        }
        ::close(client);
      }
    });
  }
  // Shutting down and closing the listening socket makes the worker's accept fail, so its loop
  // returns and join can finish.
  ~EchoServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A blocking SOCKS5 client with a receive time-out, speaking byte by byte as the RFCs write it.
class Socks5Client {
 public:
  // The 5-second receive time-out makes reads from a silent server end with a short result instead
  // of blocking the test.
  explicit Socks5Client(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Socks5Client() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(const std::string& data) { ASSERT_EQ(::write(fd_, data.data(), data.size()), static_cast<ssize_t>(data.size())); }
  // Exactly n bytes, or fewer when the peer closed.
  std::string receive(std::size_t n) {
    std::string out;
    char buffer[256];
    // Each read asks only for the bytes still missing, so nothing past n is consumed. A read of 0
    // (closed) or -1 (time-out) ends the loop early.
    while (out.size() < n) {
      const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, n - out.size()));
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
  }
  // Offers user/password, authenticates; the RFC 1929 status byte (or -1).
  int authenticate(const std::string& user, const std::string& pass) {
    // Greeting: version 5, one method offered, method 2 (username/password).
    send(std::string{5, 1, 2});
    // The server must pick method 2 with version 5; anything else is reported as -1.
    if (receive(2) != std::string{5, 2}) return -1;
    // Subnegotiation version 1, then a one-byte length and the user, then a one-byte length and
    // the password.
    std::string auth{1, static_cast<char>(user.size())};
    auth += user;
    auth.push_back(static_cast<char>(pass.size()));
    auth += pass;
    send(auth);
    const std::string status = receive(2);
    // Status 0 means success; a reply whose first byte is not 1 counts as -1.
    return status.size() == 2 && status[0] == 1 ? static_cast<unsigned char>(status[1]) : -1;
  }
  // CONNECT to 127.0.0.1:port; the reply code (or -1).
  int connectTo(int port) {
    send(std::string{5, 1, 0, 1, 127, 0, 0, 1, static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)});
    // An IPv4 reply is 10 bytes: four header bytes, four address bytes and two port bytes. Byte 1
    // is the reply code.
    const std::string reply = receive(10);
    return reply.size() == 10 ? static_cast<unsigned char>(reply[1]) : -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class ExitNodes : public ServiceFixture {
 protected:
  struct Binding {
    int port = 0;
    std::string user, pass;
  };
  static Binding bindSomeLine() {
    const SignedIn who = newAccount(3);
    const auto line = someLines(who, {{"num", "1"}})[0];
    const Answer bound = bind(who, line["sn"], 0);
    EXPECT_EQ(bound.code(), 0) << bound.body;
    const std::string server = bound.data()["server"];
    return {std::stoi(server.substr(server.rfind(':') + 1)), bound.data()["proxy_user"], bound.data()["proxy_pass"]};
  }
};

TEST_F(ExitNodes, GoodCredentialRelaysToTheDestination) {
  EchoServer echo;
  const Binding binding = bindSomeLine();
  Socks5Client client(binding.port);
  ASSERT_TRUE(client.connected());
  ASSERT_EQ(client.authenticate(binding.user, binding.pass), 0);
  ASSERT_EQ(client.connectTo(echo.port()), 0);
  client.send("ping through the exit");
  // 21 is the length of "ping through the exit", so the whole echo is awaited.
  EXPECT_EQ(client.receive(21), "ping through the exit");
}

TEST_F(ExitNodes, DomainDestinationsResolve) {
  EchoServer echo;
  const Binding binding = bindSomeLine();
  Socks5Client client(binding.port);
  ASSERT_EQ(client.authenticate(binding.user, binding.pass), 0);
  // ATYP 3 is a domain name, followed by its length, 9 for "localhost", then the name and the port
  // in two bytes.
  std::string request{5, 1, 0, 3, 9};
  request += "localhost";
  request += std::string{static_cast<char>(echo.port() >> 8), static_cast<char>(echo.port() & 0xFF)};
  client.send(request);
  const std::string reply = client.receive(10);
  ASSERT_EQ(reply.size(), 10u);
  EXPECT_EQ(reply[1], 0);
  client.send("x");
  EXPECT_EQ(client.receive(1), "x");
}

TEST_F(ExitNodes, BadCredentialsAreRefusedAndTheConnectionClosed) {
  const Binding binding = bindSomeLine();
  const auto ports = app().exitPorts();
  // Picks an exit port other than the bound one, so a valid credential can be tried on the wrong
  // node.
  const int otherNode = ports[0] == binding.port ? ports[1] : ports[0];
  struct Case {
    const char* name;
    int port;
    std::string user, pass;
  };
  const std::vector<Case> cases = {
      {"wrong secret", binding.port, binding.user, binding.pass + "x"},
      {"unknown user", binding.port, "u000000000000000000000000", binding.pass},
      {"account password style guess", binding.port, binding.user, "secret-1"},
      {"empty", binding.port, "", ""},
      {"credential of another node", otherNode, binding.user, binding.pass},
  };
  for (const auto& c : cases) {
    Socks5Client client(c.port);
    ASSERT_TRUE(client.connected()) << c.name;
    // Each case must get status 1 (failure), after which reading one more byte must return
    // nothing.
    EXPECT_EQ(client.authenticate(c.user, c.pass), 1) << c.name;
    EXPECT_EQ(client.receive(1), "") << c.name << ": connection must be closed";
  }
}

TEST_F(ExitNodes, OnlyUsernamePasswordIsOfferedAndFailuresMapToReplies) {
  {
    Socks5Client client(app().exitPorts()[0]);
    // Offers only method 0, "no authentication", which the service does not accept.
    client.send(std::string{5, 1, 0});  // "no authentication" only
    // 0xFF is the SOCKS5 "no acceptable methods" answer.
    EXPECT_EQ(client.receive(2), (std::string{5, static_cast<char>(0xFF)}));
  }
  int closedPort = 0;
  {
    // The probe's port is released when it is destroyed, leaving a loopback port with no listener
    // to connect to.
    EchoServer probe;  // a port that is free once the probe is gone
    closedPort = probe.port();
  }
  const Binding binding = bindSomeLine();
  Socks5Client client(binding.port);
  ASSERT_EQ(client.authenticate(binding.user, binding.pass), 0);
  // Reply code 5 is SOCKS5 "connection refused".
  EXPECT_EQ(client.connectTo(closedPort), 5);  // connection refused
}

}  // namespace
}  // namespace orvex::service::test
