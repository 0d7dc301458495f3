/*
 * Runs the engine's start and stop calls on detached worker threads and posts each reply back to
 * the UI context that made the request. instance creates one plugin on first use with the library
 * path from the deployment settings. startProxy records its arguments on the plugin's fields and
 * gives the worker its own copy. Each worker looks up its entry point by path on every call.
 */
#include "orvex/bridge/linux_s5_proxy_plugin.hpp"

#include <exception>
#include <system_error>
#include <thread>
#include <variant>

#include "orvex/bridge/engine_library.hpp"
#include "orvex/bridge/ui_dispatch.hpp"
#include "orvex/common/deployment_settings.hpp"
#include "orvex/common/logger.hpp"

namespace orvex {

std::unique_ptr<LinuxS5ProxyPlugin> LinuxS5ProxyPlugin::_instance;

LinuxS5ProxyPlugin& LinuxS5ProxyPlugin::instance() {
  if (!_instance) _instance = std::make_unique<LinuxS5ProxyPlugin>(DeploymentSettings::current().engineLibraryPath);
  return *_instance;
}

LinuxS5ProxyPlugin::LinuxS5ProxyPlugin(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

// The API and UDP ports come from the class constants, never from the arguments.
void LinuxS5ProxyPlugin::startProxy(const StartProxyArgs& args, ReplyHandler onReply) {
  username = args.username;
  password = args.password;
  uuid = args.uuid;
  innerIp = args.innerIp;
  startPort = args.startPort;
  portNum = args.portNum;
  apiPort = kApiPort;
  effectiveTime = args.effectiveTime;
  userBalanceIpT = args.userBalanceIpT;
  udpPort = kUdpPort;
  InitParams params{libraryPath_, args.username,  args.password,  args.uuid,         args.innerIp,
                    args.startPort, args.portNum, kApiPort,       args.effectiveTime, args.userBalanceIpT,
                    kUdpPort};
  // The parameters are copied into the lambda, so the worker owns every string it passes to the
  // engine.
  launch("start", [params] { return _runInitAsyncTask(params); }, std::move(onReply));
}

void LinuxS5ProxyPlugin::closeProxy(ReplyHandler onReply) {
  launch("stop", [path = libraryPath_] { return _runCloseAsyncTask(path); }, std::move(onReply));
}

// The seventh, tenth and eleventh arguments are fixed at 0, "" and 0. Success is reported once the
// call returns, since it gives no result.
EngineReply LinuxS5ProxyPlugin::_runInitAsyncTask(const InitParams& params) {
  auto found = findInitS5Config(params.libraryPath);
  if (auto* failure = std::get_if<EngineLookupFailure>(&found)) return {false, failure->message};
  // The engine keeps these pointers only for the duration of the call; the
  // strings live in this worker's copy until it returns.
  std::get<InitS5ConfigFunction>(found)(params.username.c_str(), params.password.c_str(), params.uuid.c_str(),
                                        params.startPort, params.portNum, params.apiPort, 0,
                                        params.innerIp.c_str(), params.udpPort, "", 0, params.userBalanceIpT,
                                        params.effectiveTime);
  return {true, "initComplete"};
}

// The library is opened again by path; it is never closed, so this reaches the instance the start
// used.
EngineReply LinuxS5ProxyPlugin::_runCloseAsyncTask(const std::string& libraryPath) {
  auto found = findResetS5Config(libraryPath);
  if (auto* failure = std::get_if<EngineLookupFailure>(&found)) return {false, failure->message};
  std::get<ResetS5ConfigFunction>(found)();
  return {true, "closeComplete"};
}

// The UI context is captured on the calling thread, so the logging and onReply run there.
// Exceptions from the task become failed replies, and a worker that cannot be created reports
// through the same path.
void LinuxS5ProxyPlugin::launch(const char* what, std::function<EngineReply()> task, ReplyHandler onReply) {
  UiContext ui = UiContext::current();
  auto deliver = [ui, onReply = std::move(onReply)](EngineReply reply) {
    ui.post([onReply, reply = std::move(reply)] {
      if (reply.ok) {
        Logger::line("-------------message==" + reply.message + "------------closeIsolate!!!-------------");
      } else {
        Logger::line("[engine] " + reply.message);
      }
      if (onReply) onReply(reply);
    });
  };
  try {
    // Detached: a start whose InitS5Config never returns keeps its worker
    // until the process ends; every other worker ends right after replying.
    std::thread([task = std::move(task), deliver]() {
      EngineReply reply;
      try {
        reply = task();
      } catch (const std::exception& e) {
        reply = {false, std::string("engine call failed: ") + e.what()};
      } catch (...) {
        reply = {false, "engine call failed"};
      }
      deliver(std::move(reply));
    }).detach();
  } catch (const std::system_error& e) {
    deliver({false, std::string("cannot start the engine ") + what + " worker: " + e.what()});
  }
}

}  // namespace orvex
