#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvex::service {

// The exit nodes: one SOCKS5 server per port, username/password only. A
// connection is accepted when the verifier accepts its credential for that
// node (slot = index of the port), then relayed to the requested destination.
class ExitNodes {
 public:
  using Verifier = std::function<bool(const std::string& user, const std::string& pass, int slot)>;

  ExitNodes(std::string host, std::vector<int> ports, Verifier verifier);
  ~ExitNodes();
  ExitNodes(const ExitNodes&) = delete;
  ExitNodes& operator=(const ExitNodes&) = delete;

  // Binds every port and starts serving; false with *error when a port cannot be bound.
  bool start(std::string* error);
  // The bound ports (the system's choice where 0 was asked for).
  std::vector<int> ports() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvex::service
