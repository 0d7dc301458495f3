/*
 * Tests the SOCKS5 codec on both sides of the relay: parsing a client's greeting and CONNECT
 * request, parsing the exit's method choice, auth reply and CONNECT reply, and encoding the
 * messages that are sent out. Inputs are byte tables in the protocol's wire format. parsePrefixes
 * feeds each message at every shorter length first, so a parser must answer NeedMore for each
 * prefix before it gives its result. Each result reports a status, how many bytes were consumed,
 * and either the parsed fields or the reply code to send back on failure.
 */
#include "socks5_codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::engine {
namespace {

// Builds a byte vector from small ints, so that tables can be written as plain numbers.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Builds the same thing from text, used for the HTTP request line that must be refused.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Feeds a message the way a socket might deliver it: every prefix must ask
// for more, and the whole must give the final result.
template <typename Parse>
auto parsePrefixes(Parse parse, const std::vector<std::uint8_t>& message) {
  // Cut 0 is included, so an empty input must also ask for more.
  for (std::size_t cut = 0; cut < message.size(); ++cut) {
    const auto partial = parse(Bytes(message.data(), cut));
    EXPECT_EQ(partial.status, ParseStatus::NeedMore) << "prefix of " << cut << " bytes";
  }
  return parse(Bytes(message.data(), message.size()));
}

TEST(Socks5Greeting, TableOfGreetings) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    ParseStatus status;
    bool noAuth;
    std::size_t consumed;
  };
  // Version 5, a method count, then that many methods. consumed counts only the greeting, so in
  // the pipelined case 3 of 7 bytes are taken and the request is left for the next parse.
  const std::vector<Case> cases = {
      {"no-auth only", bytes({5, 1, 0}), ParseStatus::Good, true, 3},
      {"user/pass only", bytes({5, 1, 2}), ParseStatus::Good, false, 3},
      {"several methods", bytes({5, 3, 2, 1, 0}), ParseStatus::Good, true, 5},
      {"request pipelined after", bytes({5, 1, 0, 5, 1, 0, 1}), ParseStatus::Good, true, 3},
      {"SOCKS4", bytes({4, 1, 0, 80}), ParseStatus::Bad, false, 0},
      {"HTTP", bytes("GET / HTTP/1.1\r\n"), ParseStatus::Bad, false, 0},
      {"zero methods", bytes({5, 0}), ParseStatus::Bad, false, 0},
      {"truncated methods", bytes({5, 3, 0}), ParseStatus::NeedMore, false, 0},
      {"empty", {}, ParseStatus::NeedMore, false, 0},
  };
  for (const auto& c : cases) {
    const auto result = parseGreeting(Bytes(c.input.data(), c.input.size()));
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.offersNoAuth, c.noAuth) << c.name;
    EXPECT_EQ(result.consumed, c.consumed) << c.name;
  }
}

TEST(Socks5Greeting, EveryPrefixNeedsMore) {
  // Two methods, 2 and 0: prefixes of 0 to 3 bytes need more, and all 4 bytes give Good with
  // no-auth offered.
  const auto result = parsePrefixes(parseGreeting, bytes({5, 2, 2, 0}));
  EXPECT_EQ(result.status, ParseStatus::Good);
  EXPECT_TRUE(result.offersNoAuth);
}

TEST(Socks5Request, TargetsOfEveryAddressType) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    std::string described;
  };
  const std::vector<Case> cases = {
      {"IPv4", bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1F, 0x90}), "127.0.0.1:8080"},
      {"IPv6", bytes({5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}), "[::1]:80"},
      {"domain", [] {
         auto b = bytes({5, 1, 0, 3, 11});
         const std::string host = "example.org";
         b.insert(b.end(), host.begin(), host.end());
         b.push_back(1);
         b.push_back(187);
         return b;
       }(),
       "example.org:443"},
  };
  for (const auto& c : cases) {
    const auto result = parsePrefixes(parseRequest, c.input);
    ASSERT_EQ(result.status, ParseStatus::Good) << c.name;
    EXPECT_EQ(result.consumed, c.input.size()) << c.name;
    EXPECT_EQ(result.target.describe(), c.described) << c.name;
    // Passed on to the exit unchanged.
    std::vector<std::uint8_t> again;
    // Re-encoding the parsed target must reproduce the request byte for byte.
    appendConnectRequest(again, result.target);
    EXPECT_EQ(again, c.input) << c.name;
  }
}

