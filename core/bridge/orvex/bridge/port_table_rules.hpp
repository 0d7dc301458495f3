#pragma once
// The port table's rules on rows in memory, free of any storage: a fresh
// table for a range, the range filter, freeing, recording a binding and
// rebuilding for a new range. PortTable applies them to the stored table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvex/records/port_forward_model.hpp"

namespace orvex {

// Where a bound line came from; the row's "type".
enum class PortRowType : std::int64_t { free = 0, proxyList = 1, todayList = 2, favoriteList = 3 };

// One binding to record, or (type free, nothing else) one port to clear.
struct PortBinding {
  PortRowType type = PortRowType::free;
  std::string port;
  std::optional<std::string> bindIP;
  std::optional<std::string> city;
  std::optional<LineModel> lineModel;
  std::optional<TodayListModel> todayListModel;
  std::optional<FavoriteListModel> favoriteListModel;
};

// An inclusive port range; empty when last < first.
struct PortRange {
  std::int64_t first = 0;
  std::int64_t last = -1;

  bool contains(const std::string& portText) const;
};

namespace port_table_rules {

inline constexpr std::int64_t kLowestPort = 1;
inline constexpr std::int64_t kHighestPort = 65535;

// A port number from its decimal text; nothing for anything else.
std::optional<std::int64_t> parsePort(const std::string& text);

// BeginPort .. BeginPort + PortNum - 1, clipped to real port numbers.
PortRange rangeOf(std::int64_t beginPort, std::int64_t portNum);

// One free row per port of the range, ascending.
std::vector<PortForwardModel> freshTable(const PortRange& range);

// Type 0, every field but the port cleared.
void freeRow(PortForwardModel& row);

// Rows in the range plus used rows outside it, order kept.
std::vector<PortForwardModel> keepInRange(const std::vector<PortForwardModel>& rows, const PortRange& range);

// Frees every row; returns whether any row changed.
bool freeAll(std::vector<PortForwardModel>& rows);

// Frees rows holding the binding's address, then sets the row of its port;
// returns whether any row changed.
bool applyBinding(std::vector<PortForwardModel>& rows, const PortBinding& binding);

// Used rows outside the new range (old order), then the range in ascending
// order, reusing the used row of a port where there is one.
std::vector<PortForwardModel> rebuildForRange(const std::vector<PortForwardModel>& rows, const PortRange& range);

}  // namespace port_table_rules
}  // namespace orvex
