/*
 * Listens on a UDP port for reports from the engine and turns them into API history entries.
 * waitUDPMsg binds a non-blocking IPv4 datagram socket and attaches a GLib source. onSocketEvent
 * passes readable events to onSocketData, which reads one datagram and drops it unless the sender
 * is a local interface address. Accepted datagrams are parsed and their elements go to
 * _addApiHistoryItems, which stores them and fires an event. _bindSocket and source_ are the
 * shared state, and onSocketDone releases both before a rebind and on destruction. The
 * local-address list, clock and ping value come from options, and the constructor fills in system
 * defaults when they are not supplied.
 */
#include "orvex/bridge/socket_udp_utils.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "orvex/bridge/api_history_list_event.hpp"
#include "orvex/bridge/engine_report.hpp"
#include "orvex/common/logger.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {
namespace {

// Large enough for the largest possible UDP payload, so one receive reads a whole datagram.
constexpr std::size_t kMaxDatagram = 65536;

std::vector<std::string> interfaceAddresses() {
  std::vector<std::string> addresses;
  for (const auto& entry : listInterfaceAddresses()) {
    // Only addresses of a known family are kept. They are later compared as text with the sender
    // address.
    if (entry.family != InterfaceAddress::Family::kOther) addresses.push_back(entry.address);
  }
  return addresses;
}

std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SocketUDPUtils& SocketUDPUtils::instance() {
  // A function-local static, created on the first call and tied to the shared preferences and
  // event bus.
  static SocketUDPUtils listener(AppPreferences::shared(), EventBus::shared());
  return listener;
}

SocketUDPUtils::SocketUDPUtils(AppPreferences& prefs, EventBus& bus, UdpListenerOptions options)
    : prefs_(prefs), bus_(bus), options_(std::move(options)) {
  if (!options_.localAddresses) options_.localAddresses = interfaceAddresses;
  if (!options_.now) options_.now = systemNow;
  if (!options_.randomPing) options_.randomPing = randomPingValue;
}

SocketUDPUtils::~SocketUDPUtils() {
  if (isListening()) onSocketDone();
}

bool SocketUDPUtils::waitUDPMsg() {
  // Calling this again closes the current socket first, so at most one socket and one source
  // exist.
  if (isListening()) onSocketDone();
  GError* error = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, &error);
  if (socket == nullptr) {
    Logger::line(std::string("----[socket utils]----cannot create socket: ") + error->message);
    g_error_free(error);
    return false;
  }
  GInetAddress* any = g_inet_address_new_any(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(any, options_.port);
  g_object_unref(any);
  // allow_reuse lets the port be bound again soon after a previous socket on it was closed.
  const gboolean bound = g_socket_bind(socket, address, /*allow_reuse=*/TRUE, &error);
  g_object_unref(address);
  if (!bound) {
    Logger::line("----[socket utils]----cannot bind port " + std::to_string(options_.port) + ": " + error->message);
    g_error_free(error);
    g_object_unref(socket);
    return false;
  }
  g_socket_set_broadcast(socket, TRUE);
  // Non-blocking, so a wake-up with nothing to read returns WOULD_BLOCK instead of stalling the
  // main loop.
  g_socket_set_blocking(socket, FALSE);
  _bindSocket = socket;
  source_ = g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP), nullptr);
  // The raw this pointer is the callback data. The destructor calls onSocketDone, which destroys
  // the source before the object goes away.
  g_source_set_callback(source_, G_SOURCE_FUNC(onSocketEvent), this, nullptr);
  // The source attaches to the calling thread's default context, or to the global default context
  // when none is pushed.
  g_source_attach(source_, g_main_context_get_thread_default());
  return true;
}

std::uint16_t SocketUDPUtils::boundPort() const {
  // Returns 0 when not listening. Otherwise it reports the port the socket actually holds, which
  // is the one the system chose when options_.port is 0.
  if (!isListening()) return 0;
  GSocketAddress* local = g_socket_get_local_address(_bindSocket, nullptr);
  if (local == nullptr) return 0;
  const auto port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  return port;
}

