#pragma once
#include <string>
#include <string_view>

namespace orvex::service {

// Slow salted password hashing: PBKDF2-HMAC-SHA256 with a random 16-byte salt.
// The stored form carries its parameters, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>",
// so the iteration count can be raised later without breaking old hashes.
class PasswordHasher {
 public:
  static constexpr int kDefaultIterations = 600000;
  static constexpr int kMinimumIterations = 1000;

  explicit PasswordHasher(int iterations = kDefaultIterations);
  std::string hash(std::string_view password) const;
  // False for a wrong password and for a stored value that is not in the form above.
  static bool verify(std::string_view password, std::string_view stored);

 private:
  int iterations_;
};

}  // namespace orvex::service
