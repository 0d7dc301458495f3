/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 through OpenSSL. hash draws a random hex
 * salt, derives a 32-byte key, and joins the scheme, iteration count, salt and hex key with '$'.
 * verify splits that string back apart, checks the scheme and the iteration bounds, re-derives
 * with the stored parameters and compares the result using constantTimeEquals.
 */
#include "password_hash.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "random_token.hpp"

namespace orvex::service {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kHashBytes = 32;
constexpr int kMaximumIterations = 10000000;

// The salt given to PBKDF2 is the hex text's characters, not decoded bytes, so hash and verify
// must both pass the same text. Returns 64 lowercase hex characters, or an empty string if OpenSSL
// reports failure.
std::string derive(std::string_view password, std::string_view saltHex, int iterations) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                        iterations, EVP_sha256(), kHashBytes, out) != 1) {
    return {};
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : out) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

// Keeps empty pieces, so "a$$b" gives "a", "", "b", and a malformed stored value changes the part
// count.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

// Out-of-range counts are clamped rather than rejected, so 500 becomes 1000.
PasswordHasher::PasswordHasher(int iterations)
    : iterations_(std::clamp(iterations, kMinimumIterations, kMaximumIterations)) {}

std::string PasswordHasher::hash(std::string_view password) const {
  const std::string salt = randomHex(16);
  return std::string(kScheme) + "$" + std::to_string(iterations_) + "$" + salt + "$" + derive(password, salt, iterations_);
}

bool PasswordHasher::verify(std::string_view password, std::string_view stored) {
  const auto parts = split(stored, '$');
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  int iterations = 0;
  const auto [ptr, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  if (ec != std::errc() || ptr != parts[1].data() + parts[1].size()) return false;
  // The bounds are checked before deriving, so a stored value cannot make verify run more than
  // kMaximumIterations rounds.
  if (iterations < kMinimumIterations || iterations > kMaximumIterations) return false;
  const std::string computed = derive(password, parts[2], iterations);
  // An empty derivation counts as failure, so a failed derive never matches an empty stored hash.
  return !computed.empty() && constantTimeEquals(computed, parts[3]);
}

}  // namespace orvex::service
