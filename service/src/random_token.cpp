/*
 * Issues random secrets and digests with OpenSSL. randomHex and randomPassword draw their bytes
 * from RAND_bytes through fillRandom, which aborts the process when RAND_bytes fails. sha256Hex
 * and constantTimeEquals serve hashing and comparing tokens.
 */
#include "random_token.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace orvex::service {

namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // Writes two lowercase hex digits per byte, high nibble first: 0x3A gives "3a".
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0xF]);
  }
  return out;
}

void fillRandom(unsigned char* data, std::size_t size) {
  // Without randomness no secret may be issued; this cannot be degraded.
  if (RAND_bytes(data, static_cast<int>(size)) != 1) std::abort();
}

}  // namespace

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  fillRandom(buffer.data(), buffer.size());
  return toHex(buffer.data(), buffer.size());
}

std::string randomPassword(std::size_t length) {
  static constexpr std::string_view kSymbols = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
  std::string out;
  while (out.size() < length) {
    unsigned char byte = 0;
    fillRandom(&byte, 1);
    // Rejection sampling keeps every symbol equally likely.
    if (byte < 256 - (256 % kSymbols.size())) out.push_back(kSymbols[byte % kSymbols.size()]);
  }
  return out;
}

std::string sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return toHex(digest, size);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // Lengths are compared first. After that, CRYPTO_memcmp takes the same time wherever the
  // contents differ.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace orvex::service
