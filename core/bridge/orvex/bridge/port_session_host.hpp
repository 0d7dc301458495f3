#pragma once
// What port sessions change outside the bridge: the controller's observable
// lists and balance, its list reloads, and the shared feedback overlay. The
// controller implements it; tests use a recording fake.
#include <string>
#include <vector>

#include "orvex/common/user_feedback.hpp"
#include "orvex/records/port_forward_model.hpp"
#include "orvex/records/today_list_model.hpp"

namespace orvex {

class PortSessionHost {
 public:
  virtual ~PortSessionHost() = default;

  // portForwardList
  virtual std::vector<PortForwardModel> portForwardList() const = 0;
  virtual void setPortForwardList(std::vector<PortForwardModel> rows) = 0;
  // Position 0 of todayList (the stored list is updated by the caller).
  virtual void insertTodayRecordAtFront(const TodayListModel& record) = 0;
  // ipBalance lowered by one at once, then the service's value requested.
  virtual void lowerBalanceAndRefresh() = 0;
  // The proxy list again with the current proxy-list filter.
  virtual void reloadProxyList() = 0;
  // The today list again from the service.
  virtual void reloadTodayList() = 0;
  // deviceIp, the LAN address the engine's control API listens on.
  virtual std::string deviceIp() const = 0;
  virtual void setDeviceIp(const std::string& address) = 0;
  virtual UserFeedback& feedback() = 0;
};

}  // namespace orvex
