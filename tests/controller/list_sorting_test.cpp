// Header sorting of the ISP lists.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "orvex/controller/list_sorting.hpp"

namespace orvex {
namespace {

// Builds one row for the sort tests. A null ping leaves the model's ping unset, so the sort must
// rank a row with no ping, and the isp stays absent unless one is passed.
LineModel line(const std::string& ip, const char* ping, const std::string& country,
               std::optional<std::string> isp = std::nullopt) {
  LineModel model;
  model.ip = ip;
  if (ping != nullptr) model.ping = ping;
  model.country = country;
  model.isp = std::move(isp);
  return model;
}

// Reduces a list to its addresses in order, so each expectation compares the order alone.
std::vector<std::string> ips(const std::vector<LineModel>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.ip);
  return out;
}

TEST(ListSorting, PingTwiceGivesHighestFirstAndLightsOnlyThatColumn) {
  ProxyListSortViewModel flags;
  Observable<std::vector<LineModel>> list{{line("1.0.0.1", "50", "US"), line("2.0.0.1", nullptr, "US"),
                                           line("3.0.0.1", "90", "US")}};
  // Column 3 is lit first so the test can show that sorting another column turns it off.
  flags.setDirection(3, true);
  // Sorting ascending by ping ranks the row without a ping between nothing and 50, giving 32, 50,
  // 90, which is the order 2, 1, 3.
  proxyListSort(flags, list, 2, true);
  EXPECT_EQ(ips(list.get()), (std::vector<std::string>{"2.0.0.1", "1.0.0.1", "3.0.0.1"}));  // absent ping is 32
  // The second call on the same column, with false, reverses to 90, 50, 32, and only column 2's
  // descending flag is left set.
  proxyListSort(flags, list, 2, false);
  EXPECT_EQ(ips(list.get()), (std::vector<std::string>{"3.0.0.1", "1.0.0.1", "2.0.0.1"}));
  EXPECT_TRUE(flags.column(2)->descending.get());
  EXPECT_FALSE(flags.column(2)->ascending.get());
  EXPECT_FALSE(flags.column(3)->ascending.get());
}

TEST(ListSorting, TextsSortByCodeUnitsCapitalsFirstAndAbsentIspAsEmpty) {
  ProxyListSortViewModel flags;
  Observable<std::vector<LineModel>> list{{line("1.1.1.1", "1", "de", "b"), line("2.2.2.2", "1", "US", std::nullopt),
                                           line("3.3.3.3", "1", "Zz", "a")}};
  // Column 3 compares country codes by code units, so capitals come before lower case: "US" < "Zz"
  // < "de".
  proxyListSort(flags, list, 3, true);
  EXPECT_EQ(ips(list.get()), (std::vector<std::string>{"2.2.2.2", "3.3.3.3", "1.1.1.1"}));
  // Column 7 sorts by isp. The absent isp counts as an empty string, so it comes before "a" and
  // "b".
  proxyListSort(flags, list, 7, true);
  EXPECT_EQ(ips(list.get()).front(), "2.2.2.2");
}

TEST(ListSorting, ProxyIpSortsByTheFirstNumberOnly) {
  ProxyListSortViewModel flags;
  Observable<std::vector<LineModel>> list{{line("100.0.0.1", "1", "US"), line("9.9.9.9", "1", "US")}};
  // Column 1 compares only the first number of the address, and compares it as a number: 9 < 100,
  // where text order would put "100" first.
  proxyListSort(flags, list, 1, true);
  EXPECT_EQ(ips(list.get()).front(), "9.9.9.9");
}

TEST(ListSorting, ShortListsAndUnknownColumnsChangeNothing) {
  ProxyListSortViewModel flags;
  Observable<std::vector<LineModel>> one{{line("1.1.1.1", "1", "US")}};
  int notified = 0;
  auto c = one.watch([&] { ++notified; });
  // A one-row list is left untouched. No column lights up and its watchers are not notified.
  proxyListSort(flags, one, 2, true);
  EXPECT_FALSE(flags.anyDirection());
  EXPECT_EQ(notified, 0);
  Observable<std::vector<LineModel>> two{{line("1.1.1.1", "1", "US"), line("2.2.2.2", "1", "US")}};
  // Column 8 has no proxy-list key, so even a two-row list leaves every flag off.
  proxyListSort(flags, two, 8, true);
  EXPECT_FALSE(flags.anyDirection());
}

TEST(ListSorting, TodayUsableSmallestFirstShowsFalseRowsFirst) {
  TodayListSortViewModel flags;
  std::vector<TodayListModel> rows(3);
  rows[0].ip = "a";
  rows[0].usable = true;
  rows[1].ip = "b";
  rows[1].usable = false;
  rows[2].ip = "c";
  Observable<std::vector<TodayListModel>> list{rows};
  // Column 8 of the today list is the usable flag, and ascending puts false before true, so row
  // "a", the only true row, ends up last. Row "c" has no value set.
  todayListSort(flags, list, 8, true);
  EXPECT_EQ(list.get().back().ip, "a");
  EXPECT_TRUE(flags.column(8)->ascending.get());
}

TEST(ListSorting, AbsentKeysCompareEqual) {
  // An absent key compares equal to anything. A string that is a prefix of another comes first,
  // and integers compare by value. The result is always -1, 0 or 1.
  EXPECT_EQ(compareSortKeys(std::monostate{}, std::string("x")), 0);
  EXPECT_EQ(compareSortKeys(std::string("a"), std::string("ab")), -1);
  EXPECT_EQ(compareSortKeys(std::int64_t{10}, std::int64_t{9}), 1);
  // Code units, not code points: U+FF21 sorts after U+1F600's lead surrogate.
  EXPECT_EQ(compareSortKeys(std::string("\xEF\xBC\xA1"), std::string("\xF0\x9F\x98\x80")), 1);
}

}  // namespace
}  // namespace orvex
