// The port table's operations on the stored table, case by case.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bridge_test_support.hpp"
#include "orvex/bridge/port_table.hpp"
#include "orvex/records/record_list.hpp"

namespace orvex {
namespace {

using testing::freeRow;
using testing::TestPrefs;
using testing::usedRow;

// "30000" for a free row, "30000=1.1.1.1/2" for a used row with its type.
std::string describe(const std::vector<PortForwardModel>& rows) {
  std::string out;
  for (const auto& row : rows) {
    if (!out.empty()) out += " ";
    out += row.port;
    // A used row with no type prints "/-1", so a binding that loses its type cannot match any
    // expected string.
    if (row.isUsed()) out += "=" + *row.bindIP + "/" + std::to_string(row.type.value_or(-1));
    // A free row that still holds a nonzero type gets "/stale-type", so freeing has to reset the
    // type as well as the binding. An absent type counts as 0 here.
    if (!row.isUsed() && row.type.value_or(0) != 0) out += "/stale-type";
  }
  return out;
}

// The range is inclusive, so `freePorts(30000, 30002)` gives "30000 30001 30002". When `first` is
// above `last`, the result is "".
std::string freePorts(int first, int last) {
  std::string out;
  for (int port = first; port <= last; ++port) out += (out.empty() ? "" : " ") + std::to_string(port);
  return out;
}

// Empty parts are skipped, so an empty port range joins without a stray space.
std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    out += (out.empty() ? "" : " ") + part;
  }
  return out;
}

// Produces the exact text the store holds for these rows, so a case can seed
// `kPortForwardListData` with chosen rows.
std::string storedText(const std::vector<PortForwardModel>& rows) { return writeList(rows).dump(); }

