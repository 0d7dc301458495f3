#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::service {

// Hex text of `bytes` bytes from OpenSSL's CSPRNG.
std::string randomHex(std::size_t bytes);
// A password-like text of `length` characters from [A-Za-z0-9].
std::string randomPassword(std::size_t length);
// SHA-256 of text, as lowercase hex: how session ids and proxy secrets are
// stored (they are long random tokens, so a fast hash is enough).
std::string sha256Hex(std::string_view text);
// Equal-time comparison for secrets.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace orvex::service
