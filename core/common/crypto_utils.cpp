/*
 * Scrambles text with two keys and a random salt, reverses it, and wraps GLib MD5 and Base64.
 * encryptPayload Base64-encodes the text and XORs it with the MD5 hex of k1+salt+k2. It then
 * appends k1 XORed with the salt and the salt XORed with k2, and Base64-encodes the whole.
 * decryptPayload reads that 26-byte trailer from the end to recover salt and k1, then undoes each
 * step. The trailer layout holds only when k1 is exactly kSaltLength bytes long.
 */
#include "orvex/common/crypto_utils.hpp"

#include <glib.h>

#include <memory>

#include "orvex/common/deployment_settings.hpp"

namespace orvex {
namespace {

constexpr std::size_t kSaltLength = 13;
// The trailer holds masked k1 followed by masked salt, each kSaltLength bytes.
constexpr std::size_t kTrailerLength = 2 * kSaltLength;

// Examples: "QQ==" passes, "Q=Q=" fails because data follows padding, and "QQ=" fails the length
// check.
bool isStrictBase64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum || c == '+' || c == '/') {
      if (padding > 0) return false;  // data after padding
    } else if (c == '=') {
      ++padding;
      // At most two '=' are allowed, and each must lie within the last three characters.
      if (padding > 2 || i + 3 < text.size()) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

CryptoUtils::CryptoUtils(std::string k1, std::string k2) : k1_(std::move(k1)), k2_(std::move(k2)) {}

const CryptoUtils& CryptoUtils::fromSettings() {
  // Settings are read once per process; the keys never change while running.
  static const CryptoUtils instance{DeploymentSettings::current().scramblerK1,
                                    DeploymentSettings::current().scramblerK2};
  return instance;
}

std::string CryptoUtils::_getRandomStr() {
  static constexpr std::string_view kSymbols = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(kSaltLength, 'a');
  // g_random_int_range excludes its upper bound, so every index falls within the 36 symbols.
  for (auto& c : out) c = kSymbols[static_cast<std::size_t>(g_random_int_range(0, static_cast<gint32>(kSymbols.size())))];
  return out;
}

// The key repeats cyclically over the data. XOR is its own inverse, so the same call undoes it. An
// empty key returns the data unchanged.
std::string CryptoUtils::_doEor(std::string_view key, std::string_view data) {
  std::string out(data);
  if (key.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(key[i % key.size()]));
  }
  return out;
}

std::string CryptoUtils::md5String(std::string_view text) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(text.data()), text.size());
  // GLib returns lowercase hex, 32 characters for MD5.
  std::string out(hex);
  g_free(hex);
  return out;
}

std::string CryptoUtils::stringTobase64(std::string_view text) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

std::optional<std::string> CryptoUtils::base64ToString(std::string_view text) {
  // g_base64_decode silently skips invalid characters; callers want to know.
  if (!isStrictBase64(text)) return std::nullopt;
  // g_base64_decode needs a NUL-terminated string, which a string_view does not guarantee.
  std::string copy(text);
  gsize length = 0;
  guchar* decoded = g_base64_decode(copy.c_str(), &length);
  std::string out(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  return out;
}

std::string CryptoUtils::encryptPayload(std::string_view plain) const {
  const std::string salt = _getRandomStr();
  const std::string mask = md5String(k1_ + salt + k2_);
  // The mask is the 32-character hex digest, so the body's XOR pattern repeats every 32 bytes.
  const std::string body = _doEor(mask, stringTobase64(plain));
  const std::string maskedK1 = _doEor(salt, k1_);
  const std::string maskedSalt = _doEor(k2_, salt);
  // For example, "ab" encodes to "YWI=" (4 bytes); adding the 26-byte trailer gives 30 bytes, and
  // the outer Base64 text is 40 characters.
  return stringTobase64(body + maskedK1 + maskedSalt);
}

std::optional<std::string> CryptoUtils::decryptPayload(std::string_view scrambled) const {
  const auto bytes = base64ToString(scrambled);
  // Input shorter than 26 bytes cannot hold the trailer.
  if (!bytes || bytes->size() < kTrailerLength) return std::nullopt;
  const std::size_t bodyLength = bytes->size() - kTrailerLength;
  const std::string_view all(*bytes);
  // The salt is recovered first from the last 13 bytes, because unmasking k1 needs it.
  const std::string salt = _doEor(k2_, all.substr(bodyLength + kSaltLength, kSaltLength));
  const std::string k1 = _doEor(salt, all.substr(bodyLength, kSaltLength));
  const std::string mask = md5String(k1 + salt + k2_);
  const auto plain = base64ToString(_doEor(mask, all.substr(0, bodyLength)));
  // Wrong keys or damaged input yield nullopt when either the inner Base64 check or the UTF-8
  // check fails.
  if (!plain || !g_utf8_validate(plain->data(), static_cast<gssize>(plain->size()), nullptr)) return std::nullopt;
  return plain;
}

}  // namespace orvex
