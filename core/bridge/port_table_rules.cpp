/*
 * Pure functions over port-forward rows: parsing port text, deriving a range, building fresh rows,
 * and freeing, filtering, binding and rebuilding rows. A row is free when its type is 0 and only
 * its port is set. Rows are matched to a range by parsing their port text, so a row whose port is
 * not a plain integer never falls inside a range. None of these touch storage, since PortTable
 * loads and saves around them. The in-place functions return whether any row changed, so callers
 * can skip a save.
 */
#include "orvex/bridge/port_table_rules.hpp"

#include <algorithm>
#include <charconv>
#include <map>

namespace orvex {

// Port text that does not parse counts as outside every range.
bool PortRange::contains(const std::string& portText) const {
  auto port = port_table_rules::parsePort(portText);
  return port && *port >= first && *port <= last;
}

namespace port_table_rules {

std::optional<std::int64_t> parsePort(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars rejects leading white space and a plus sign. The ptr check rejects trailing
  // characters, so "80a" and "8080 " both fail. Empty text fails as well.
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

PortRange rangeOf(std::int64_t beginPort, std::int64_t portNum) {
  // A zero or negative count gives an empty range with last = first - 1; for example, begin 1000
  // and count 0 give 1000..999.
  if (portNum <= 0) return {beginPort, beginPort - 1};
  // A hand-edited store must not make us build millions of rows.
  const std::int64_t first = std::max(beginPort, kLowestPort);
  // The count is capped at kHighestPort and last at kHighestPort. last comes from beginPort and
  // not from first, so a begin below kLowestPort yields fewer rows than the count.
  const std::int64_t last = std::min(beginPort + std::min(portNum, kHighestPort) - 1, kHighestPort);
  return {first, last};
}

std::vector<PortForwardModel> freshTable(const PortRange& range) {
  std::vector<PortForwardModel> rows;
  // An empty range yields no rows.
  if (range.last < range.first) return rows;
  rows.reserve(static_cast<std::size_t>(range.last - range.first + 1));
  for (std::int64_t port = range.first; port <= range.last; ++port) {
    PortForwardModel row;
    row.type = 0;
    row.port = std::to_string(port);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Starting from a default-constructed model clears every field except port.
void freeRow(PortForwardModel& row) {
  PortForwardModel freed;
  freed.type = 0;
  freed.port = std::move(row.port);
  row = std::move(freed);
}

std::vector<PortForwardModel> keepInRange(const std::vector<PortForwardModel>& rows, const PortRange& range) {
  std::vector<PortForwardModel> kept;
  kept.reserve(rows.size());
  for (const auto& row : rows) {
    // A used row survives even outside the range, so shrinking the range never drops a binding.
    if (range.contains(row.port) || row.isUsed()) kept.push_back(row);
  }
  return kept;
}

bool freeAll(std::vector<PortForwardModel>& rows) {
  bool changed = false;
  for (auto& row : rows) {
    PortForwardModel before = row;
    freeRow(row);
    // The whole row is compared, so a row that was already free does not count as a change.
    changed = changed || !(before == row);
  }
  return changed;
}

bool applyBinding(std::vector<PortForwardModel>& rows, const PortBinding& binding) {
  bool changed = false;
  // Without this guard, an empty or absent address would free every row whose bindIP is also
  // empty.
  const bool hasAddress = binding.bindIP && !binding.bindIP->empty();
  for (auto& row : rows) {
    PortForwardModel before = row;
    // An address lives on one port only: binding it elsewhere frees its old
    // port in the table (the engine is not asked).
    if (hasAddress && row.bindIP == binding.bindIP) freeRow(row);
    // Ports are compared as text, so "08080" does not match "8080".
    if (row.port == binding.port) {
      row.type = static_cast<std::int64_t>(binding.type);
      row.bindIP = binding.bindIP;
      row.city = binding.city;
      row.lineModel = binding.lineModel;
      row.todayListModel = binding.todayListModel;
      row.favoriteListModel = binding.favoriteListModel;
      // Binding clears any used-list record, since the binding does not carry one.
      row.usedListModel.reset();
    }
    changed = changed || !(before == row);
  }
  return changed;
}

std::vector<PortForwardModel> rebuildForRange(const std::vector<PortForwardModel>& rows, const PortRange& range) {
  // Used rows by port number; the first row of a port wins, as a scan in
  // table order would.
  std::vector<PortForwardModel> used;
  // A used row whose port does not parse is still collected, but it is never matched to the range
  // and ends up among the leftovers.
  std::map<std::int64_t, std::size_t> usedByPort;
  for (const auto& row : rows) {
    if (!row.isUsed()) continue;
    if (auto port = parsePort(row.port)) usedByPort.emplace(*port, used.size());
    used.push_back(row);
  }
  std::vector<bool> taken(used.size(), false);
  std::vector<PortForwardModel> inRange;
  // Each port in the range gets exactly one row: the first stored used row for that port, or a new
  // free row.
  for (std::int64_t port = range.first; port <= range.last; ++port) {
    auto match = usedByPort.find(port);
    if (match != usedByPort.end()) {
      taken[match->second] = true;
      inRange.push_back(used[match->second]);
    } else {
      PortForwardModel row;
      row.type = 0;
      row.port = std::to_string(port);
      inRange.push_back(std::move(row));
    }
  }
  std::vector<PortForwardModel> result;
  result.reserve(used.size() + inRange.size());
  // The output lists unmatched used rows first, in stored order, then the range in ascending
  // order. For example, used rows at 9000 and 10002 with range 10000..10002 give [9000, 10000
  // free, 10001 free, 10002 used]. A second used row for the same port lands among the leftovers.
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!taken[i]) result.push_back(std::move(used[i]));
  }
  result.insert(result.end(), std::make_move_iterator(inRange.begin()), std::make_move_iterator(inRange.end()));
  return result;
}

}  // namespace port_table_rules
}  // namespace orvex
