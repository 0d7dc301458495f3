// The in-memory pool index over hand-made lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "line_index.hpp"
#include "pool_sources.hpp"
#include "schema.hpp"

namespace orvex::service {
namespace {

// One hand-made line. Rows with online false are stored but must never come out of a query.
struct Row {
  std::string sn, ip, country, state, city, postal, asn, isp;
  bool online;
};

class LineIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the file name keeps parallel test processes apart. The old file is removed
    // first so no earlier contents survive.
    path_ = std::filesystem::temp_directory_path() / ("orvex-line-index-" + std::to_string(::getpid()) + ".sqlite3");
    std::filesystem::remove(path_);
    std::string error;
    auto opened = Database::open(path_.string(), &error);
    ASSERT_TRUE(opened) << error;
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(ensureSchema(*db_));
    // E is the only offline row, B and F have empty postal codes, and the addresses are picked so
    // that numeric and text order differ (9.x, 10.x, 90.x, 100.x).
    const std::vector<Row> rows = {
        {"A", "9.1.1.1", "US", "US-CA", "Los Angeles", "90001", "AS7922", "Comcast", true},
        {"B", "10.0.0.5", "US", "US-CA", "San Diego", "", "AS7018", "ATT", true},
        {"C", "90.0.0.1", "US", "US-NY", "New York", "10001", "AS7922", "Comcast", true},
        {"D", "100.0.0.1", "DE", "DE-BE", "Berlin", "10115", "AS3320", "Deutsche Telekom AG", true},
        {"E", "9.200.0.1", "US", "US-CA", "Los Angeles", "90001", "AS7922", "Comcast", false},
        {"F", "9.3.0.1", "DE", "DE-BE", "Berlin", "", "AS3320", "Deutsche Telekom AG", true},
    };
    for (const auto& r : rows) {
      Statement s(db_->handle(),
                  "INSERT INTO lines (sn, exit_slot, ip, ip_num, country, state, city, postal, isp, asn, continent, server_region, online) "
                  "VALUES (?1, 0, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '', '', ?10)");
      // ip_num holds the address as an integer from parseIpv4; this value is what the range
      // filters compare.
      s.bind(1, r.sn).bind(2, r.ip).bind(3, static_cast<std::int64_t>(*parseIpv4(r.ip))).bind(4, r.country).bind(5, r.state)
          .bind(6, r.city).bind(7, r.postal).bind(8, r.isp).bind(9, r.asn).bind(10, r.online ? 1 : 0);
      ASSERT_TRUE(s.run());
    }
    // Names are given only for US and US-CA, so DE and its state fall back to their codes.
    index_ = LineIndex::load(*db_, PlaceNames{{{"US", "United States"}}, {{"US-CA", "California"}}}, &error);
    ASSERT_TRUE(index_) << error;
  }
  void TearDown() override {
    index_.reset();
    db_.reset();
    std::filesystem::remove(path_);
  }
  // Sorts the SNs so expectations do not depend on the order that rotation produces.
  std::vector<std::string> query(LineFilter filter, std::uint64_t rotation = 0) {
    std::vector<std::string> sns;
    for (auto pos : index_->query(filter, rotation)) sns.push_back(index_->view(pos).sn);
    std::sort(sns.begin(), sns.end());
    return sns;
  }
  std::filesystem::path path_;
  std::optional<Database> db_;
  std::unique_ptr<LineIndex> index_;
};

// The defaults cover the whole IPv4 range and allow 100 lines, more than the six rows, so only the
// given fields narrow the result.
LineFilter where(std::string country, std::string state, std::string city, std::string isp, std::string postal,
                 const char* start = "0.0.0.0", const char* end = "255.255.255.255", std::size_t num = 100) {
  return {country, state, city, isp, postal, *parseIpv4(start), *parseIpv4(end), num};
}

