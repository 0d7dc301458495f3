/*
 * Keeps the port-forward table in preferences, sized by a stored begin port and port count. Each
 * public method reads the stored rows through load(), lets port_table_rules change them, and
 * writes them back. load() recovers from a missing or unreadable store by building and saving a
 * fresh table. Begin port and count are stored as text and fall back to the defaults when absent,
 * empty or not a number.
 */
#include "orvex/bridge/port_table.hpp"

#include "orvex/common/logger.hpp"

namespace orvex {
namespace {

// An empty stored value counts as missing, so a cleared setting reads as the default.
std::string textOr(const std::optional<std::string>& text, const char* fallback) {
  return text && !text->empty() ? *text : std::string(fallback);
}

// The fallback must itself be valid port text, because its parse result is dereferenced without a
// check.
std::int64_t numberOr(const std::string& text, const char* fallback) {
  if (auto value = port_table_rules::parsePort(text)) return *value;
  Logger::line("[port table] stored port setting \"" + text + "\" is not a number; using " + fallback);
  return *port_table_rules::parsePort(fallback);
}

}  // namespace

std::string PortTable::getBeginPort() const { return textOr(prefs_.getText(pref_keys::kBeginPort), kDefaultBeginPort); }

std::string PortTable::getPortNum() const { return textOr(prefs_.getText(pref_keys::kPortNum), kDefaultPortNum); }

PortRange PortTable::currentRange() const {
  // For example, begin "10000" and count "5" give the range 10000..10004.
  return port_table_rules::rangeOf(numberOr(getBeginPort(), kDefaultBeginPort), numberOr(getPortNum(), kDefaultPortNum));
}

void PortTable::save(const std::vector<PortForwardModel>& rows) { prefs_.savePortForwardList(rows); }

std::vector<PortForwardModel> PortTable::storeFresh() {
  auto rows = port_table_rules::freshTable(currentRange());
  save(rows);
  return rows;
}

std::vector<PortForwardModel> PortTable::load() {
  auto text = prefs_.getText(pref_keys::kPortForwardListData);
  // Nothing stored yet: a fresh table is built and saved at once.
  if (!text) return storeFresh();
  if (auto rows = prefs_.getPortForwardList()) return *rows;
  Logger::line("[port table] stored table cannot be read; kept under " + std::string(kUnreadableKey) +
               ", starting from a fresh table");
  // The unreadable text is copied aside before storeFresh overwrites the list key, so it is not
  // lost.
  prefs_.saveText(kUnreadableKey, *text);
  return storeFresh();
}

std::vector<PortForwardModel> PortTable::getPortForwardList() {
  auto text = prefs_.getText(pref_keys::kPortForwardListData);
  // Stored text under three characters is replaced by a fresh table without being parsed or copied
  // to kUnreadableKey.
  if (!text || text->size() < 3) return storeFresh();
  return load();
}

std::vector<PortForwardModel> PortTable::updateSetPort() {
  // Free rows outside the current range are dropped and used ones kept; a range that grew gains no
  // new rows here.
  auto rows = port_table_rules::keepInRange(load(), currentRange());
  save(rows);
  return rows;
}

std::vector<PortForwardModel> PortTable::freePortForwardList() {
  auto rows = load();
  // The rows are written back only when freeing changed at least one of them.
  if (port_table_rules::freeAll(rows)) save(rows);
  return rows;
}

std::vector<PortForwardModel> PortTable::updatePortForwardList(const PortBinding& binding) {
  auto rows = load();
  if (port_table_rules::applyBinding(rows, binding)) save(rows);
  return rows;
}

std::vector<PortForwardModel> PortTable::updateBeginPortAndEndPort(std::int64_t begin, std::int64_t end) {
  // The requested bounds are clamped to the port limits before the table is rebuilt, so a begin
  // below kLowestPort starts at kLowestPort.
  const std::int64_t first = std::max(begin, port_table_rules::kLowestPort);
  const std::int64_t last = std::min(end, port_table_rules::kHighestPort);
  auto rows = port_table_rules::rebuildForRange(load(), PortRange{first, last});
  save(rows);
  return rows;
}

}  // namespace orvex
