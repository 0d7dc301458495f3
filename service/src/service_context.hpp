#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account_repo.hpp"
#include "binding_repo.hpp"
#include "credential_check.hpp"
#include "favorite_repo.hpp"
#include "line_index.hpp"
#include "settings_repo.hpp"

namespace httplib {
struct Request;
}

namespace orvex::service {

// What the request handlers share: repositories, the pool and the addresses
// the service hands out. Built by ServiceApp; handlers hold a reference.
struct ServiceContext {
  Database& db;
  AccountRepo& accounts;
  BindingRepo& bindings;
  FavoriteRepo& favorites;
  SettingsRepo& settings;
  CredentialCheck& credentials;
  LineIndex& lines;
  const CryptoUtils& crypto;
  std::string publicUrl;              // base of the service API and website
  std::vector<std::string> servers;   // "host:port" of each exit node
  std::int64_t signupBalance = 10;
  std::function<std::int64_t()> now;  // seconds since 1970

  std::string serverFor(int exitSlot) const { return servers[static_cast<std::size_t>(exitSlot) % servers.size()]; }
  // The account of the request's "session-id", or nothing.
  std::optional<Account> sessionAccount(const httplib::Request& req) const;
};

}  // namespace orvex::service
