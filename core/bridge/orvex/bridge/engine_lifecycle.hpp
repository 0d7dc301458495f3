#pragma once
// The controller's side of starting and stopping the engine: gathering the
// start parameters, restoring the previous run's bindings five seconds after
// a start, opening the report listener, and the logout order.
//
//   orvex::EngineLifecycle lifecycle{host, prefs, sessions, plugin, listener};
//   lifecycle.startProxy();          // after a successful sign-in
//   lifecycle.stopForLogout();       // at sign-out
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "orvex/bridge/linux_s5_proxy_plugin.hpp"
#include "orvex/bridge/port_sessions.hpp"
#include "orvex/bridge/socket_udp_utils.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

// What the start needs from the controller besides the port-session host.
class EngineLifecycleHost : public PortSessionHost {
 public:
  virtual void showLoginPage() = 0;
  // Asks the service for the IP balance; `done` runs when it has answered
  // (successfully or not).
  virtual void refreshBalance(std::function<void()> done) = 0;
  virtual std::int64_t ipBalance() const = 0;
  // "effective_time" of the received configuration; nothing before one.
  virtual std::optional<std::string> effectiveTime() const = 0;
  virtual void setLoggedIn(bool loggedIn) = 0;
  // The engine could not be started: shown as an error, and the start counts
  // as not done so the next sign-in tries again.
  virtual void engineStartFailed(const std::string& message) = 0;
};

struct EngineLifecycleOptions {
  std::chrono::milliseconds restoreDelay{5000};  // from start to restoring bindings
  std::chrono::milliseconds closeDelay{1000};    // from logout to stopping the engine
  std::function<std::optional<std::string>()> findDeviceIp;  // default: getDeviceIP()
  const CryptoUtils* crypto = nullptr;                       // default: CryptoUtils::fromSettings()
};

class EngineLifecycle {
 public:
  EngineLifecycle(EngineLifecycleHost& host, AppPreferences& prefs, PortSessions& sessions,
                  LinuxS5ProxyPlugin& plugin, SocketUDPUtils& listener, EngineLifecycleOptions options = {});
  ~EngineLifecycle();
  EngineLifecycle(const EngineLifecycle&) = delete;
  EngineLifecycle& operator=(const EngineLifecycle&) = delete;

  void startProxy();
  void closeProxy();
  // Sends every bound row of portForwardList to the engine again, strictly one
  // after another, as source `other` without loading indicator.
  void setLastPortsSession(std::function<void()> finished = {});
  // Frees all ports (not awaited), closes the listener, and stops the engine
  // one second later.
  void stopForLogout();

 private:
  void startWithBalance();
  void restoreFrom(std::shared_ptr<std::vector<PortForwardModel>> rows, std::size_t index,
                   std::function<void()> finished);
  GSource* schedule(std::chrono::milliseconds delay, std::function<void()> work);
  void cancel(GSource* timer);

  EngineLifecycleHost& host_;
  AppPreferences& prefs_;
  PortSessions& sessions_;
  LinuxS5ProxyPlugin& plugin_;
  SocketUDPUtils& listener_;
  EngineLifecycleOptions options_;
  std::vector<GSource*> timers_;  // pending, cancelled when this object goes
  GSource* restoreTimer_ = nullptr;
  std::shared_ptr<EngineLifecycle*> alive_;
};

}  // namespace orvex
