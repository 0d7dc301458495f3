#pragma once
// Listens for the engine's UDP reports of proxies handed out through its
// extraction link, adds them to the stored API history and fires
// ApiHistoryListEvent.
//
//   orvex::SocketUDPUtils::instance().waitUDPMsg();   // at engine start
//   orvex::SocketUDPUtils::instance().onSocketDone(); // at logout
//
// Reports are read on the main context that was current at waitUDPMsg().
// Only datagrams sent from this machine's own addresses are accepted: the
// engine runs here, and anyone else on the network could otherwise write
// into the history. Other senders and malformed datagrams are dropped.
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orvex/bridge/event_bus.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

struct UdpListenerOptions {
  std::uint16_t port = 55555;  // 0: any free port (tests)
  // The addresses a report may come from, in textual form; default: every
  // address of this machine's interfaces, loopback included.
  std::function<std::vector<std::string>()> localAddresses;
  std::function<std::int64_t()> now;  // seconds since 1970; default: the system clock
  std::function<int()> randomPing;    // default: uniform 30..98
};

class SocketUDPUtils {
 public:
  // The process-wide listener on port 55555, the shared store and bus.
  static SocketUDPUtils& instance();

  SocketUDPUtils(AppPreferences& prefs, EventBus& bus, UdpListenerOptions options = {});
  ~SocketUDPUtils();
  SocketUDPUtils(const SocketUDPUtils&) = delete;
  SocketUDPUtils& operator=(const SocketUDPUtils&) = delete;

  // Binds 0.0.0.0:port with address reuse and broadcast and starts reading.
  // A listener that is already bound is closed first. Returns false (and
  // logs why) when the port cannot be bound.
  bool waitUDPMsg();
  // Closes the socket; reports sent afterwards are not received.
  void onSocketDone();

  bool isListening() const { return _bindSocket != nullptr; }
  // The bound port (useful with port 0); 0 when not listening.
  std::uint16_t boundPort() const;

 private:
  static gboolean onSocketEvent(GSocket* socket, GIOCondition condition, gpointer self);
  void onSocketData();
  void onSocketError(const std::string& error);
  bool isLocalSender(GSocketAddress* sender) const;
  void _addApiHistoryItems(const std::vector<nlohmann::json>& list);

  AppPreferences& prefs_;
  EventBus& bus_;
  UdpListenerOptions options_;
  GSocket* _bindSocket = nullptr;
  GSource* source_ = nullptr;
};

}  // namespace orvex
