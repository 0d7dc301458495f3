/*
 * Checks the SOCKS5 message parsers and reply builders against hand-built byte strings. Each
 * parser gets every proper prefix of a message and must ask for more bytes. It then gets the full
 * message, sometimes with trailing data, and must report how many bytes it used. Malformed inputs
 * must be rejected, and for requests the test also checks the Reply code the parser picks.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>

#include "socks5_messages.hpp"

namespace orvex::service::socks5 {
namespace {

// Builds a byte string from small integers, so test data can mix binary fields with text.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(Socks5Messages, GreetingAndCredentialsParseIncrementally) {
  Greeting greeting;
  std::size_t used = 0;
  const std::string hello = bytes({5, 2, 0, 2});
  // Prefixes of length 0 to 3 must all be NeedMore. The trailing "extra" must not count toward
  // used, so used is 4.
  for (std::size_t n = 0; n < hello.size(); ++n) EXPECT_EQ(parseGreeting(hello.substr(0, n), &greeting, &used), Parse::NeedMore) << n;
  ASSERT_EQ(parseGreeting(hello + "extra", &greeting, &used), Parse::Good);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(greeting.methods, (std::vector<std::uint8_t>{0, 2}));
  // Version 4 and a method count of zero are both rejected.
  EXPECT_EQ(parseGreeting(bytes({4, 1, 0}), &greeting, &used), Parse::Bad);
  EXPECT_EQ(parseGreeting(bytes({5, 0}), &greeting, &used), Parse::Bad);

  Credentials credentials;
  // Layout: version 1, length 3, "bob", length 2, "pw".
  const std::string auth = bytes({1, 3}) + "bob" + bytes({2}) + "pw";
  for (std::size_t n = 0; n < auth.size(); ++n) EXPECT_EQ(parseCredentials(auth.substr(0, n), &credentials, &used), Parse::NeedMore);
  ASSERT_EQ(parseCredentials(auth, &credentials, &used), Parse::Good);
  EXPECT_EQ(credentials.user, "bob");
  EXPECT_EQ(credentials.pass, "pw");
  // A leading 5 where the sub-negotiation version 1 belongs is rejected.
  EXPECT_EQ(parseCredentials(bytes({5, 1, 'a', 1, 'b'}), &credentials, &used), Parse::Bad);
}

TEST(Socks5Messages, RequestsByAddressType) {
  struct Case {
    std::string data;
    Parse result;
    std::string host;
    std::uint16_t port;
    Reply reply;
  };
  // Ports are big-endian: 0x1F,0x90 gives 8080. A domain request carries a length byte before the
  // name. Command 2 maps to kCommandNotSupported and address type 9 to kAddressTypeNotSupported. A
  // request cut short inside the address is NeedMore.
  const std::vector<Case> cases = {
      {bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1F, 0x90}), Parse::Good, "127.0.0.1", 8080, kGeneralFailure},
      {bytes({5, 1, 0, 3, 9}) + "localhost" + bytes({0, 80}), Parse::Good, "localhost", 80, kGeneralFailure},
      {bytes({5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 22}), Parse::Good, "::1", 22, kGeneralFailure},
      {bytes({5, 2, 0, 1, 127, 0, 0, 1, 0, 80}), Parse::Bad, "", 0, kCommandNotSupported},
      {bytes({5, 1, 0, 9, 1, 2}), Parse::Bad, "", 0, kAddressTypeNotSupported},
      {bytes({5, 1, 0, 1, 127, 0}), Parse::NeedMore, "", 0, kGeneralFailure},
      {bytes({4, 1, 0, 1, 127, 0, 0, 1, 0, 80}), Parse::Bad, "", 0, kGeneralFailure},
  };
  for (const auto& c : cases) {
    Request request;
    std::size_t used = 0;
    // Starting from kSucceeded shows that, in the Bad cases, the parser really set the reply.
    Reply reply = kSucceeded;
    EXPECT_EQ(parseRequest(c.data, &request, &used, &reply), c.result);
    if (c.result == Parse::Good) {
      EXPECT_EQ(request.host, c.host);
      EXPECT_EQ(request.port, c.port);
      EXPECT_EQ(used, c.data.size());
    } else if (c.result == Parse::Bad) {
      EXPECT_EQ(reply, c.reply);
    }
  }
}

TEST(Socks5Messages, Replies) {
  EXPECT_EQ(methodReply(kMethodUserPass), bytes({5, 2}));
  EXPECT_EQ(authReply(true), bytes({1, 0}));
  EXPECT_EQ(authReply(false), bytes({1, 1}));
  // 443 is 0x01BB, written high byte first.
  EXPECT_EQ(requestReply(kSucceeded, "10.1.2.3", 443), bytes({5, 0, 0, 1, 10, 1, 2, 3, 1, 0xBB}));
  EXPECT_EQ(replyFor(asio::error::make_error_code(asio::error::connection_refused)), kConnectionRefused);
  EXPECT_EQ(replyFor({}), kSucceeded);
}

}  // namespace
}  // namespace orvex::service::socks5
