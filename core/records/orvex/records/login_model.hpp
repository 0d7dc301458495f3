#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "orvex/records/login_info_model.hpp"

namespace orvex {

// The session record from sign-in and registration; stored under
// "LoginModel". It carries credentials ("session_id", the scrambled "pwd"):
// never log its content. An all-empty record means nobody is signed in.
struct LoginModel {
  std::optional<LoginInfoModel> info;
  std::optional<std::string> inviterUrl;
  std::optional<std::string> ip;
  std::optional<std::string> payDeskUrl;
  std::optional<std::string> s;
  std::optional<std::string> sessionId;
  std::optional<std::string> referralUrl;

  // A present "info" that is not a valid account rejects the whole record.
  static std::optional<LoginModel> fromJson(const nlohmann::json& value);
  // Order: info, inviter_url, ip, pay_desk_url, s, session_id, referral_url;
  // empty members are written as null.
  nlohmann::ordered_json toJson() const;

  bool isEmpty() const { return *this == LoginModel{}; }
  bool operator==(const LoginModel&) const = default;
};

}  // namespace orvex
