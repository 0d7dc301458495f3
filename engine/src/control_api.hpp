#pragma once
#include <memory>
#include <string>
#include <thread>

#include "control_logic.hpp"

namespace httplib {
class Server;
}

namespace orvex::engine {

// The HTTP control API on the LAN address. Runs its own threads; stop()
// returns once the listening socket and every request thread are gone.
class ControlApi {
 public:
  explicit ControlApi(ControlLogic& logic);
  ~ControlApi();
  ControlApi(const ControlApi&) = delete;
  ControlApi& operator=(const ControlApi&) = delete;

  // False (and `error` set) when the address/port cannot be bound.
  bool start(const std::string& address, std::int64_t port, std::string& error);
  void stop();

 private:
  void routes();
  ControlLogic& logic_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace orvex::engine