struct TableCase {
  const char* name;
  // This is raw text, so a case can also seed an empty array or unparsable text.
  std::optional<std::string> stored;  // "PortForwardListData" before; nothing: absent
  // An absent value leaves the key unset, so the table falls back to its defaults.
  std::optional<std::string> beginPort, portNum;
  std::function<std::vector<PortForwardModel>(PortTable&)> operation;
  std::string expected;  // describe() of the result, which must also be what is stored
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class PortTableCases : public ::testing::TestWithParam<TableCase> {};

// The rows are checked twice, once as returned and once as re-read from preferences. An operation
// that returns the right rows but does not save them fails the ASSERT.
TEST_P(PortTableCases, ResultIsStoredAndMatches) {
  const TableCase& c = GetParam();
  TestPrefs t;
  // All keys are written before the table is built, so the operation sees them on its first read.
  if (c.stored) t.prefs.saveText(pref_keys::kPortForwardListData, *c.stored);
  if (c.beginPort) t.prefs.saveText(pref_keys::kBeginPort, *c.beginPort);
  if (c.portNum) t.prefs.saveText(pref_keys::kPortNum, *c.portNum);
  PortTable table{t.prefs};

  const auto rows = c.operation(table);

  EXPECT_EQ(describe(rows), c.expected);
  auto stored = t.prefs.getPortForwardList();
  ASSERT_TRUE(stored.has_value()) << "the table must be stored";
  EXPECT_EQ(describe(*stored), c.expected);
}

const std::string kUsedAt30005 = storedText({usedRow("30005", "5.5.5.5", 1)});
const std::string kTwoBound = storedText({usedRow("30000", "1.1.1.1", 1), freeRow("30001"), freeRow("30002")});

// The final lambda names each generated test after `TableCase::name`, so names must be unique and
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Operations, PortTableCases,
    ::testing::Values(
        TableCase{"FirstStartGivesFiftyFreeRows", std::nullopt, std::nullopt, std::nullopt,
                  [](PortTable& t) { return t.getPortForwardList(); }, freePorts(30000, 30049)},
        TableCase{"StoredEmptyArrayIsReplacedAtStart", "[]", "40000", "3",
                  [](PortTable& t) { return t.getPortForwardList(); }, freePorts(40000, 40002)},
        TableCase{"StoredEmptyArrayIsEmptyForOtherOperations", "[]", "40000", "3",
                  [](PortTable& t) { return t.freePortForwardList(); }, ""},
        TableCase{"StoredRowsAreReturnedUnchanged", kTwoBound, "40000", "3",
                  [](PortTable& t) { return t.getPortForwardList(); }, "30000=1.1.1.1/1 30001 30002"},
        TableCase{"AbsentTableIsFreshForEveryOperation", std::nullopt, "30000", "3",
                  [](PortTable& t) { return t.freePortForwardList(); }, freePorts(30000, 30002)},
        TableCase{"RangeMovedKeepsUsedRowOutsideFirst", kUsedAt30005, "30010", "50",
                  [](PortTable& t) { return t.updateBeginPortAndEndPort(30010, 30059); },
                  join({"30005=5.5.5.5/1", freePorts(30010, 30059)})},
        TableCase{"RangeMovedOverUsedRowKeepsItInPlace",
                  storedText({freeRow("30000"), usedRow("30001", "1.1.1.1", 2), freeRow("30002")}), "30001", "2",
                  [](PortTable& t) { return t.updateBeginPortAndEndPort(30001, 30002); }, "30001=1.1.1.1/2 30002"},
        TableCase{"UpdateSetPortDropsFreedRowOutsideRange",
                  storedText({freeRow("30005"), freeRow("30010"), freeRow("30011")}), "30010", "2",
                  [](PortTable& t) { return t.updateSetPort(); }, "30010 30011"},
        TableCase{"UpdateSetPortKeepsUsedRowsOutsideAndAddsNoMissingPorts",
                  storedText({usedRow("30005", "5.5.5.5", 3), freeRow("30011")}), "30010", "5",
                  [](PortTable& t) { return t.updateSetPort(); }, "30005=5.5.5.5/3 30011"},
        TableCase{"BindingAnAddressOnAnotherPortFreesTheFirst", kTwoBound, "30000", "3",
                  [](PortTable& t) {
                    PortBinding b;
                    b.type = PortRowType::todayList;
                    b.port = "30001";
                    b.bindIP = "1.1.1.1";
                    b.city = "Austin";
                    return t.updatePortForwardList(b);
                  },
                  "30000 30001=1.1.1.1/2 30002"},
        TableCase{"BindingTheSameAddressOnTheSamePortKeepsItBound", kTwoBound, "30000", "3",
                  [](PortTable& t) {
                    // The expected text equals the stored row, type 1 included, even though this
                    // binding names a proxy-list type.
                    PortBinding b;
                    b.type = PortRowType::proxyList;
                    b.port = "30000";
                    b.bindIP = "1.1.1.1";
                    return t.updatePortForwardList(b);
                  },
                  "30000=1.1.1.1/1 30001 30002"},
        TableCase{"TypeZeroWithNothingElseFreesOnePort", kTwoBound, "30000", "3",
                  [](PortTable& t) {
                    // Only the port is set and the type is left at its default. The expected text
                    // shows just that row freed, with the rest of the table unchanged.
                    PortBinding b;
                    b.port = "30000";
                    return t.updatePortForwardList(b);
                  },
                  "30000 30001 30002"},
        TableCase{"FreeAllKeepsEveryPort",
                  storedText({usedRow("29000", "9.9.9.9", 1), usedRow("30000", "1.1.1.1", 3), freeRow("30001")}),
                  "30000", "2", [](PortTable& t) { return t.freePortForwardList(); }, "29000 30000 30001"},
        TableCase{"UnreadableStoredTableStartsFresh", "{not json", "30000", "2",
                  [](PortTable& t) { return t.freePortForwardList(); }, "30000 30001"},
        TableCase{"NonNumericRangeSettingsFallBackToDefaults", std::nullopt, "abc", "x",
                  [](PortTable& t) { return t.getPortForwardList(); }, freePorts(30000, 30049)}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The used row also carries a today record. The whole row is compared against a default model with
// only port and type 0, so every other member must be cleared.
TEST(PortTable, FreeingRowClearsEverythingButThePort) {
  TestPrefs t;
  auto row = usedRow("30000", "1.1.1.1", 2);
  row.todayListModel = testing::sampleToday("1.1.1.1", 1);
  t.prefs.savePortForwardList({row});
  PortTable table{t.prefs};
  auto rows = table.freePortForwardList();
  ASSERT_EQ(rows.size(), 1u);
  PortForwardModel expected;
  expected.type = 0;
  expected.port = "30000";
  EXPECT_EQ(rows[0], expected);
}

// The free row starts with a stale used-list record. Binding must copy the given city, favorite
// and line records, drop that record, and add no today record.
TEST(PortTable, BindingRecordsAllGivenRecordsAndClearsUsedList) {
  TestPrefs t;
  auto row = freeRow("30001");
  row.usedListModel = UsedListModel{};
  t.prefs.savePortForwardList({row});
  PortTable table{t.prefs};
  PortBinding b;
  b.type = PortRowType::favoriteList;
  b.port = "30001";
  b.bindIP = "2.2.2.2";
  b.city = "Munich";
  b.favoriteListModel = testing::sampleFavorite("2.2.2.2");
  b.lineModel = testing::sampleLine("2.2.2.2");
  auto rows = table.updatePortForwardList(b);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].city, "Munich");
  EXPECT_EQ(rows[0].favoriteListModel, b.favoriteListModel);
  EXPECT_EQ(rows[0].lineModel, b.lineModel);
  EXPECT_FALSE(rows[0].todayListModel.has_value());
  EXPECT_FALSE(rows[0].usedListModel.has_value());
}

// The unparsable text must end up under `kUnreadableKey` before `updateSetPort` overwrites the
// stored table.
TEST(PortTable, UnreadableTableIsKeptAsideBeforeReplacing) {
  TestPrefs t;
  t.prefs.saveText(pref_keys::kPortForwardListData, "{not json");
  PortTable table{t.prefs};
  table.updateSetPort();
  EXPECT_EQ(t.prefs.getText(PortTable::kUnreadableKey), "{not json");
}

// An absent begin port and an empty one both read as "30000". The port count defaults to "50". A
// value saved after construction is returned on the next call without rebuilding the table.
TEST(PortTable, RangeSettingsDefaultWhenAbsentOrEmpty) {
  TestPrefs t;
  PortTable table{t.prefs};
  EXPECT_EQ(table.getBeginPort(), "30000");
  EXPECT_EQ(table.getPortNum(), "50");
  t.prefs.saveText(pref_keys::kBeginPort, "");
  t.prefs.saveText(pref_keys::kPortNum, "7");
  EXPECT_EQ(table.getBeginPort(), "30000");
  EXPECT_EQ(table.getPortNum(), "7");
}

}  // namespace
}  // namespace orvex
