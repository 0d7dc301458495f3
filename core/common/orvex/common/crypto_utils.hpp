#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

// The payload scrambler shared with the engine and the service: values are
// Base64-encoded, XORed with an MD5 of the two keys and a random salt, and the
// salt travels at the end, itself masked with both keys.
//
// Texts are byte strings (UTF-8 where they carry text).
class CryptoUtils {
 public:
  // Keys are the 13-character deployment keys K1 and K2.
  CryptoUtils(std::string k1, std::string k2);

  // Uses the keys of the deployment settings.
  static const CryptoUtils& fromSettings();

  std::string encryptPayload(std::string_view plain) const;
  // Nothing when `scrambled` is not Base64, is shorter than the 26 bytes of
  // the trailer, or does not unscramble to UTF-8 text.
  std::optional<std::string> decryptPayload(std::string_view scrambled) const;

  static std::string md5String(std::string_view text);
  static std::string stringTobase64(std::string_view text);
  // Nothing when `text` is not valid Base64.
  static std::optional<std::string> base64ToString(std::string_view text);

  // Exposed for tests: 13 characters from [a-z0-9].
  static std::string _getRandomStr();
  // Each byte of data XORed with key[i % key.size()]; an empty key returns
  // data unchanged.
  static std::string _doEor(std::string_view key, std::string_view data);

 private:
  std::string k1_;
  std::string k2_;
};

}  // namespace orvex
