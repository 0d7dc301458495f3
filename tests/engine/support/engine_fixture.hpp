#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "fake_service.hpp"
#include "loopback_servers.hpp"

namespace orvex::engine::test {

// The engine library, opened by path the way the client opens it.
struct EngineLibrary {
  using InitFn = void (*)(const char*, const char*, const char*, std::int64_t, std::int64_t, std::int64_t,
                          std::int64_t, const char*, std::int64_t, const char*, std::int64_t, std::int64_t,
                          std::int64_t);
  using ResetFn = void (*)();
  InitFn init = nullptr;
  ResetFn reset = nullptr;
  static EngineLibrary& get();
};

inline constexpr const char* kUser = "alice@example.com";
inline constexpr const char* kPassword = "p4ss w0rd";
inline constexpr const char* kMachineId = "machine-1234";
inline constexpr const char* kLineA = "sn-a";
inline constexpr const char* kLineB = "sn-b";

// Shared per test process: the scripted service, one exit per line and an
// echo target. Installed before the engine first reads its settings.
struct World {
  std::unique_ptr<FakeService> service;
  std::unique_ptr<FakeExit> exitA;
  std::unique_ptr<FakeExit> exitB;
  std::unique_ptr<EchoServer> echo;
  static World& get();
};

struct HttpAnswer {
  int status = 0;
  std::string body;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void startEngine(const std::string& lan = "127.0.0.1");
  void stopEngine();

  HttpAnswer post(const std::string& path, const std::string& form);
  HttpAnswer get(const std::string& pathAndQuery);
  // set_port_session with the client's fields; the descrambled answer.
  nlohmann::json setPortSession(std::uint16_t port, const std::string& sn, const std::string& userOverride = "");
  // A CONNECT through a local port to the echo server; the socket or -1.
  int openRelayed(std::uint16_t port, int* replyCode = nullptr);

  std::string controlHost_ = "127.0.0.1";
  std::uint16_t controlPort_ = 0;
  std::uint16_t reportPort_ = 0;
  bool running_ = false;
};

}  // namespace orvex::engine::test
