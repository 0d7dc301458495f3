/*
 * Checks that appendLineJson, which writes a line's JSON text straight into a string, parses back
 * to exactly the object lineJson builds for the same line and server. It uses a city holding a
 * quote, a backslash and a tab, and an ISP holding non-ASCII bytes. It also checks that the text
 * opens with the "ip" key, using rfind at position 0 as a prefix test.
 */
#include <gtest/gtest.h>

#include "line_json.hpp"

namespace orvex::service {
namespace {

TEST(LineJson, DirectTextEqualsTheJsonObject) {
  LineView line;
  line.sn = "L100000001";
  line.ip = "1.2.3.4";
  line.country = "US";
  line.state = "US-CA";
  line.city = "Quote \" back\\slash \t tab";
  line.isp = "Telekomunikasi \xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC";
  line.continent = "North America";
  line.serverRegion = "NA";
  std::string text;
  appendLineJson(text, line, "127.0.0.1:47810");
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << text;
  EXPECT_EQ(parsed, lineJson(line, "127.0.0.1:47810"));
  EXPECT_EQ(text.rfind("{\"ip\":\"1.2.3.4\"", 0), 0u);
}

}  // namespace
}  // namespace orvex::service
