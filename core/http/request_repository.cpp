// The account operations of the catalogue, and what all operations share.
#include "orvex/http/request_repository.hpp"

#include "orvex/common/crypto_utils.hpp"
#include "orvex/store/app_preferences.hpp"
#include "request_repository_support.hpp"

namespace orvex {

using namespace repository_detail;

AnswerJson IspListResult::toJson() const {
  // ansList is written as an array of single-entry {key: name} objects, in list order.
  return {{"ispMap", ispMap}, {"ansList", asnListToJson(ansList)}};
}

RequestRepository::RequestRepository(std::shared_ptr<const Request> request, AppPreferences& preferences,
                                     const CryptoUtils& crypto, RepositoryEndpoints endpoints)
    : request_(std::move(request)), preferences_(preferences), crypto_(crypto), endpoints_(std::move(endpoints)) {}

std::string RequestRepository::storedUserName() const {
  // Each stored getter reads the login record afresh, and gives "" when there is no record or it
  // has no account info.
  auto login = preferences_.getLoginModel();
  return login && login->info ? login->info->username : "";
}

std::string RequestRepository::storedSessionId() const {
  auto login = preferences_.getLoginModel();
  // sessionId is optional inside the record; value_or("") also gives "" when the record has no
  // session.
  return login ? login->sessionId.value_or("") : "";
}

std::string RequestRepository::storedPwd() const {
  auto login = preferences_.getLoginModel();
  return login && login->info ? login->info->pwd : "";
}

namespace {

// Sign-in and registration hand on the session record with its account.
Request::Success toLoginModel(const char* path, std::function<void(const LoginModel&)> success) {
  return [path, success = std::move(success)](const std::optional<AnswerJson>& payload) {
    // A missing payload becomes a null JSON value. If LoginModel::fromJson rejects it, the path is
    // logged and success is not called.
    auto login = LoginModel::fromJson(payload.value_or(AnswerJson()));
    if (!login) return logUnusable(path, "not a session record");
    if (success) success(*login);
  };
}

std::optional<std::int64_t> ipNumberOf(const std::optional<AnswerJson>& payload) {
  // Only an object with an integer "ip_num" counts. For example, {"ip_num": 12} gives 12, while
  // {"ip_num": "12"} or an array gives nothing.
  if (!payload || !payload->is_object()) return std::nullopt;
  auto found = payload->find("ip_num");
  if (found == payload->end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

}  // namespace

void RequestRepository::login(const std::string& username, const std::string& password,
                              std::function<void(const LoginModel&)> success, Fail fail) const {
  // The caller's fail is passed on unchanged, so failures show a toast only when the caller gave
  // one. Loading is shown for the call.
  request_->post("/api/login", {{"username", username}, {"password", password}}, endpoints_.serviceBaseUrl,
                 toLoginModel("/api/login", std::move(success)), std::move(fail), /*isLoading=*/true);
}

void RequestRepository::userRegister(const std::string& email, const std::string& password,
                                     std::function<void(const LoginModel&)> success) const {
  // Registration takes no failure callback from the caller; the one passed on comes from
  // toastOnly().
  request_->post("/api/register", {{"email", email}, {"password", password}}, endpoints_.serviceBaseUrl,
                 toLoginModel("/api/register", std::move(success)), toastOnly(), /*isLoading=*/true);
}

void RequestRepository::logout(Done success) const {
  request_->post(
      "/api/logout", {}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>&) {
        if (success) success();
      },
      toastOnly());
}

void RequestRepository::getIpsNumberRequest(std::function<void(std::int64_t)> success, Fail fail, bool isLoading,
                                            std::function<void(std::optional<std::int64_t>)> done) const {
  request_->post(
      "/api/get_ip_balance", {{"session-id", storedSessionId()}}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>& payload) {
        auto number = ipNumberOf(payload);
        if (!number) return logUnusable("/api/get_ip_balance", "no integer \"ip_num\"");
        if (success) success(*number);
      },
      std::move(fail), isLoading,
      [done = std::move(done)](const std::optional<AnswerJson>& value) {
        // done parses the value from the second envelope pass with the same rule as success. It
        // receives nothing after a failure or a payload of another shape, even though success was
        // not called then.
        if (done) done(ipNumberOf(value));
      });
}

void RequestRepository::feedbackRequest(const std::string& name, const std::string& content, const std::string& email,
                                        Done success) const {
  request_->post(
      "/api/feedback", {{"name", name}, {"content", content}, {"email", email}}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>&) {
        if (success) success();
      },
      toastOnly());
}

void RequestRepository::partnerInfoRequest(Done success) const {
  request_->post(
      "/api/get_partner_info", {}, endpoints_.serviceBaseUrl,
      [success = std::move(success)](const std::optional<AnswerJson>&) {
        if (success) success();
      },
      toastOnly());
}

}  // namespace orvex