void SocketUDPUtils::onSocketDone() {
  if (source_ != nullptr) {
    // Destroy detaches the source from its context, and unref then drops this object's reference.
    g_source_destroy(source_);
    g_source_unref(source_);
    source_ = nullptr;
  }
  if (_bindSocket != nullptr) {
    GError* error = nullptr;
    if (!g_socket_close(_bindSocket, &error)) {
      Logger::line(std::string("----[socket utils]----close failed: ") + error->message);
      g_error_free(error);
    }
    // The socket reference is dropped even if close failed.
    g_object_unref(_bindSocket);
    _bindSocket = nullptr;
  }
  Logger::line("----[socket utils]----socket关闭");
}

gboolean SocketUDPUtils::onSocketEvent(GSocket*, GIOCondition condition, gpointer self) {
  auto* listener = static_cast<SocketUDPUtils*>(self);
  // G_IO_IN is checked first, so when data and an error arrive together only the data is handled
  // on that wake-up. A hang-up alone is only logged.
  if ((condition & G_IO_IN) != 0) {
    listener->onSocketData();
  } else if ((condition & G_IO_ERR) != 0) {
    listener->onSocketError("socket condition G_IO_ERR");
  } else {
    Logger::line("----[socket utils]----socket event " + std::to_string(static_cast<int>(condition)));
  }
  // The source stays attached after errors; only onSocketDone removes it.
  return G_SOURCE_CONTINUE;
}

void SocketUDPUtils::onSocketError(const std::string& error) {
  Logger::line("----[socket utils]----socket出现错误，error=" + error);
}

bool SocketUDPUtils::isLocalSender(GSocketAddress* sender) const {
  if (sender == nullptr || !G_IS_INET_SOCKET_ADDRESS(sender)) return false;
  GInetAddress* address = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(sender));
  gchar* text = g_inet_address_to_string(address);
  const std::string senderText = text != nullptr ? text : "";
  g_free(text);
  // The address list is fetched again for each datagram, so interface changes are picked up.
  // Sender and list must use the same text form.
  const auto local = options_.localAddresses();
  return std::find(local.begin(), local.end(), senderText) != local.end();
}

void SocketUDPUtils::onSocketData() {
  std::array<char, kMaxDatagram> buffer{};
  GSocketAddress* sender = nullptr;
  GError* error = nullptr;
  const gssize received = g_socket_receive_from(_bindSocket, &sender, buffer.data(), buffer.size(), nullptr, &error);
  if (received < 0) {
    // Nothing waiting (a spurious wake-up) is not worth a line.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) onSocketError(error->message);
    g_error_free(error);
    if (sender != nullptr) g_object_unref(sender);
    return;
  }
  const bool local = isLocalSender(sender);
  if (sender != nullptr) g_object_unref(sender);
  // Datagrams from other hosts are dropped without a log line.
  if (!local) return;

  auto report = parseEngineReport(std::string_view(buffer.data(), static_cast<std::size_t>(received)));
  if (!report) return;
  Logger::line("----[socket utils]----jsonDecode: " + report->value.dump());
  // The decoded report is logged even when it has no elements to store.
  if (report->elements.empty()) return;
  _addApiHistoryItems(report->elements);
}

void SocketUDPUtils::_addApiHistoryItems(const std::vector<nlohmann::json>& list) {
  // All elements of one datagram share one received-at time.
  const std::int64_t receivedAt = options_.now();
  std::vector<TodayListModel> entries;
  for (const auto& element : list) {
    if (auto entry = makeApiHistoryEntry(element, receivedAt, options_.randomPing)) {
      entries.push_back(std::move(*entry));
    } else {
      Logger::line("----[socket utils]----report element is not a proxy record; skipped");
    }
  }
  // When every element is rejected, nothing is stored and no event fires.
  if (entries.empty()) return;
  // Stored before the event fires, so listeners reload the new entries.
  prefs_.addApiHistoryList(entries);
  bus_.fire(ApiHistoryListEvent{});
}

}  // namespace orvex
