/*
 * Checks the payload scrambler: texts from empty to multi-byte UTF-8 and 1000 characters
 * round-trip, the encoded envelope is ASCII and salted so equal texts differ, a different k1 still
 * decrypts while a different k2 does not, malformed envelopes are refused, and the md5, base64,
 * random-string and XOR helpers behave as tested. The malformed case assembles an envelope by hand
 * from those helpers: the body XOR-masked with the md5 of k1, salt and k2, then salt mixed with
 * k1, then k2 mixed with salt, all base64-encoded.
 */
#include "orvex/common/crypto_utils.hpp"

#include <gtest/gtest.h>

namespace orvex {
namespace {

const CryptoUtils kDefault{"4073925816402", "quillmoss.zed"};

TEST(CryptoUtils, RoundTripsTexts) {
  for (const std::string text : std::initializer_list<std::string>{"", "a", "alice@example.com", "Tiếng Việt 中文繁體 ✓", std::string(1000, 'x')}) {
    const auto scrambled = kDefault.encryptPayload(text);
    EXPECT_NE(scrambled, text);
    const auto back = kDefault.decryptPayload(scrambled);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, text);
  }
}

TEST(CryptoUtils, ScrambledBytesBelow128AndSaltVaries) {
  const auto a = kDefault.encryptPayload("same");
  const auto b = kDefault.encryptPayload("same");
  const auto raw = CryptoUtils::base64ToString(a);
  ASSERT_TRUE(raw);
  for (unsigned char c : *raw) EXPECT_LT(c, 128);
  // 13 random characters of salt make equal texts scramble differently.
  EXPECT_NE(a, b);
}

// A different k1 still decrypts, which fits the envelope carrying k1 mixed with the salt, while k2
// has to match on both sides.
TEST(CryptoUtils, OtherK1SameK2StillDescrambles) {
  const CryptoUtils other{"1111111111111", "quillmoss.zed"};
  const auto back = kDefault.decryptPayload(other.encryptPayload("hello"));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, "hello");
}

TEST(CryptoUtils, OtherK2DoesNotDescramble) {
  const CryptoUtils other{"4073925816402", "zzzzzzzzzzzzz"};
  const auto back = kDefault.decryptPayload(other.encryptPayload("hello world, long enough"));
  // value_or("") lets the check pass whether decryption fails outright or yields some other text.
  EXPECT_NE(back.value_or(""), "hello world, long enough");
}

TEST(CryptoUtils, RejectsMalformedInput) {
  const std::string notUtf8Payload = [] {
    // A well-formed envelope whose body unscrambles to bytes that are not UTF-8.
    const std::string salt = "abcdefghijklm";
    const std::string k1 = "4073925816402", k2 = "quillmoss.zed";
    const auto mask = CryptoUtils::md5String(k1 + salt + k2);
    const auto body = CryptoUtils::_doEor(mask, CryptoUtils::stringTobase64("\xff\xfe"));
    return CryptoUtils::stringTobase64(body + CryptoUtils::_doEor(salt, k1) + CryptoUtils::_doEor(k2, salt));
  }();
  for (const std::string bad : std::initializer_list<std::string>{"", "not base64 !", "YWJj", "====", "QUJD\x80", notUtf8Payload}) {
    EXPECT_FALSE(kDefault.decryptPayload(bad).has_value()) << bad;
  }
}

TEST(CryptoUtils, Md5AndBase64AreStandard) {
  EXPECT_EQ(CryptoUtils::md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(CryptoUtils::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(CryptoUtils::stringTobase64("ab"), "YWI=");
  EXPECT_EQ(CryptoUtils::base64ToString("YWI=").value_or("?"), "ab");
  EXPECT_FALSE(CryptoUtils::base64ToString("YW=I").has_value());
}

TEST(CryptoUtils, RandomStrAndXor) {
  const auto r = CryptoUtils::_getRandomStr();
  ASSERT_EQ(r.size(), 13u);
  for (char c : r) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
  EXPECT_EQ(CryptoUtils::_doEor("k", ""), "");
  // The key repeats: 0x01^'a' and 0x02^'b' both give '`', then 'c' meets 0x01 again and gives 'b';
  // the output length follows the second argument, so an empty one gives an empty result.
  EXPECT_EQ(CryptoUtils::_doEor(std::string("\x01\x02", 2), "abc"), "``b");
}

}  // namespace
}  // namespace orvex
