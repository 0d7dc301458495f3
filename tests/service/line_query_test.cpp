// The resource API: line search with filters, and the location and ISP catalogues.
#include <fstream>
#include <set>

#include "pool_sources.hpp"
#include "service_fixture.hpp"

namespace orvex::service::test {
namespace {

class LineQueries : public ServiceFixture {};

// Dereferences the parsed address, so every "ip" the service returns must parse as IPv4.
std::uint32_t addressOf(const nlohmann::json& line) { return *parseIpv4(line["ip"].get<std::string>()); }

// The filter values are taken from a sampled line, so every filtered search has at least that line
// to return and must not come back empty.
TEST_F(LineQueries, EveryReturnedLineMatchesItsFilter) {
  const SignedIn who = newAccount(0);
  const auto sample = someLines(who, {{"num", "20"}});
  ASSERT_EQ(sample.size(), 20u);
  for (const auto& line : sample) {
    for (const char* key : {"ip", "country", "city", "sn", "server", "state"}) ASSERT_TRUE(line[key].is_string()) << key;
    const std::string server = line["server"];
    // Every line's server must be an address on 127.0.0.1.
    EXPECT_EQ(server.rfind("127.0.0.1:", 0), 0u) << server;
  }
  const auto& pick = sample[7];
  const std::string country = pick["country"], state = pick["state"], city = pick["city"];
  const std::uint32_t octet = addressOf(pick) >> 24;
  const std::string first = std::to_string(octet);
  struct Case {
    httplib::Params filter;
    std::function<bool(const nlohmann::json&)> matches;
  };
  const std::vector<Case> cases = {
      {{{"country", country}}, [&](const nlohmann::json& l) { return l["country"] == country; }},
      {{{"country", country}, {"state", state}}, [&](const nlohmann::json& l) { return l["state"] == state; }},
      {{{"state", state}, {"city", city}}, [&](const nlohmann::json& l) { return l["city"] == city && l["state"] == state; }},
      // Compared as numbers: text order would also admit, say, 90.x and 100.x for 9.x.
      {{{"startip", first + ".0.0.0"}, {"endip", first + ".255.255.255"}},
       [&](const nlohmann::json& l) { return addressOf(l) >> 24 == octet; }},
      {{{"startip", "100.0.0.0"}, {"endip", "255.255.255.255"}}, [](const nlohmann::json& l) { return addressOf(l) >= (100u << 24); }},
      {{{"startip", pick["ip"]}, {"endip", pick["ip"]}}, [&](const nlohmann::json& l) { return l["ip"] == pick["ip"]; }},
  };
  for (const auto& c : cases) {
    // num=100 is added to each case so the answer is large enough for the match check to see many
    // lines.
    httplib::Params filter = c.filter;
    filter.emplace("num", "100");
    const auto lines = someLines(who, filter);
    EXPECT_FALSE(lines.empty()) << c.filter.begin()->first << "=" << c.filter.begin()->second;
    for (const auto& line : lines) EXPECT_TRUE(c.matches(line)) << line;
  }
  // Lower-case codes are accepted; "num" bounds the answer.
  std::string lower = country;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_FALSE(someLines(who, {{"country", lower}}).empty());
  EXPECT_EQ(someLines(who, {{"num", "5"}}).size(), 5u);
  // An unknown country code or postal code gives an empty list, not an error.
  EXPECT_TRUE(someLines(who, {{"country", "ZZ"}}).empty());
  EXPECT_TRUE(someLines(who, {{"postal", "00000"}}).empty());
}

TEST_F(LineQueries, EmptyFieldsWrittenAsBareNamesMeanAny) {
  // The client writes an empty parameter as its bare name, without "=".
  const SignedIn who = newAccount(0);
  // The body is built by hand so the bare names reach the service exactly as the client writes
  // them. Only user and pwd are percent-encoded.
  const std::string body = "user=" + httplib::detail::encode_query_param(scramble(who.email)) +
                           "&pwd=" + httplib::detail::encode_query_param(who.scrambledPwd) +
                           "&country&state&city&isp&postal&startip&endip&num=7";
  const Answer answer = resourceRaw("/i/get_line_list", body);
  ASSERT_EQ(answer.code(), 0) << answer.body;
  // num=7 still bounds the answer while the bare fields mean no filter.
  EXPECT_EQ(answer.data().size(), 7u);
}

TEST_F(LineQueries, IspFilterUsesTheKeyOfTheIspList) {
  const SignedIn who = newAccount(0);
  const Answer isps = resource("/i/get_asn_list", {});
  ASSERT_EQ(isps.code(), 0);
  ASSERT_TRUE(isps.data().is_object());
  // Uses the first country in the ISP list and its first entry. Filtering by that entry's code
  // must return only lines whose isp is that entry's name.
  const auto& [country, entries] = *isps.data().items().begin();
  ASSERT_FALSE(entries.empty());
  const std::string code = entries[0]["code"], name = entries[0]["name"];
  const auto lines = someLines(who, {{"country", country}, {"isp", code}});
  ASSERT_FALSE(lines.empty()) << code;
  for (const auto& line : lines) {
    EXPECT_EQ(line["isp"], name);
    EXPECT_EQ(line["country"], country);
  }
}

TEST_F(LineQueries, CataloguesHaveTheShapesTheClientReads) {
  const Answer areas = resource("/i/get_area_list", {});
  ASSERT_EQ(areas.code(), 0);
  ASSERT_TRUE(areas.data().is_array());
  // More than 20 countries must be listed, and each code must be two characters.
  ASSERT_GT(areas.data().size(), 20u);
  for (const auto& country : areas.data()) {
    ASSERT_TRUE(country["code"].is_string() && country["name"].is_string());
    EXPECT_EQ(country["code"].get<std::string>().size(), 2u);
    for (const auto& state : country["state_list"]) {
      ASSERT_TRUE(state["code"].is_string() && state["name"].is_string());
      for (const auto& city : state["city_list"]) ASSERT_TRUE(city["code"].is_string() && city["name"].is_string());
    }
  }
  // Every ISP entry's first key holds an ASN key that the client's asset names.
  std::set<std::string> assetKeys;
  std::ifstream asset(std::string(ORVEX_SOURCE_DIR) + "/core/assets/files/orvex_asn.txt");
  // The key is the text before the first comma. A line with no comma is kept whole, since find
  // returns npos.
  for (std::string line; std::getline(asset, line);) assetKeys.insert(line.substr(0, line.find(',')));
  ASSERT_FALSE(assetKeys.empty());
  const Answer isps = resource("/i/get_asn_list", {});
  ASSERT_EQ(isps.code(), 0);
  // The client reads entries in wire order: "code" must come first.
  EXPECT_EQ(isps.raw.find("{\"name\""), std::string::npos);
  EXPECT_NE(isps.raw.find("[{\"code\":\"AS"), std::string::npos);
  for (const auto& [country, entries] : isps.data().items()) {
    for (const auto& entry : entries) {
      // Each entry has exactly two keys, and its code must be a key in the asset file.
      ASSERT_EQ(entry.size(), 2u);
      EXPECT_TRUE(assetKeys.count(entry["code"].get<std::string>())) << entry;
    }
  }
}

}  // namespace
}  // namespace orvex::service::test
