#pragma once
// Starts and stops the engine library on background workers.
//
//   orvex::LinuxS5ProxyPlugin::instance().startProxy(
//       {.effectiveTime = 0, .innerIp = "10.0.0.2", .password = "...", .portNum = 50,
//        .startPort = 30000, .userBalanceIpT = 12, .username = "ann", .uuid = "..."},
//       [](const orvex::EngineReply& reply) { if (!reply.ok) showError(reply.message); });
//
// startProxy/closeProxy return as soon as their worker runs; the worker opens
// the library (which then stays loaded), calls InitS5Config or ResetS5Config
// with copies of the parameters, and replies "initComplete"/"closeComplete".
// Replies are handled on the caller's thread-default main context: logged,
// then handed to the optional reply handler. A library that cannot be opened
// or lacks the entry point replies with ok == false and the reason, so the
// caller can show it and treat the engine as not started.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvex {

// The named arguments of a start.
struct StartProxyArgs {
  std::int64_t effectiveTime = 0;
  std::string innerIp;
  std::string password;  // in clear; copied into the worker only
  std::int64_t portNum = 0;
  std::int64_t startPort = 0;
  std::int64_t userBalanceIpT = 0;
  std::string username;
  std::string uuid;
};

struct EngineReply {
  bool ok = false;
  std::string message;  // "initComplete" / "closeComplete", or why the call failed
};

class LinuxS5ProxyPlugin {
 public:
  using ReplyHandler = std::function<void(const EngineReply&)>;

  static constexpr std::int64_t kApiPort = 10234;
  static constexpr std::int64_t kUdpPort = 55555;

  // The one plugin of the process, on the deployment's engine library path.
  static LinuxS5ProxyPlugin& instance();

  // A plugin on another library path (tests, alternative installs).
  explicit LinuxS5ProxyPlugin(std::string libraryPath);

  void startProxy(const StartProxyArgs& args, ReplyHandler onReply = {});
  void closeProxy(ReplyHandler onReply = {});

  const std::string& libraryPath() const { return libraryPath_; }

  // The start parameters, unset until the first start.
  std::optional<std::string> username, password, uuid, innerIp;
  std::optional<std::int64_t> startPort, portNum, apiPort, effectiveTime, userBalanceIpT, udpPort;

 private:
  // What a worker needs, copied into it.
  struct InitParams {
    std::string libraryPath, username, password, uuid, innerIp;
    std::int64_t startPort, portNum, apiPort, effectiveTime, userBalanceIpT, udpPort;
  };

  static EngineReply _runInitAsyncTask(const InitParams& params);
  static EngineReply _runCloseAsyncTask(const std::string& libraryPath);
  // Runs `task` on a new worker and routes its reply to the UI thread.
  void launch(const char* what, std::function<EngineReply()> task, ReplyHandler onReply);

  static std::unique_ptr<LinuxS5ProxyPlugin> _instance;
  std::string libraryPath_;
};

}  // namespace orvex
