// ISP naming: the hash-map matching must give exactly what applying every
// ASN line to every entry in file order gives.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "http_test_support.hpp"
#include "orvex/controller/isp_naming.hpp"

namespace orvex {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The rule as written: every entry against every line, later lines win,
// then entries with fewer than two keys go.
ordered_json referenceNaming(ordered_json ispMap, const std::vector<AsnEntry>& lines) {
  for (auto& [country, entries] : ispMap.items()) {
    for (auto& entry : entries) {
      const ordered_json first = entry.empty() ? ordered_json() : entry.begin().value();
      for (const auto& line : lines) {
        if (first.is_string() && first.get<std::string>() == line.key) entry["name"] = line.name;
      }
    }
    ordered_json kept = ordered_json::array();
    for (auto& entry : entries) {
      if (entry.size() >= 2) kept.push_back(entry);
    }
    entries = kept;
  }
  return ispMap;
}

TEST(IspNaming, LaterLinesOverrideAndSingleKeyEntriesGo) {
  const auto lines = parseAsn("AS1,First Name\nAS2,x,Two\nAS1,Later Name\nAS9\n");
  ordered_json input = ordered_json::parse(R"({
    "US": [{"code":"AS1"}, {"code":"AS2","name":"old"}, {"code":"AS3"}, {"code":"AS4","name":"kept"}, {"code":"AS9"}],
    "GB": [{"code":"AS3"}],
    "DE": [{}, "not an object", {"code": 1}]
  })");
  const ordered_json named = mateOrvexAnsTxt(input, lines);
  EXPECT_EQ(named, ordered_json::parse(R"({
    "US": [{"code":"AS1","name":"Later Name"}, {"code":"AS2","name":"Two"}, {"code":"AS4","name":"kept"},
           {"code":"AS9","name":"AS9"}],
    "GB": [],
    "DE": []
  })"));
}

TEST(IspNaming, TheFirstKeyDecidesEvenWhenItIsNotCode) {
  const auto lines = parseAsn("Comcast,AS7922 Comcast Cable\n");
  ordered_json input = ordered_json::parse(R"({"US":[{"name":"Comcast","code":"AS7922"}]})");
  // The first key is "name": its value is looked up, and "name" is replaced.
  EXPECT_EQ(mateOrvexAnsTxt(input, lines),
            ordered_json::parse(R"({"US":[{"name":"AS7922 Comcast Cable","code":"AS7922"}]})"));
}

TEST(IspNaming, MatchesTheQuadraticRuleOnRandomData) {
  std::mt19937 random(7);
  std::vector<AsnEntry> lines;
  for (int i = 0; i < 600; ++i) {
    lines.push_back({"AS" + std::to_string(random() % 200), "name-" + std::to_string(i)});
  }
  ordered_json input = ordered_json::object();
  for (const char* country : {"US", "GB", "DE"}) {
    ordered_json entries = ordered_json::array();
    for (int i = 0; i < 150; ++i) {
      ordered_json entry = {{"code", "AS" + std::to_string(random() % 300)}};
      if (random() % 3 == 0) entry["name"] = "own";
      entries.push_back(entry);
    }
    input[country] = entries;
  }
  EXPECT_EQ(mateOrvexAnsTxt(input, lines), referenceNaming(input, lines));
}

TEST(IspNaming, GetDataByIsolateDeliversOnTheLoopInTheAnswersOrder) {
  // The entry's first key is looked up, so key order inside entries matters
  // as much as the order of the countries.
  IspListResult input{ordered_json::parse(R"({"US":[{"code":"AS1"},{"code":"AS2"}],"DE":[{"name":"x","code":"AS2"}]})"),
                      parseAsn("AS2,Two\n")};
  std::optional<ordered_json> named;
  getDataByIsolate(input, [&](ordered_json result) { named = std::move(result); });
  EXPECT_FALSE(named.has_value());
  ASSERT_TRUE(testing::runUntil([&] { return named.has_value(); }));
  EXPECT_EQ(named->dump(), R"({"US":[{"code":"AS2","name":"Two"}],"DE":[{"name":"x","code":"AS2"}]})");
}

}  // namespace
}  // namespace orvex
