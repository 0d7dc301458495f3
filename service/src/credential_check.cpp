/*
 * Verifies user names and passwords against AccountRepo and remembers successes in an in-process
 * map for kRemember. verifyScrambled decrypts both fields with CryptoUtils and passes the clear
 * text to verifyClear, which checks the cache before the slow PasswordHasher::verify.
 */
#include "credential_check.hpp"

#include "random_token.hpp"

namespace orvex::service {

// cacheSecret_ is drawn at random for each instance, so cache keys depend on a value that is never
// stored.
CredentialCheck::CredentialCheck(AccountRepo& accounts, const CryptoUtils& crypto)
    : accounts_(accounts), crypto_(crypto), cacheSecret_(randomHex(32)) {}

// The newline separators make ("ab","c") and ("a","bc") hash differently.
std::string CredentialCheck::cacheKey(const std::string& username, const std::string& password) const {
  return sha256Hex(cacheSecret_ + '\n' + username + '\n' + password);
}

std::optional<VerifiedAccount> CredentialCheck::verifyScrambled(const std::string& user, const std::string& pwd) {
  const auto username = crypto_.decryptPayload(user);
  const auto password = crypto_.decryptPayload(pwd);
  if (!username || !password) return std::nullopt;
  return verifyClear(*username, *password);
}

std::optional<VerifiedAccount> CredentialCheck::verifyClear(const std::string& username, const std::string& password) {
  if (username.empty() || password.empty()) return std::nullopt;
  const std::string key = cacheKey(username, password);
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    if (const auto it = cache_.find(key); it != cache_.end()) {
      // An expired entry is erased, and the full check runs again.
      if (it->second.until > now) return it->second.account;
      cache_.erase(it);
    }
  }
  const auto account = accounts_.findByUsername(username);
  if (!account || !PasswordHasher::verify(password, account->passwordHash)) return std::nullopt;
  VerifiedAccount verified{account->id, account->username};
  std::lock_guard lock(mutex_);
  // Past 10000 entries the whole map is dropped rather than evicting single entries.
  if (cache_.size() > 10000) cache_.clear();  // bounded; entries are cheap to rebuild
  cache_[key] = {verified, now + kRemember};
  return verified;
}

}  // namespace orvex::service
