#pragma once
// The stored port table: which local port carries which proxy line.
//
//   orvex::PortTable table{orvex::AppPreferences::shared()};
//   controller.portForwardList.set(table.getPortForwardList());
//
// Every operation reads "PortForwardListData", applies one rule, writes the
// whole table back and returns the rows for the caller's portForwardList.
// With no stored table an operation starts from a fresh one (one free row per
// port of "BeginPort"/"PortNum") and stores it. A stored table that cannot be
// read is kept under "PortForwardListData.unreadable" before it is replaced,
// so a hand-edited value is never silently lost.
#include <cstdint>
#include <string>
#include <vector>

#include "orvex/bridge/port_table_rules.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

class PortTable {
 public:
  static constexpr const char* kDefaultBeginPort = "30000";
  static constexpr const char* kDefaultPortNum = "50";
  static constexpr const char* kUnreadableKey = "PortForwardListData.unreadable";

  explicit PortTable(AppPreferences& prefs) : prefs_(prefs) {}

  // The stored texts, or their defaults when absent or empty.
  std::string getBeginPort() const;
  std::string getPortNum() const;
  // The configured range; texts that are not numbers count as the defaults.
  PortRange currentRange() const;

  // A missing table, or a stored text shorter than 3 characters ("[]"), is
  // replaced by a fresh one; otherwise the stored rows, unchanged.
  std::vector<PortForwardModel> getPortForwardList();
  // Drops free rows outside the current range.
  std::vector<PortForwardModel> updateSetPort();
  std::vector<PortForwardModel> freePortForwardList();
  std::vector<PortForwardModel> updatePortForwardList(const PortBinding& binding);
  // Rebuilds for the range begin..end (inclusive), keeping used rows.
  std::vector<PortForwardModel> updateBeginPortAndEndPort(std::int64_t begin, std::int64_t end);

  // Stores rows as they are (the stale-binding check writes its own copy).
  void save(const std::vector<PortForwardModel>& rows);

 private:
  // The stored rows; a fresh stored table when there is none.
  std::vector<PortForwardModel> load();
  std::vector<PortForwardModel> storeFresh();

  AppPreferences& prefs_;
};

}  // namespace orvex
