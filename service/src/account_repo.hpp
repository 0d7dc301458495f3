#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "database.hpp"
#include "password_hash.hpp"

namespace orvex::service {

struct Account {
  std::int64_t id = 0;
  std::string email;
  std::string username;
  std::string passwordHash;
  std::int64_t ipBalance = 0;
  int level = 0;
  double totalMoney = 0;
};

// Accounts and their sign-in sessions. Session ids are handed out once and
// stored only as SHA-256.
class AccountRepo {
 public:
  enum class CreateStatus { Created, EmailTaken, StorageFailed };
  static constexpr std::int64_t kSessionSeconds = 30 * 24 * 3600;

  AccountRepo(Database& db, PasswordHasher hasher) : db_(db), hasher_(hasher) {}

  // The e-mail is stored in lower case and doubles as the user name.
  CreateStatus create(const std::string& email, const std::string& password, std::int64_t balance, Account* created);
  std::optional<Account> findByEmail(const std::string& email);
  std::optional<Account> findByUsername(const std::string& username);
  std::optional<Account> findById(std::int64_t id);
  bool setBalance(const std::string& email, std::int64_t balance);

  std::string openSession(std::int64_t accountId, std::int64_t now);
  std::optional<Account> accountForSession(const std::string& sessionId, std::int64_t now);
  // True when a live session was closed.
  bool closeSession(const std::string& sessionId);

 private:
  std::optional<Account> findOne(const char* sql, std::string_view key, std::int64_t number = 0);
  Database& db_;
  PasswordHasher hasher_;
};

std::string lowerAscii(std::string text);

}  // namespace orvex::service
