#pragma once
#include <string>

namespace orvex::testing {

// A TCP listener on 127.0.0.1 that never accepts, so the kernel completes
// connections into the backlog and nobody ever reads or answers: a client's
// request sits unanswered, its TLS handshake never completes, and a large
// body stops once the socket buffers are full.
//
// With `fillBacklog`, the listener's backlog is 0 and is filled by one
// connection of its own, so a further connection attempt gets no answer to
// its SYN and stays in the TCP connect.
class SilentListener {
 public:
  explicit SilentListener(bool fillBacklog = false);
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  bool ok() const { return port_ != 0; }
  unsigned port() const { return port_; }
  std::string url(const char* scheme) const;

 private:
  int listenFd_ = -1;
  int fillerFd_ = -1;
  unsigned port_ = 0;
};

// A loopback port with nobody listening (bound, then closed at once).
unsigned closedLoopbackPort();

}  // namespace orvex::testing
