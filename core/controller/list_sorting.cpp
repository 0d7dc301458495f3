/*
 * Sorts the proxy, today and favourite tables by a 1-based column. Each row gets a SortKey per
 * column: an integer, a string, or absent, and absent keys compare equal to everything. sortList
 * records the column direction, then sorts the observable list in place with a stable insertion
 * sort. Strings compare bytewise when both are ASCII, otherwise as UTF-16 code units.
 */
#include "orvex/controller/list_sorting.hpp"

#include <glib.h>

#include <charconv>
#include <optional>

namespace orvex {
namespace {

// Requires the whole text to be a decimal integer, so "" or "12a" give nothing.
std::optional<std::int64_t> integer(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Non-numeric text becomes an absent key rather than a string key.
SortKey integerKey(std::string_view text) {
  if (auto value = integer(text)) return *value;
  return std::monostate{};
}

// "ip" up to its first ".".
SortKey firstOctet(const std::string& ip) { return integerKey(std::string_view(ip).substr(0, ip.find('.'))); }

// A missing ping sorts as if its text were "32".
SortKey pingKey(const std::optional<std::string>& ping) { return integerKey(ping.value_or("32")); }

SortKey textOrAbsent(const std::optional<std::string>& text) {
  if (text) return *text;
  return std::monostate{};
}

std::u16string utf16(const std::string& text) {
  glong written = 0;
  gunichar2* converted = g_utf8_to_utf16(text.c_str(), static_cast<glong>(text.size()), nullptr, &written, nullptr);
  if (converted == nullptr) return std::u16string(text.begin(), text.end());  // not UTF-8: bytes as units
  std::u16string out(reinterpret_cast<const char16_t*>(converted), static_cast<std::size_t>(written));
  g_free(converted);
  return out;
}

int compareTexts(const std::string& a, const std::string& b) {
  auto ascii = [](const std::string& s) {
    for (char c : s) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  };
  // When either side is non-ASCII, UTF-16 units decide, so supplementary characters order by
  // surrogate value: U+1F600 sorts before U+FF01.
  if (ascii(a) && ascii(b)) return a.compare(b);
  return utf16(a).compare(utf16(b));
}

// Insertion sort: the comparison treats an absent key as equal to every
// key, which is no strict weak order, so library sorts would be undefined.
template <typename Record, typename KeyOf>
void sortRows(std::vector<Record>& rows, KeyOf keyOf, bool ascending) {
  // Keys are computed once per row before sorting, and rows are moved into the pairs and back.
  std::vector<std::pair<SortKey, Record>> keyed;
  keyed.reserve(rows.size());
  for (auto& row : rows) keyed.emplace_back(keyOf(row), std::move(row));
  for (std::size_t i = 1; i < keyed.size(); ++i) {
    for (std::size_t j = i; j > 0; --j) {
      const int order = compareSortKeys(keyed[j - 1].first, keyed[j].first);
      // Stops at the first neighbour that is not out of order, so equal and absent keys never
      // swap, keeping their received order.
      if ((ascending ? order : -order) <= 0) break;
      std::swap(keyed[j - 1], keyed[j]);
    }
  }
  rows.clear();
  for (auto& entry : keyed) rows.push_back(std::move(entry.second));
}

template <std::size_t Columns, typename Record, typename KeyOf>
void sortList(ColumnSortState<Columns>& flags, Observable<std::vector<Record>>& list, int column, bool ascending,
              KeyOf keyOf) {
  // Lists with fewer than two rows and out-of-range columns leave both the flags and the list
  // unchanged.
  if (list.get().size() < 2 || column < 1 || column > static_cast<int>(Columns)) return;
  flags.setDirection(static_cast<std::size_t>(column), ascending);
  list.update([&](std::vector<Record>& rows) {
    sortRows(rows, [&](const Record& row) { return keyOf(row, column); }, ascending);
  });
}

}  // namespace

int compareSortKeys(const SortKey& a, const SortKey& b) {
  // Absent on either side means equal, checked before the type comparison.
  if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b)) return 0;
  // Mixed integer and string keys are ordered by variant index.
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* x = std::get_if<std::int64_t>(&a)) {
    const auto y = std::get<std::int64_t>(b);
    return *x < y ? -1 : (*x > y ? 1 : 0);
  }
  const int order = compareTexts(std::get<std::string>(a), std::get<std::string>(b));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Column 1 sorts by first octet only, e.g. 10.x before 192.x, with ties kept in received order. A
// missing postal or ISP sorts as empty text.
SortKey proxyListKey(const LineModel& line, int column) {
  switch (column) {
    case 1: return firstOctet(line.ip);
    case 2: return pingKey(line.ping);
    case 3: return line.country;
    case 4: return line.state;
    case 5: return line.city;
    case 6: return line.postal.value_or("");
    case 7: return line.isp.value_or("");
    default: return std::monostate{};
  }
}

// A missing ISP or status is absent, so those rows never move. Bind time sorts as text, and usable
// as 1 or 0.
SortKey todayListKey(const TodayListModel& entry, int column) {
  switch (column) {
    case 1: return firstOctet(entry.ip);
    case 2: return pingKey(entry.ping);
    case 3: return entry.country;
    case 4: return entry.city;
    case 5: return entry.postal;
    case 6: return textOrAbsent(entry.isp);
    case 7: return entry.bindTime;
    case 8: return std::int64_t{entry.usable.value_or(false) ? 1 : 0};
    case 9: return textOrAbsent(entry.status);
    default: return std::monostate{};
  }
}

SortKey favoriteListKey(const FavoriteListModel& entry, int column) {
  switch (column) {
    case 1: return firstOctet(entry.ip);
    case 2: return pingKey(entry.ping);
    case 3: return entry.country;
    case 4: return entry.state;
    case 5: return entry.city;
    case 6: return entry.postal;
    case 7: return textOrAbsent(entry.isp);
    case 8: return textOrAbsent(entry.status);
    default: return std::monostate{};
  }
}

void proxyListSort(ProxyListSortViewModel& flags, Observable<std::vector<LineModel>>& list, int column,
                   bool ascending) {
  sortList(flags, list, column, ascending, proxyListKey);
}

void todayListSort(TodayListSortViewModel& flags, Observable<std::vector<TodayListModel>>& list, int column,
                   bool ascending) {
  sortList(flags, list, column, ascending, todayListKey);
}

void favoriteListSort(FavoriteListSortViewModel& flags, Observable<std::vector<FavoriteListModel>>& list,
                      int column, bool ascending) {
  sortList(flags, list, column, ascending, favoriteListKey);
}

}  // namespace orvex
