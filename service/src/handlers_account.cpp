/*
 * Serves the account endpoints. Login and registration both end in signIn, which opens a session
 * and returns the login model. Logout and the balance lookup work from the session id the request
 * carries. Also defined here are the shared needSession refusal, the e-mail shape check and
 * ServiceContext::sessionAccount, which maps a request's session id to its account at the current
 * time.
 */
#include <httplib.h>

#include "handlers.hpp"
#include "form_input.hpp"

namespace orvex::service {

namespace {

// Both bounds count bytes: kMaxPassword caps the form field, and kMinPassword is compared with
// size() on registration.
constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMaxPassword = 128;

nlohmann::json loginModel(const ServiceContext& ctx, const Account& account, const std::string& password,
                          const std::string& sessionId, const std::string& callerIp) {
  // The session_id in this model is what later calls send back, either as the session-id header or
  // as a form field.
  return {{"info",
           {{"areas", ""},
            {"email", account.email},
            {"ip_nums", account.ipBalance},
            {"level", account.level},
            {"username", account.username},
            // The client keeps the password only in this scrambled form.
            {"pwd", ctx.crypto.encryptPayload(password)},
            {"total_money", account.totalMoney}}},
          {"inviter_url", ctx.publicUrl + "/web/commission"},
          {"ip", callerIp},
          {"pay_desk_url", ctx.publicUrl + "/paydesk"},
          {"s", ""},
          {"session_id", sessionId},
          {"referral_url", ctx.publicUrl + "/web/commission"}};
}

Envelope signIn(ServiceContext& ctx, const Account& account, const std::string& password, const httplib::Request& req) {
  // An empty id from openSession counts as failure, and no login model is sent.
  const std::string sessionId = ctx.accounts.openSession(account.id, ctx.now());
  if (sessionId.empty()) return fail(codes::kInternal, "Cannot open a session, please try again");
  return ok(loginModel(ctx, account, password, sessionId, req.remote_addr));
}

}  // namespace

Envelope needSession() { return fail(codes::kUnauthorized, "Please log in again"); }

bool looksLikeEmail(const std::string& text) {
  const auto at = text.find('@');
  // Exactly one '@' with at least one character on each side: "a@b" passes this step, while "@b",
  // "a@" and "a@b@c" do not.
  if (at == std::string::npos || at == 0 || at + 1 >= text.size() || text.find('@', at + 1) != std::string::npos) return false;
  if (text.size() > 254 || text.find_first_of(" \t\r\n\"'<>(),;:\\[]") != std::string::npos) return false;
  const std::string domain = text.substr(at + 1);
  return domain.find('.') != std::string::npos && domain.front() != '.' && domain.back() != '.';
}

std::optional<Account> ServiceContext::sessionAccount(const httplib::Request& req) const {
  // A malformed id reaches accountForSession as "", because sessionIdOf returns "" for it.
  return accounts.accountForSession(sessionIdOf(req), now());
}

void addAccountRoutes(Routes& routes, ServiceContext& ctx) {
  routes.post("/api/login", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    // Both fields are optional here, so an empty form gets the message below instead of a
    // missing-field error.
    const std::string email = form.text("username", {254, false, false});
    const std::string password = form.text("password", {kMaxPassword, false, false});
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    if (email.empty() || password.empty()) return fail(codes::kBadRequest, "Please enter your e-mail and password");
    const auto account = ctx.accounts.findByEmail(email);
    // One answer for unknown e-mail and wrong password: no account probing.
    if (!account || !PasswordHasher::verify(password, account->passwordHash)) {
      return fail(codes::kUnauthorized, "Incorrect e-mail or password");
    }
    return signIn(ctx, *account, password, req);
  });

  routes.post("/api/register", [&ctx](const httplib::Request& req) {
    FormInput form(req);
    // Both fields are required on registration, so a missing one is reported by name.
    const std::string email = form.text("email", {254, true, false});
    const std::string password = form.text("password", {kMaxPassword, true, false});
    if (!form.ok()) return fail(codes::kBadRequest, form.error());
    if (!looksLikeEmail(email)) return fail(codes::kBadRequest, "Please enter a valid e-mail address");
    if (password.size() < kMinPassword) return fail(codes::kBadRequest, "The password needs at least 6 characters");
    Account account;
    // The switch covers all three statuses. StorageFailed leaves the switch and gets the generic
    // failure after it.
    switch (ctx.accounts.create(email, password, ctx.signupBalance, &account)) {
      case AccountRepo::CreateStatus::Created:
        return signIn(ctx, account, password, req);
      case AccountRepo::CreateStatus::EmailTaken:
        return fail(codes::kConflict, "This e-mail address is already registered");
      case AccountRepo::CreateStatus::StorageFailed:
        break;
    }
    return fail(codes::kInternal, "Registration failed, please try again");
  });

  routes.post("/api/logout", [&ctx](const httplib::Request& req) {
    // An unknown or malformed session answers kLoggedOut rather than an internal error.
    if (ctx.accounts.closeSession(sessionIdOf(req))) return ok();
    return fail(codes::kLoggedOut, "Not signed in");
  });

  routes.post("/api/get_ip_balance", [&ctx](const httplib::Request& req) {
    const auto account = ctx.sessionAccount(req);
    if (!account) return needSession();
    return ok({{"ip_num", account->ipBalance}});
  });
}

}  // namespace orvex::service
