// The committed pool sources, their parsing helpers and the deterministic generator.
#include <gtest/gtest.h>

#include <set>

#include "pool_generator.hpp"
#include "pool_sources.hpp"

namespace orvex::service {
namespace {

TEST(PoolSources, CsvRecordsAndAddresses) {
  EXPECT_EQ(splitCsvRecord("a,b,c"), (std::vector<std::string>{"a", "b", "c"}));
  // A doubled quote inside a quoted field becomes one quote, and a trailing comma yields an empty
  // last field.
  EXPECT_EQ(splitCsvRecord(R"(x,"q ""quoted"" text",)"), (std::vector<std::string>{"x", "q \"quoted\" text", ""}));
  struct Case {
    std::string text;
    std::optional<std::uint32_t> value;
  };
  for (const auto& c : std::vector<Case>{{"0.0.0.0", 0u},
                                         {"255.255.255.255", 0xFFFFFFFFu},
                                         {"10.1.2.3", 0x0A010203u},
                                         {"256.1.1.1", std::nullopt},
                                         {"1.2.3", std::nullopt},
                                         {"1.2.3.4.5", std::nullopt},
                                         {"1..2.3", std::nullopt},
                                         {"a.b.c.d", std::nullopt},
                                         {"", std::nullopt},
                                         {" 1.2.3.4", std::nullopt}}) {
    EXPECT_EQ(parseIpv4(c.text), c.value) << c.text;
    // Each valid value must format back to exactly the text it came from.
    if (c.value) EXPECT_EQ(formatIpv4(*c.value), c.text);
  }
}

TEST(PoolSources, CommittedTablesLoadAndGenerateADeterministicPool) {
  std::string error;
  const auto sources = loadPoolSources(ORVEX_SERVICE_DATA_DIR, &error);
  ASSERT_TRUE(sources) << error;
  // The loaded tables must hold more than 5000 places and more than 1000 networks.
  EXPECT_GT(sources->places.size(), 5000u);
  EXPECT_GT(sources->networks.size(), 1000u);
  // Two generators built from the same sources must give identical lines at each index, which
  // shows that line(i) depends only on the sources and i.
  PoolGenerator first(*sources);
  PoolGenerator second(*sources);
  ASSERT_TRUE(first.usable());
  std::set<std::string> countries, sns;
  for (std::size_t i = 0; i < 3000; ++i) {
    const GeneratedLine a = first.line(i);
    const GeneratedLine b = second.line(i);
    ASSERT_EQ(a.sn, b.sn);
    ASSERT_EQ(a.ip, b.ip);
    ASSERT_EQ(a.city, b.city);
    // All 3000 SNs must be distinct; insert's second is false for a duplicate.
    EXPECT_TRUE(sns.insert(a.sn).second);
    countries.insert(a.country);
    EXPECT_EQ(a.asn.rfind("AS", 0), 0u);
    EXPECT_FALSE(a.isp.empty());
    // The last octet is never 0 or 255.
    EXPECT_NE(a.ip & 0xFF, 0u);
    EXPECT_NE(a.ip & 0xFF, 0xFFu);
    // The state is the ISO code of the line's own country (or the country itself).
    EXPECT_TRUE(a.state == a.country || a.state.rfind(a.country + "-", 0) == 0) << a.state;
  }
  EXPECT_GT(countries.size(), 100u);
}

TEST(PoolSources, MissingFolderIsAnError) {
  std::string error;
  EXPECT_FALSE(loadPoolSources("/nonexistent-folder", &error));
  // The error must name places.csv.gz, so a missing folder is reported by the file it needed.
  EXPECT_NE(error.find("places.csv.gz"), std::string::npos);
}

}  // namespace
}  // namespace orvex::service
