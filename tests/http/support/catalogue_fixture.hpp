#pragma once
// The catalogue's test fixture: a service and a resource server, a store on
// a temporary directory with a signed-in account, a recording overlay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "http_test_support.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/http/request_repository.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preferences_store.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

namespace orvex {

using nlohmann::json;
using testing::HeaderPairs;

// Marks a parameter whose value must unscramble to the stored user name.
inline const std::string kScrambled = "<scrambled>";

enum class Base { Service, Resource };
enum class FailureColumn { Caller, ToastOnly, Silent };

// What the operation handed to its callbacks, as text.
struct Seen {
  std::vector<std::string> results;
  std::vector<std::string> fails;
  std::vector<std::string> completions;
};

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.ok() && resource_.ok());
    store_ = std::make_unique<PreferencesStore>(dir_.path() + "/prefs");
    prefs_ = std::make_unique<AppPreferences>(*store_, [] { return std::string("machine-1"); });
    auto http = std::make_shared<HttpRequest>(std::make_shared<testing::FixedRequestContext>(), HttpOptions{});
    repository_ = std::make_unique<RequestRepository>(
        std::make_shared<Request>(http, feedback_), *prefs_, crypto_,
        RepositoryEndpoints{service_.baseUrl(), resource_.baseUrl(), dir_.path() + "/asn.txt"});
  }

  void signIn() {
    auto login = LoginModel::fromJson(json::parse(R"({"session_id":"sess-1","info":{"email":"alice@example.com",
        "username":"alice","pwd":"stored-scrambled-pwd","ip_nums":3}})"));
    ASSERT_TRUE(login.has_value());
    prefs_->saveLoginModel(*login);
  }

  // Answers `path` on both servers, so a call to the wrong base still completes.
  void answer(const std::string& path, const nlohmann::ordered_json& envelope) {
    service_.answerEnvelope(path, envelope);
    resource_.answerEnvelope(path, envelope);
  }

  bool waitForRequests(std::size_t count) {
    return testing::runUntil([&] { return service_.requestCount() + resource_.requestCount() >= count; });
  }

  // Lets the answer's callbacks run after the server has recorded the request.
  void settle() { testing::runFor(std::chrono::milliseconds(150)); }

  testing::TempDir dir_;
  testing::ScriptedServer service_;
  testing::ScriptedServer resource_;
  std::unique_ptr<PreferencesStore> store_;
  std::unique_ptr<AppPreferences> prefs_;
  CryptoUtils crypto_{"1234567890123", "abcdefghijklm"};
  std::shared_ptr<testing::RecordingFeedback> feedback_ = std::make_shared<testing::RecordingFeedback>();
  std::unique_ptr<RequestRepository> repository_;
};

}  // namespace orvex
