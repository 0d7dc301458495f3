#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "account_repo.hpp"
#include "orvex/common/crypto_utils.hpp"

namespace orvex::service {

struct VerifiedAccount {
  std::int64_t id = 0;
  std::string username;
};

// Checks the scrambled "user"/"pwd" pair of the resource API and the engine.
// The password hash is deliberately slow, so a successful check is remembered
// for a few minutes under a keyed digest of name and password (never the
// password itself); a wrong password is never cached.
class CredentialCheck {
 public:
  static constexpr std::chrono::seconds kRemember{600};

  CredentialCheck(AccountRepo& accounts, const CryptoUtils& crypto);
  std::optional<VerifiedAccount> verifyScrambled(const std::string& user, const std::string& pwd);
  std::optional<VerifiedAccount> verifyClear(const std::string& username, const std::string& password);

 private:
  struct Remembered {
    VerifiedAccount account;
    std::chrono::steady_clock::time_point until;
  };
  std::string cacheKey(const std::string& username, const std::string& password) const;

  AccountRepo& accounts_;
  const CryptoUtils& crypto_;
  std::string cacheSecret_;
  std::mutex mutex_;
  std::unordered_map<std::string, Remembered> cache_;
};

}  // namespace orvex::service
