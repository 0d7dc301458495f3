/*
 * Starts and stops the proxy engine for the signed-in user and then restores the saved port
 * bindings. startProxy checks the login and refreshes the balance. startWithBalance then gathers
 * credentials, the device IP and the port range, hands them to the plugin, and arms a timer that
 * replays the used port-forward rows one by one through the port sessions. Callbacks hold a weak
 * pointer taken from alive_, so they do nothing once the object is gone. Timers run on the
 * thread-default main context and are destroyed with the object.
 */
#include "orvex/bridge/engine_lifecycle.hpp"

#include <algorithm>
#include <charconv>

#include "orvex/common/logger.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {
namespace {

// Accepts only a whole decimal string in int64 range: "50" gives 50, while "", " 50", "50x" or an
// overflow give nullopt.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// Fills in missing options: the device IP finder falls back to getDeviceIP and the crypto to the
// settings-based instance. alive_ is the only strong owner of the pointer to this.
EngineLifecycle::EngineLifecycle(EngineLifecycleHost& host, AppPreferences& prefs, PortSessions& sessions,
                                 LinuxS5ProxyPlugin& plugin, SocketUDPUtils& listener, EngineLifecycleOptions options)
    : host_(host), prefs_(prefs), sessions_(sessions), plugin_(plugin), listener_(listener),
      options_(std::move(options)), alive_(std::make_shared<EngineLifecycle*>(this)) {
  if (!options_.findDeviceIp) options_.findDeviceIp = [] { return getDeviceIP(); };
  if (options_.crypto == nullptr) options_.crypto = &CryptoUtils::fromSettings();
}

// Destroying the pending timers keeps their callbacks, which capture this, from ever running after
// destruction.
EngineLifecycle::~EngineLifecycle() {
  for (GSource* timer : timers_) {
    g_source_destroy(timer);
    g_source_unref(timer);
  }
}

// The delay is clamped at zero. The payload belongs to the source and is deleted by its destroy
// notify. timers_ holds one reference until cancel or destruction.
GSource* EngineLifecycle::schedule(std::chrono::milliseconds delay, std::function<void()> work) {
  GSource* timer = g_timeout_source_new(static_cast<guint>(std::max<std::int64_t>(0, delay.count())));
  struct Payload {
    EngineLifecycle* self;
    GSource* timer;
    std::function<void()> work;
  };
  auto* payload = new Payload{this, timer, std::move(work)};
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Payload*>(data);
        // Moved into a local so the work survives cancel releasing the source and its payload.
        auto task = std::move(p->work);
        p->self->cancel(p->timer);  // forget it before running: work may schedule again
        task();
        return G_SOURCE_REMOVE;
      },
      payload, [](gpointer data) { delete static_cast<Payload*>(data); });
  timers_.push_back(timer);
  g_source_attach(timer, g_main_context_get_thread_default());
  return timer;
}

// Timers that are unknown or already fired are ignored, so a second cancel does nothing.
void EngineLifecycle::cancel(GSource* timer) {
  auto found = std::find(timers_.begin(), timers_.end(), timer);
  if (found == timers_.end()) return;
  timers_.erase(found);
  if (restoreTimer_ == timer) restoreTimer_ = nullptr;
  g_source_destroy(timer);
  g_source_unref(timer);
}

// Not signed in: show the login page instead. Otherwise the balance is refreshed first, and the
// engine starts only when that refresh calls back.
void EngineLifecycle::startProxy() {
  if (!prefs_.getIsLogin()) {
    host_.showLoginPage();
    return;
  }
  std::weak_ptr<EngineLifecycle*> alive = alive_;
  host_.refreshBalance([alive] {
    if (auto self = alive.lock()) (*self)->startWithBalance();
  });
}

// Fallbacks: an unparsable begin port gives 30000, port count 50, and a missing effective time "0"
// gives 0. The device IP is found once, cached in the host, and stays empty if none is found.
void EngineLifecycle::startWithBalance() {
  StartProxyArgs args;
  if (auto login = prefs_.getLoginModel(); login && login->info) {
    args.username = login->info->username;
    if (auto clear = options_.crypto->decryptPayload(login->info->pwd)) {
      args.password = *clear;
    } else {
      Logger::line("[engine] stored password cannot be unscrambled; starting with an empty one");
    }
  }
  args.uuid = prefs_.getUUID();
  if (host_.deviceIp().empty()) host_.setDeviceIp(options_.findDeviceIp().value_or(""));
  args.innerIp = host_.deviceIp();
  const PortTable& table = sessions_.table();
  args.startPort = wholeNumber(table.getBeginPort()).value_or(30000);
  args.portNum = wholeNumber(table.getPortNum()).value_or(50);
  args.effectiveTime = wholeNumber(host_.effectiveTime().value_or("0")).value_or(0);
  args.userBalanceIpT = host_.ipBalance();

  std::weak_ptr<EngineLifecycle*> alive = alive_;
  plugin_.startProxy(args, [alive](const EngineReply& reply) {
    if (reply.ok) return;
    auto self = alive.lock();
    if (!self) return;
    // Restoring bindings on an engine that is not there would only fail.
    if ((*self)->restoreTimer_ != nullptr) (*self)->cancel((*self)->restoreTimer_);
    (*self)->host_.engineStartFailed(reply.message);
  });
  // Armed at once without waiting for the engine's reply; a failed reply cancels it through the
  // handler above.
  restoreTimer_ = schedule(options_.restoreDelay, [this] {
    Logger::line("-------------启动时候提取出来上次保存的端口-------------");
    setLastPortsSession();
  });
  // The listener and the logged-in state are set right away, before the engine's asynchronous
  // reply arrives.
  listener_.waitUDPMsg();
  host_.setLoggedIn(true);
}

void EngineLifecycle::closeProxy() { plugin_.closeProxy(); }

// Only rows marked used are copied into a shared vector, so the asynchronous callbacks still have
// them after this returns.
void EngineLifecycle::setLastPortsSession(std::function<void()> finished) {
  auto rows = std::make_shared<std::vector<PortForwardModel>>();
  for (const auto& row : host_.portForwardList()) {
    if (row.isUsed()) rows->push_back(row);
  }
  restoreFrom(std::move(rows), 0, std::move(finished));
}

void EngineLifecycle::restoreFrom(std::shared_ptr<std::vector<PortForwardModel>> rows, std::size_t index,
                                  std::function<void()> finished) {
  // Past the last row, or with no rows, `finished` runs once. If the object is destroyed
  // mid-chain, the chain stops and `finished` never runs.
  if (index >= rows->size()) {
    if (finished) finished();
    return;
  }
  const PortForwardModel& row = (*rows)[index];
  SetPortRecords records{row.favoriteListModel, row.lineModel, row.todayListModel};
  std::weak_ptr<EngineLifecycle*> alive = alive_;
  // The next row goes out only after this one's answer (or failure).
  sessions_.setPortSession(row.port, SetPortType::other, records, /*isLoading=*/false,
                           [alive, rows, index, finished](bool) {
                             if (auto self = alive.lock()) (*self)->restoreFrom(rows, index + 1, finished);
                           });
}

// Ports are freed and the listener stopped first. The engine is closed after closeDelay by a
// timer, which is dropped if the object is destroyed before it fires.
void EngineLifecycle::stopForLogout() {
  sessions_.freeAllPort();
  listener_.onSocketDone();
  schedule(options_.closeDelay, [this] { closeProxy(); });
}

}  // namespace orvex
