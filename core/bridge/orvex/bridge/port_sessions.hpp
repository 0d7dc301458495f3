#pragma once
// Binding proxy lines to local ports and freeing ports through the engine's
// control API, keeping the port table and the controller's lists in step.
//
//   orvex::PortSessions sessions{host, prefs, http};
//   sessions.setPortSession("30001", orvex::SetPortType::fromProxyList,
//                           {.lineModel = line}, /*isLoading=*/true,
//                           [](bool bound) { ... });
//
// Requests go to "http://" + deviceIp + ":10234" as form POSTs with the
// common headers; answers are handled on the main loop in arrival order.
// Destroying the object drops the answers still in flight.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvex/bridge/port_session_host.hpp"
#include "orvex/bridge/port_table.hpp"
#include "orvex/bridge/set_port_request.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/http/http_request.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

struct PortSessionOptions {
  std::int64_t apiPort = 10234;
  std::function<std::int64_t()> now;                          // seconds since 1970; default: system clock
  std::function<std::optional<std::string>()> findDeviceIp;   // default: getDeviceIP()
  const CryptoUtils* crypto = nullptr;                        // default: CryptoUtils::fromSettings()
};

class PortSessions {
 public:
  using Completion = std::function<void(bool bound)>;

  static constexpr std::int64_t kUsableSeconds = 21600;  // a binding older than this is stale

  PortSessions(PortSessionHost& host, AppPreferences& prefs, std::shared_ptr<const HttpRequest> http,
               PortSessionOptions options = {});
  ~PortSessions();
  PortSessions(const PortSessions&) = delete;
  PortSessions& operator=(const PortSessions&) = delete;

  // Completes with true when the engine answered code 0.
  void setPortSession(const std::string& port, SetPortType source, const SetPortRecords& records,
                      bool isLoading = false, Completion done = {});
  void freePort(const std::string& port);
  void freeAllPort();
  // Frees the ports whose address is no longer among the today-list entries
  // bound less than six hours ago.
  void updatePortForwardListBindIp(const std::vector<TodayListModel>& todayList);
  // One line deviceIp + ":" + port + "\n" per used row of the stored table.
  std::string copyAllText();

  // "http://" + deviceIp + ":" + apiPort, filling deviceIp first when empty.
  std::string engineBaseUrl();
  PortTable& table() { return table_; }

 private:
  void ensureDeviceIp();
  void onSetPortAnswer(const std::string& port, SetPortType source, const SetPortRecords& records,
                       const SetPortRequest& request, bool isLoading, const HttpAnswer& answer, const Completion& done);
  void recordBinding(PortRowType type, const std::string& port, const SetPortRequest& request,
                     const SetPortRecords& records);

  PortSessionHost& host_;
  AppPreferences& prefs_;
  PortTable table_;
  std::shared_ptr<const HttpRequest> http_;
  PortSessionOptions options_;
  // Answers check it before touching this object.
  std::shared_ptr<PortSessions*> alive_;
};

}  // namespace orvex
