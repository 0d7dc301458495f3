#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// The signed-in account, nested under "info" of the session record.
// `pwd` is the password in scrambled form, as the service sends it.
struct LoginInfoModel {
  std::string email;
  std::string username;
  std::string pwd;
  std::int64_t ipNums = 0;
  std::optional<std::string> areas;   // written as "" when empty
  std::optional<std::int64_t> level;  // written as 0 when empty
  std::optional<double> totalMoney;   // written as 0 when empty

  static std::optional<LoginInfoModel> fromJson(const nlohmann::json& value);
  // Order: areas, email, ip_nums, level, username, pwd, total_money.
  nlohmann::ordered_json toJson() const;

  bool operator==(const LoginInfoModel&) const = default;
};

}  // namespace orvex
