/*
 * Sends binding, single-free and free-all requests to the engine's control API, and from the
 * answers updates the stored port table and the host's lists. Each request captures a weak
 * reference to alive_, so an answer that arrives after this object is destroyed returns without
 * touching it. setPortSession builds the form with buildSetPortRequest. onSetPortAnswer decodes
 * the scrambled answer, branches on the source to update history, balance and table, and then
 * calls done. updatePortForwardListBindIp clears stale rows locally at once and asks the engine to
 * free each of those ports.
 */
#include "orvex/bridge/port_sessions.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "orvex/common/logger.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {
namespace {

std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Strips only spaces, tabs, CR and LF from both ends, so "  ab \n" becomes "ab"; text that is all
// white space gives "".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The engine's scrambled JSON object; nothing when it is not one.
std::optional<nlohmann::json> readEngineAnswer(const std::string& body, const CryptoUtils& crypto) {
  // The body is trimmed before decryption; a failed decryption, unparseable JSON or a value that
  // is not an object all give nothing.
  auto plain = crypto.decryptPayload(trimmed(body));
  if (!plain) return std::nullopt;
  auto value = nlohmann::json::parse(*plain, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// The whole text must be a decimal integer: "120" gives 120, while "12a" or an empty text give
// nothing.
std::optional<std::int64_t> parseSeconds(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Only an integer 0 counts; a string "0", a float 0.0 or a missing code do not.
bool isCodeZero(const nlohmann::json& answer) {
  auto code = answer.find("code");
  return code != answer.end() && code->is_number_integer() && code->get<std::int64_t>() == 0;
}

// A missing or null msg gives ""; a value that is not a string is shown as its JSON text, so 42
// becomes "42".
std::string messageOf(const nlohmann::json& answer) {
  auto msg = answer.find("msg");
  if (msg == answer.end() || msg->is_null()) return "";
  return msg->is_string() ? msg->get<std::string>() : msg->dump();
}

}  // namespace

PortSessions::PortSessions(PortSessionHost& host, AppPreferences& prefs, std::shared_ptr<const HttpRequest> http,
                           PortSessionOptions options)
    : host_(host), prefs_(prefs), table_(prefs), http_(std::move(http)), options_(std::move(options)),
      alive_(std::make_shared<PortSessions*>(this)) {
  // The defaults are filled in here so later calls can use now, findDeviceIp and crypto without
  // checking them.
  if (!options_.now) options_.now = systemNow;
  if (!options_.findDeviceIp) options_.findDeviceIp = [] { return getDeviceIP(); };
  if (options_.crypto == nullptr) options_.crypto = &CryptoUtils::fromSettings();
}

PortSessions::~PortSessions() = default;

void PortSessions::ensureDeviceIp() {
  // Looks the address up only while deviceIp is empty; a failed lookup stores "", so the next call
  // tries again.
  if (host_.deviceIp().empty()) host_.setDeviceIp(options_.findDeviceIp().value_or(""));
}

std::string PortSessions::engineBaseUrl() {
  ensureDeviceIp();
  return "http://" + host_.deviceIp() + ":" + std::to_string(options_.apiPort);
}

void PortSessions::setPortSession(const std::string& port, SetPortType source, const SetPortRecords& records,
                                  bool isLoading, Completion done) {
  const std::string baseUrl = engineBaseUrl();
  std::string userName;
  if (auto login = prefs_.getLoginModel(); login && login->info) userName = login->info->username;
  // Shared so that the success callback keeps the sent fields (line and server) until the answer
  // arrives.
  auto request = std::make_shared<SetPortRequest>(
      buildSetPortRequest(port, records, userName, prefs_.getUUID(), *options_.crypto));
  if (isLoading) host_.feedback().showLoading();

  std::weak_ptr<PortSessions*> alive = alive_;
  http_->request(
      "/api/set_port_session", request->params, baseUrl,
      [alive, isLoading, done](int, const std::string& message) {
        auto self = alive.lock();
        if (!self) return;
        if (isLoading) (*self)->host_.feedback().dismissLoading();
        (*self)->host_.feedback().showToast(ToastKind::Error, message);
        if (done) done(false);
      },
      [alive, port, source, records, request, isLoading, done](const HttpAnswer& answer) {
        auto self = alive.lock();
        if (!self) return;
        (*self)->onSetPortAnswer(port, source, records, *request, isLoading, answer, done);
      });
}

void PortSessions::onSetPortAnswer(const std::string& port, SetPortType source, const SetPortRecords& records,
                                   const SetPortRequest& request, bool isLoading, const HttpAnswer& answer,
                                   const Completion& done) {
  // The loading indicator is dismissed before the answer is read, whatever the outcome.
  if (isLoading) host_.feedback().dismissLoading();
  auto value = readEngineAnswer(answer.text, *options_.crypto);
  if (!value) {
    // An unreadable answer is only logged, with no toast, and completes as not bound.
    Logger::line("[port session] engine answer to set_port_session for port " + port + " is not readable");
    if (done) done(false);
    return;
  }
  if (!isCodeZero(*value)) {
    // A nonzero code is shown as a toast only for calls with a loading indicator.
    if (isLoading) host_.feedback().showToast(ToastKind::Info, messageOf(*value));
    if (done) done(false);
    return;
  }
  switch (source) {
    case SetPortType::fromProxyList: {
      if (isLoading) {
        host_.feedback().showToast(ToastKind::Success, tr("Extract Ip Success"));
        host_.reloadProxyList();
      }
      // The history record takes the chosen line's fields; its server is the value actually sent,
      // and its bindTime is the current seconds as text.
      TodayListModel record;
      if (request.line) {
        record.sn = request.line->sn;
        record.country = request.line->country;
        record.state = request.line->state;
        record.city = request.line->city;
        record.postal = request.line->postal;
        record.ip = request.line->ip;
      }
      record.server = request.sentServer;
      record.bindTime = std::to_string(options_.now());
      record.status = "Online";
      record.usable = true;
      prefs_.addTodayList(record);
      host_.insertTodayRecordAtFront(record);
      // Once the request has finished: the balance first, then the table.
      host_.lowerBalanceAndRefresh();
      recordBinding(PortRowType::proxyList, port, request, records);
      break;
    }
    // These sources add no history record and leave the balance alone; they reload the today list
    // and record the row under their own type.
    case SetPortType::fromTodayList:
    case SetPortType::fromFavoriteList:
      if (isLoading) host_.feedback().showToast(ToastKind::Success, tr("Extract Ip Success"));
      host_.reloadTodayList();
      recordBinding(source == SetPortType::fromTodayList ? PortRowType::todayList : PortRowType::favoriteList, port,
                    request, records);
      break;
    // Used when restoring bindings: no table row and no list changes, only done(true).
    case SetPortType::other:
      break;
  }
  if (done) done(true);
}

void PortSessions::recordBinding(PortRowType type, const std::string& port, const SetPortRequest& request,
                                 const SetPortRecords& records) {
  PortBinding binding;
  binding.type = type;
  binding.port = port;
  // Without a chosen line the address and city are recorded as empty strings.
  binding.bindIP = request.line ? request.line->ip : std::string();
  binding.city = request.line ? request.line->city : std::string();
  binding.lineModel = records.lineModel;
  binding.todayListModel = records.todayListModel;
  binding.favoriteListModel = records.favoriteListModel;
  host_.setPortForwardList(table_.updatePortForwardList(binding));
}

// The loading indicator is always shown, and the table row is cleared only after the engine has
// answered.
void PortSessions::freePort(const std::string& port) {
  const std::string baseUrl = engineBaseUrl();
  host_.feedback().showLoading();
  std::weak_ptr<PortSessions*> alive = alive_;
  http_->request(
      "/api/del_port_session", FormParams{{"port", port}}, baseUrl,
      [alive](int, const std::string& message) {
        auto self = alive.lock();
        if (!self) return;
        (*self)->host_.feedback().dismissLoading();
        (*self)->host_.feedback().showToast(ToastKind::Error, message);
      },
      [alive, port](const HttpAnswer& answer) {
        auto self = alive.lock();
        if (!self) return;
        PortSessions& sessions = **self;
        sessions.host_.feedback().dismissLoading();
        PortBinding clear;
        clear.port = port;
        // Clears just this port (type free, port only); its result is not used because
        // updateSetPort reloads the stored table and also drops free rows outside the current
        // range.
        sessions.table_.updatePortForwardList(clear);
        sessions.host_.setPortForwardList(sessions.table_.updateSetPort());
        Logger::line("-----------------freePort success--------------" + answer.text);
      });
}

void PortSessions::freeAllPort() {
  const std::string baseUrl = engineBaseUrl();
  host_.feedback().showLoading();
  std::weak_ptr<PortSessions*> alive = alive_;
  // A failed request leaves the stored table unchanged; all rows are freed only after a success.
  http_->request(
      "/api/freed_proxy_port", FormParams{}, baseUrl,
      [alive](int, const std::string& message) {
        auto self = alive.lock();
        if (!self) return;
        (*self)->host_.feedback().dismissLoading();
        (*self)->host_.feedback().showToast(ToastKind::Error, message);
        Logger::line("-----------------freeAllPort fail--------------" + message);
      },
      [alive](const HttpAnswer& answer) {
        auto self = alive.lock();
        if (!self) return;
        PortSessions& sessions = **self;
        sessions.host_.feedback().dismissLoading();
        sessions.table_.freePortForwardList();
        sessions.host_.setPortForwardList(sessions.table_.updateSetPort());
        Logger::line("-----------------freeAllPort success--------------" + answer.text);
      });
}

void PortSessions::updatePortForwardListBindIp(const std::vector<TodayListModel>& todayList) {
  const std::int64_t now = options_.now();
  std::vector<std::string> recentAddresses;
  for (const auto& entry : todayList) {
    // An entry is recent when its bindTime parses and is under 21600 seconds old: with now 100000,
    // a binding at 80000 (20000 s) stays and one at 70000 (30000 s) is stale. An unparseable
    // bindTime never counts as recent.
    auto boundAt = parseSeconds(entry.bindTime);
    if (boundAt && now - *boundAt < kUsableSeconds) recentAddresses.push_back(entry.ip);
  }
  auto rows = host_.portForwardList();
  for (auto& row : rows) {
    if (!row.isUsed()) continue;
    if (std::find(recentAddresses.begin(), recentAddresses.end(), *row.bindIP) != recentAddresses.end()) continue;
    row.bindIP = "";
    row.city = "";
    // Each stale row sends its own free request, so several stale rows mean several loading
    // indicators and answers.
    freePort(row.port);
  }
  // The host list and stored table are updated at once, before the engine answers the free
  // requests.
  host_.setPortForwardList(rows);
  table_.save(rows);
}

std::string PortSessions::copyAllText() {
  ensureDeviceIp();
  std::string text;
  for (const auto& row : table_.getPortForwardList()) {
    if (row.isUsed()) text += host_.deviceIp() + ":" + row.port + "\n";
  }
  return text;
}

}  // namespace orvex