TEST_F(LineIndexTest, FiltersCombineAndSkipOfflineLines) {
  struct Case {
    const char* name;
    LineFilter filter;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"everything online", where("", "", "", "", ""), {"A", "B", "C", "D", "F"}},
      {"country", where("US", "", "", "", ""), {"A", "B", "C"}},
      {"country any case", where("de", "", "", "", ""), {"D", "F"}},
      {"state", where("", "US-CA", "", "", ""), {"A", "B"}},
      {"city", where("US", "US-CA", "los angeles", "", ""), {"A"}},
      {"isp by key", where("", "", "", "AS7922", ""), {"A", "C"}},
      {"isp by number", where("", "", "", "3320", ""), {"D", "F"}},
      {"isp by name", where("", "", "", "comcast", ""), {"A", "C"}},
      {"postal", where("", "", "", "", "10115"), {"D"}},
      {"numeric range 9.x", where("", "", "", "", "", "9.0.0.0", "9.255.255.255"), {"A", "F"}},
      {"numeric range from 10", where("", "", "", "", "", "10.0.0.0", "99.255.255.255"), {"B", "C"}},
      {"range with country", where("DE", "", "", "", "", "9.0.0.0", "9.255.255.255"), {"F"}},
      {"single address", where("", "", "", "", "", "100.0.0.1", "100.0.0.1"), {"D"}},
      {"contradiction", where("DE", "US-CA", "", "", ""), {}},
      {"unknown city", where("", "", "Atlantis", "", ""), {}},
      {"reversed range", where("", "", "", "", "", "10.0.0.0", "9.0.0.0"), {}},
  };
  for (const auto& c : cases) {
    // Because num exceeds every match count, each rotation must return the same full set.
    for (std::uint64_t rotation : {0ull, 1ull, 7ull, 123456789ull}) {
      EXPECT_EQ(query(c.filter, rotation), c.expected) << c.name << " rotation " << rotation;
    }
  }
}

// With num 2, each answer holds two of the five online lines. Over ten rotations more than two
// distinct lines must appear, so rotation changes which lines fill the limit.
TEST_F(LineIndexTest, NumBoundsTheAnswerAndRotationVariesIt) {
  std::set<std::string> seen;
  for (std::uint64_t rotation = 0; rotation < 10; ++rotation) {
    const auto sns = query(where("", "", "", "", "", "0.0.0.0", "255.255.255.255", 2), rotation);
    EXPECT_EQ(sns.size(), 2u);
    seen.insert(sns.begin(), sns.end());
  }
  EXPECT_GT(seen.size(), 2u);
}

TEST_F(LineIndexTest, OnlineFlagsFollowTheDatabase) {
  // Flips A to offline and E to online directly in the database.
  Statement s(db_->handle(), "UPDATE lines SET online = 1 - online WHERE sn IN ('A', 'E')");
  ASSERT_TRUE(s.run());
  // Until refreshOnlineFlags copies the flags into the index, the index keeps the flags it loaded.
  ASSERT_TRUE(refreshOnlineFlags(*db_, *index_));
  EXPECT_EQ(query(where("", "US-CA", "", "", "")), (std::vector<std::string>{"B", "E"}));
  EXPECT_FALSE(index_->view(*index_->find("A")).online);
  // An unknown SN gives an empty optional rather than a position.
  EXPECT_FALSE(index_->find("nope").has_value());
}

TEST_F(LineIndexTest, CataloguesListWhatThePoolHolds) {
  const auto& areas = index_->areaList();
  // DE sorts before US. DE shows its code as its name because PlaceNames has no entry for it.
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1]["code"], "US");
  EXPECT_EQ(areas[1]["name"], "United States");
  EXPECT_EQ(areas[0]["name"], "DE");  // no name known: the code stands in
  EXPECT_EQ(areas[1]["state_list"][0]["name"], "California");
  // Los Angeles and San Diego are the two US-CA cities; New York belongs to US-NY.
  EXPECT_EQ(areas[1]["state_list"][0]["city_list"].size(), 2u);
  const auto& isps = index_->asnList();
  // US lines carry two ASNs (AS7922 and AS7018), and entries are code and name pairs.
  EXPECT_EQ(isps["US"].size(), 2u);
  EXPECT_EQ(isps["DE"][0], (nlohmann::json{{"code", "AS3320"}, {"name", "Deutsche Telekom AG"}}));
}

}  // namespace
}  // namespace orvex::service