TEST(Socks5Request, MalformedRequestsAndTheirReplies) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    ReplyCode failure;
  };
  // Only CONNECT (command 1) is accepted. A non-zero reserved byte, a wrong version or an empty
  // domain is a general failure, and each case names the reply code to send back.
  const std::vector<Case> cases = {
      {"BIND command", bytes({5, 2, 0, 1, 127, 0, 0, 1, 0, 80}), ReplyCode::CommandNotSupported},
      {"UDP ASSOCIATE", bytes({5, 3, 0, 1, 0, 0, 0, 0, 0, 0}), ReplyCode::CommandNotSupported},
      {"unknown address type", bytes({5, 1, 0, 7, 1, 2}), ReplyCode::AddressTypeNotSupported},
      {"empty domain", bytes({5, 1, 0, 3, 0, 0, 80}), ReplyCode::GeneralFailure},
      {"reserved byte set", bytes({5, 1, 1, 1, 127, 0, 0, 1, 0, 80}), ReplyCode::GeneralFailure},
      {"wrong version", bytes({4, 1, 0, 1, 127, 0, 0, 1, 0, 80}), ReplyCode::GeneralFailure},
  };
  for (const auto& c : cases) {
    const auto result = parseRequest(Bytes(c.input.data(), c.input.size()));
    EXPECT_EQ(result.status, ParseStatus::Bad) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name;
  }
}

TEST(Socks5Request, TruncatedRequestsNeedMore) {
  const std::vector<std::vector<std::uint8_t>> truncated = {
      bytes({5}), bytes({5, 1}), bytes({5, 1, 0}), bytes({5, 1, 0, 1, 127, 0}), bytes({5, 1, 0, 3}),
      bytes({5, 1, 0, 3, 200, 'a', 'b'}), bytes({5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0})};
  for (const auto& input : truncated) {
    EXPECT_EQ(parseRequest(Bytes(input.data(), input.size())).status, ParseStatus::NeedMore) << input.size();
  }
}

TEST(Socks5ExitSide, MethodChoiceAuthAndReply) {
  // The exit's choice of method 2 parses as user/pass; a message starting with version 1 is Bad
  // here, since a method choice carries version 5.
  auto choice = parsePrefixes(parseMethodChoice, bytes({5, 2}));
  EXPECT_EQ(choice.status, ParseStatus::Good);
  EXPECT_EQ(choice.method, socks5::kMethodUserPass);
  EXPECT_EQ(parseMethodChoice(Bytes(bytes({1, 0}).data(), 2)).status, ParseStatus::Bad);

  const auto accepted = bytes({1, 0});
  const auto refused = bytes({1, 1});
  const auto wrongVersion = bytes({5, 0});
  // Auth replies use subnegotiation version 1, and only status 0 means accepted; version 5 in that
  // position is Bad.
  EXPECT_TRUE(parseAuthReply(Bytes(accepted.data(), 2)).accepted);
  EXPECT_FALSE(parseAuthReply(Bytes(refused.data(), 2)).accepted);
  EXPECT_EQ(parseAuthReply(Bytes(wrongVersion.data(), 2)).status, ParseStatus::Bad);

  // A reply followed by the target's first bytes: only the reply is consumed.
  auto reply = bytes({5, 0, 0, 1, 10, 0, 0, 1, 0x30, 0x39, 'h', 'i'});
  const auto parsed = parseReply(Bytes(reply.data(), reply.size()));
  EXPECT_EQ(parsed.status, ParseStatus::Good);
  EXPECT_EQ(parsed.code, 0);
  // 4 header bytes, 4 address bytes and 2 port bytes make 10; the trailing 'hi' is left for the
  // relay.
  EXPECT_EQ(parsed.consumed, 10u);
  // A reply with a domain address and code 5 still parses through every prefix and keeps its code.
  const auto failed = parsePrefixes(parseReply, bytes({5, 5, 0, 3, 3, 'a', 'b', 'c', 0, 0}));
  EXPECT_EQ(failed.code, 5);
}

TEST(Socks5Encoders, CredentialLimitsAndReplyShape) {
  std::vector<std::uint8_t> out;
  // The auth message is version 1, then the length-prefixed user, then the length-prefixed
  // password.
  EXPECT_TRUE(appendUserPassAuth(out, "user", "pass"));
  EXPECT_EQ(out, bytes({1, 4, 'u', 's', 'e', 'r', 4, 'p', 'a', 's', 's'}));
  out.clear();
  // Each length must fit in one byte, so a 256-byte user or password is refused; an empty user is
  // refused as well.
  EXPECT_FALSE(appendUserPassAuth(out, std::string(256, 'u'), "p"));
  EXPECT_FALSE(appendUserPassAuth(out, "", "p"));
  EXPECT_FALSE(appendUserPassAuth(out, "u", std::string(256, 'p')));
  out.clear();
  appendReply(out, ReplyCode::HostUnreachable);
  // Here the reply is 10 bytes: the code sits in the second byte, followed by an all-zero IPv4
  // address and port.
  EXPECT_EQ(out, bytes({5, 4, 0, 1, 0, 0, 0, 0, 0, 0}));
  out.clear();
  appendGreeting(out, true);
  // appendGreeting(true) offers user/pass as its single method.
  EXPECT_EQ(out, bytes({5, 1, 2}));
}

}  // namespace
}  // namespace orvex::engine
