#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.hpp"

namespace orvex::service {

// A line handed to an account: what /engine/bind records and charges. Each
// carries its own exit-node credential, stored only hashed.
struct BindResult {
  enum class Status { Bound, BalanceUsedUp, StorageFailed };
  Status status = Status::StorageFailed;
  bool charged = false;
  std::int64_t balanceAfter = 0;
  std::int64_t bindTime = 0;
  std::string proxyUser;
  std::string proxyPass;  // only ever in this answer
};

struct ExtractionRow {
  std::string email;
  std::string sn;
  int type = 0;
  int port = 0;
  bool charged = false;
  std::int64_t bindTime = 0;
};

class BindingRepo {
 public:
  static constexpr std::int64_t kFreeRebindSeconds = 24 * 3600;
  static constexpr std::int64_t kCredentialSeconds = 24 * 3600;

  explicit BindingRepo(Database& db) : db_(db) {}

  // Records an extraction of `sn` for the account. A line the account
  // extracted within the last 24 h costs nothing; otherwise one IP, refused
  // at a balance of 0. Charge and record happen in one transaction.
  BindResult bind(std::int64_t accountId, const std::string& sn, int type, int port, std::int64_t now);
  // Extractions of one type since `since`, oldest first; with `latestPerLine`
  // only the newest extraction of each line is kept.
  std::vector<ExtractionRow> recent(std::int64_t accountId, int type, std::int64_t since, bool latestPerLine);
  // All extractions, newest last (admin listing); empty email: all accounts.
  std::vector<ExtractionRow> listAll(const std::string& email);
  // The line a live credential was issued for, or nothing.
  std::optional<std::string> lineForCredential(const std::string& user, const std::string& pass, std::int64_t now);

 private:
  Database& db_;
};

}  // namespace orvex::service
