/*
 * Table tests for the engine's form-field parsers and for splitting a server address into host and
 * port, each checking the values accepted and the inputs that must be refused.
 */
#include "form_values.hpp"
#include "line_binding.hpp"

#include <gtest/gtest.h>

namespace orvex::engine {
namespace {

TEST(FormValues, Ports) {
  // Spaces around the number are trimmed but spaces inside it are not; 0, values above 65535,
  // signs, hex and numbers too long to fit are all refused.
  const std::vector<std::pair<std::string, std::optional<std::uint16_t>>> cases = {
      {"1", 1}, {"30000", 30000}, {"65535", 65535}, {" 80 ", 80}, {"0", std::nullopt}, {"65536", std::nullopt},
      {"-1", std::nullopt}, {"", std::nullopt}, {"80a", std::nullopt}, {"0x50", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"8 0", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(parsePort(text), expected) << text;
}

TEST(FormValues, PortLists) {
  EXPECT_EQ(parsePortList("40000,40001"), (std::vector<std::uint16_t>{40000, 40001}));
  EXPECT_EQ(parsePortList("40000"), (std::vector<std::uint16_t>{40000}));
  EXPECT_EQ(parsePortList("40000, 40002"), (std::vector<std::uint16_t>{40000, 40002}));
  // Any empty item, trailing comma or out-of-range port rejects the whole list, not just that
  // item.
  for (const char* bad : {"", ",", "40000,", "a,b", "40000,70000", "1,,2"}) EXPECT_FALSE(parsePortList(bad)) << bad;
}

TEST(FormValues, CountsAddressesAndAny) {
  // Both bounds are inclusive: 1000 passes with a maximum of 1000, while 1001 and 0 fall outside
  // 1..1000.
  EXPECT_EQ(parseCount("1000", 1, 1000), 1000);
  EXPECT_FALSE(parseCount("1001", 1, 1000));
  EXPECT_FALSE(parseCount("0", 1, 1000));
  EXPECT_TRUE(isIpv4("88.88.0.0"));
  EXPECT_TRUE(isIpv4("255.255.255.255"));
  for (const char* bad : {"", "1.2.3", "256.1.1.1", "::1", "1.2.3.4 ", "a.b.c.d"}) EXPECT_FALSE(isIpv4(bad)) << bad;
  EXPECT_EQ(anyAsEmpty("random"), "");
  EXPECT_EQ(anyAsEmpty("US"), "US");
  // A 100-character value comes back 45 characters long, and a newline inside becomes a question
  // mark within the quotes.
  EXPECT_EQ(quotedValue(std::string(100, 'x')).size(), 45u);
  EXPECT_EQ(quotedValue("a\nb"), "\"a?b\"");
}

TEST(LineBindingAddress, SplitsServerAddresses) {
  std::string host;
  std::uint16_t port = 0;
  EXPECT_TRUE(splitServerAddress("127.0.0.1:47810", host, port));
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, 47810);
  // IPv6 hosts need brackets, which are stripped from the host; a bare ::1:80 is refused, as are
  // port 0, a missing port and an empty host.
  EXPECT_TRUE(splitServerAddress("[::1]:1080", host, port));
  EXPECT_EQ(host, "::1");
  EXPECT_TRUE(splitServerAddress("exit.example:9", host, port));
  EXPECT_EQ(host, "exit.example");
  for (const char* bad : {"", "127.0.0.1", ":80", "host:", "host:0", "host:65536", "::1:80", "[]:80", "host:8x"}) {
    EXPECT_FALSE(splitServerAddress(bad, host, port)) << bad;
  }
}

}  // namespace
}  // namespace orvex::engine
