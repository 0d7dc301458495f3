/*
 * Creates loopback TCP sockets that nothing services: a listener bound to a kernel-chosen port
 * that never calls accept, optionally with its backlog taken by its own connection, and a port
 * number with nothing bound. port_ is set only after every step succeeds, so ok() is false on any
 * failure.
 */
#include "silent_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace orvex::testing {
namespace {

sockaddr_in loopback(unsigned port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

unsigned boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  // Reads back the port the kernel assigned to a bind on port 0; returns 0 if that fails.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

}  // namespace

SilentListener::SilentListener(bool fillBacklog) {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return;
  // A small receive window, inherited by the connections it completes, so a
  // large request body stalls quickly.
  const int window = 4096;
  setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &window, sizeof(window));
  sockaddr_in address = loopback(0);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return;
  if (listen(listenFd_, fillBacklog ? 0 : 64) != 0) return;
  const unsigned port = boundPort(listenFd_);
  if (fillBacklog) {
    fillerFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target = loopback(port);
    // This connection takes the backlog's only slot; if it fails port_ stays 0.
    if (fillerFd_ < 0 || connect(fillerFd_, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) return;
  }
  port_ = port;
}

SilentListener::~SilentListener() {
  if (fillerFd_ >= 0) close(fillerFd_);
  if (listenFd_ >= 0) close(listenFd_);
}

std::string SilentListener::url(const char* scheme) const {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
}

unsigned closedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address = loopback(0);
  unsigned port = 0;
  // The port is released by close, so it is free only until something else binds it.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) port = boundPort(fd);
  close(fd);
  return port;
}

}  // namespace orvex::testing
