#pragma once
// Sizes of the filter bars (shared with the API page) and the column tables
// of the three ISP lists: the header and the rows lay out their cells by the
// same table, so they stay aligned.
#include <array>

namespace orvex {

inline constexpr int filterItemWidth = 172;       // a field, the Search button, a drop-down
inline constexpr int filterItemHeight = 28;       // a field and the Search button
inline constexpr int filterItemSpace = 15;        // between fields and between the two rows
inline constexpr int filterDropdownHeight = 180;  // an open drop-down list

inline constexpr int kListRowHeight = 28;
inline constexpr int kRestOfRow = -1;  // the column takes what the others leave

struct ListColumn {
  const char* titleKey;
  int width;  // pixels, or kRestOfRow
  bool sortable = true;
  bool centred = false;  // title and cells centred, shrunk to fit
};

// The tables carry the names the header sorts by; the sort operations of the
// controller have the same names, hence their own namespace.
namespace columns {

inline constexpr std::array<ListColumn, 7> proxyListSort{{
    {"ProxyIP", 126},
    {"Ping", 64},
    {"Country", 84},
    {"State", 124},
    {"City", 162},
    {"ZIP", 108},
    {"ISP", kRestOfRow},
}};

inline constexpr std::array<ListColumn, 9> todayListSort{{
    {"ProxyIP", 126},
    {"Ping", 60},
    {"Country", 84},
    {"City", 104},
    {"ZIP", 70},
    {"ISP", kRestOfRow},
    {"Extract Time", 114, true, true},
    {"Usable", 80, true, true},
    {"Online", 70, true, true},
}};

inline constexpr std::array<ListColumn, 9> favoriteListSort{{
    {"ProxyIP", 126},
    {"Ping", 60},
    {"Country", 84},
    {"State", 120},
    {"City", 140},
    {"ZIP", 70},
    {"ISP", kRestOfRow},
    {"Online", 70, true, true},
    {"Remark", 170, false, true},
}};

}  // namespace columns
}  // namespace orvex
