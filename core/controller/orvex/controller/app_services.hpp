#pragma once
// Everything HomePageController depends on, handed in at construction so a
// test can build a controller from fakes and the application from the real
// services (InitialBinding). Pointers that are left empty get the process's
// defaults where one exists (see HomePageController's constructor).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvex/bridge/engine_lifecycle.hpp"
#include "orvex/bridge/event_bus.hpp"
#include "orvex/bridge/linux_s5_proxy_plugin.hpp"
#include "orvex/bridge/port_sessions.hpp"
#include "orvex/bridge/socket_udp_utils.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/common/user_feedback.hpp"
#include "orvex/controller/network_monitor.hpp"
#include "orvex/controller/platform_services.hpp"
#include "orvex/controller/scheduler.hpp"
#include "orvex/http/http_request.hpp"
#include "orvex/http/request_repository.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

struct AppServices {
  AppPreferences* preferences = nullptr;                  // required
  std::shared_ptr<const RequestRepository> request;      // required
  std::shared_ptr<const HttpRequest> engineHttp;         // required: transport to the engine's control API
  std::shared_ptr<UserFeedback> feedback;                // default: shows nothing
  std::shared_ptr<UrlOpener> urlOpener;                  // default: the desktop's browser
  std::shared_ptr<NetworkMonitor> networkMonitor;        // default: GIO's monitor
  std::shared_ptr<Scheduler> scheduler;                  // default: main loop and system clock
  std::shared_ptr<LaunchAtLogin> launchAtLogin;          // default: kept in memory
  LinuxS5ProxyPlugin* enginePlugin = nullptr;            // default: the process's plugin
  SocketUDPUtils* udpListener = nullptr;                 // default: the process's listener
  EventBus* eventBus = nullptr;                          // default: the process's bus
  const CryptoUtils* crypto = nullptr;                   // default: the deployment's keys
  // The LAN address; default getDeviceIP().
  std::function<std::optional<std::string>()> findDeviceIp;
  // A list row's ping text, uniform 30..98; default: a random engine.
  std::function<int()> randomPing;
  // Display text of a translation key; default tr().
  std::function<std::string(const std::string&)> translate;
  // Port of the engine's control API on the LAN address.
  std::int64_t engineApiPort = LinuxS5ProxyPlugin::kApiPort;
  // Delays of the engine start and stop (tests shorten them).
  EngineLifecycleOptions engineOptions;
};

}  // namespace orvex
