// Writers: member order, and what an empty member becomes ("" / 0 / null /
// not written).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/records/records.hpp"

namespace orvex {
namespace {

using nlohmann::ordered_json;

// ordered_json keeps insertion order, so the returned keys follow the order in which the writer
// emitted them.
std::vector<std::string> keysOf(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Pairs one record type's writer output for a default-constructed record with the exact key order
// expected from it; record only labels failure messages.
struct WriterCase {
  std::string record;
  ordered_json emptyWritten;  // the writer's output for a default record
  std::vector<std::string> order;
};

// Default records have every member empty, so these cases also show that empty members are still
// written as keys. The today and favourite lists leave out server_region, matching the test that
// it is never written.
std::vector<WriterCase> writerCases() {
  return {
      {"LoginInfoModel", LoginInfoModel{}.toJson(),
       {"areas", "email", "ip_nums", "level", "username", "pwd", "total_money"}},
      {"LoginModel", LoginModel{}.toJson(),
       {"info", "inviter_url", "ip", "pay_desk_url", "s", "session_id", "referral_url"}},
      {"LineModel", LineModel{}.toJson(),
       {"ip", "code", "ping", "country", "city", "isp", "sn", "server", "postal", "state",
        "forward", "expireTime", "continent", "server_region"}},
      {"TodayListModel", TodayListModel{}.toJson(),
       {"sn", "server", "ip", "bind_time", "country", "state", "city", "postal", "username",
        "name", "continent", "iso", "server_ip", "session_id", "type", "status", "ping",
        "usable", "code", "area", "isp", "online", "forward", "expire_time"}},
      {"FavoriteListModel", FavoriteListModel{}.toJson(),
       {"sn", "server", "ip", "ping", "country", "state", "city", "area", "isp", "postal",
        "online", "forward", "remark", "bind_time", "username", "name", "continent", "iso",
        "server_ip", "session_id", "type", "status"}},
      {"UsedListModel", UsedListModel{}.toJson(),
       {"id", "code", "ip", "country", "ping", "state", "city", "expire_time", "expired",
        "is_expire", "create_time", "forward"}},
      {"PortForwardModel", PortForwardModel{}.toJson(),
       {"type", "port", "bindIP", "city", "lineModel", "todayListModel", "favoriteListModel",
        "usedListModel"}},
      {"AutoRefreshModel", AutoRefreshModel{}.toJson(), {"isAutoRefresh", "refreshTime"}},
      {"SettingLanguageModel", SettingLanguageModel{}.toJson(),
       {"name", "languageCode", "countryCode"}},
  };
}

// Whole key lists are compared, so a missing, extra or reordered key each fails the case.
TEST(RecordWriters, WriteMembersInFixedOrder) {
  for (const auto& c : writerCases()) EXPECT_EQ(keysOf(c.emptyWritten), c.order) << c.record;
}

// Each entry names one member of a default record and what its empty value is written as: some
// writers emit an empty text or 0, others null.
TEST(RecordWriters, EmptyMembersBecomeTheirWrittenDefault) {
  struct Expectation {
    ordered_json written;
    std::string key;
    ordered_json value;
  };
  const std::vector<Expectation> expectations = {
      {LoginInfoModel{}.toJson(), "areas", ""},
      {LoginInfoModel{}.toJson(), "level", 0},
      {LoginInfoModel{}.toJson(), "total_money", 0},
      {LoginModel{}.toJson(), "info", nullptr},
      {LoginModel{}.toJson(), "session_id", nullptr},
      {LineModel{}.toJson(), "code", ""},
      {LineModel{}.toJson(), "ping", ""},
      {LineModel{}.toJson(), "isp", ""},
      {LineModel{}.toJson(), "postal", ""},
      {LineModel{}.toJson(), "forward", ""},
      {LineModel{}.toJson(), "expireTime", 0},
      {LineModel{}.toJson(), "continent", ""},
      {LineModel{}.toJson(), "server_region", ""},
      {TodayListModel{}.toJson(), "type", nullptr},
      {TodayListModel{}.toJson(), "usable", nullptr},
      {TodayListModel{}.toJson(), "expire_time", nullptr},
      {FavoriteListModel{}.toJson(), "remark", nullptr},
      {UsedListModel{}.toJson(), "ping", nullptr},
      {UsedListModel{}.toJson(), "expired", nullptr},
      {PortForwardModel{}.toJson(), "type", nullptr},
      {PortForwardModel{}.toJson(), "bindIP", nullptr},
      {PortForwardModel{}.toJson(), "lineModel", nullptr},
      {PortForwardModel{}.toJson(), "usedListModel", nullptr},
      {AutoRefreshModel{}.toJson(), "refreshTime", nullptr},
  };
  for (const auto& e : expectations) {
    // Asserting first stops the case before at(), which throws on a missing key.
    ASSERT_TRUE(e.written.contains(e.key)) << e.key;
    EXPECT_EQ(e.written.at(e.key), e.value) << e.key << " in " << e.written.dump();
  }
}

// Even when serverRegion is set, these two writers leave it out.
TEST(RecordWriters, ServerRegionIsNeverWrittenForTodayAndFavouriteRecords) {
  TodayListModel today;
  today.serverRegion = "eu";
  FavoriteListModel favorite;
  favorite.serverRegion = "eu";
  EXPECT_FALSE(today.toJson().contains("server_region"));
  EXPECT_FALSE(favorite.toJson().contains("server_region"));
}

// isSelected is kept outside the JSON: it is not written, so a record read back from its own
// output has it false even when the original had it true.
TEST(RecordWriters, SelectionIsNotPartOfTheJson) {
  TodayListModel today;
  today.isSelected = true;
  SettingLanguageModel language{"English", "en", "", true};
  EXPECT_FALSE(today.toJson().contains("isSelected"));
  EXPECT_FALSE(language.toJson().contains("isSelected"));
  // The writer's ordered_json output is converted to plain nlohmann::json before being read back.
  auto reread = TodayListModel::fromJson(nlohmann::json(today.toJson()));
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->isSelected);
}

// A present nested record is written as exactly its own toJson output, and an absent one as null.
TEST(RecordWriters, NestedRecordsUseTheirOwnWriters) {
  PortForwardModel row;
  row.port = "30000";
  row.lineModel = LineModel{};
  row.lineModel->ip = "203.0.113.1";
  auto written = row.toJson();
  EXPECT_EQ(written["lineModel"], row.lineModel->toJson());
  EXPECT_EQ(written["todayListModel"], nullptr);
}

// writeList keeps the list's order and uses each element's writer, so the middle element's empty
// refreshTime becomes null while its neighbours keep 1 and 9.
TEST(RecordWriters, ListWriterKeepsOrder) {
  // The second brace value fills refreshTime; std::nullopt leaves it empty.
  std::vector<AutoRefreshModel> list{{true, 1}, {false, std::nullopt}, {true, 9}};
  auto written = writeList(list);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0]["refreshTime"], 1);
  EXPECT_EQ(written[1]["refreshTime"], nullptr);
  EXPECT_EQ(written[2]["refreshTime"], 9);
  // An empty list is written as an empty JSON array.
  EXPECT_EQ(writeList(std::vector<AutoRefreshModel>{}).dump(), "[]");
}

}  // namespace
}  // namespace orvex
