#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "service_app.hpp"

namespace orvex::service::test {

// One answer of the service: HTTP status plus the decoded envelope.
struct Answer {
  int status = 0;
  nlohmann::json body;
  std::string raw;
  int code() const { return body.is_object() && body.contains("code") ? body["code"].get<int>() : -9999; }
  const nlohmann::json& data() const { return body["ret_data"]; }
};

struct SignedIn {
  std::string email;
  std::string password;
  std::string sessionId;
  std::string scrambledPwd;  // "pwd" of the login answer
};

// A real service on loopback ports chosen by the system, with its own data
// directory, a small pool and a cheap password hash. Shared by the tests of
// one executable; every test makes its own accounts.
class ServiceFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  static ServiceApp& app() { return *app_; }
  static const std::string& dataDir() { return dataDir_; }

  static Answer post(const std::string& path, const httplib::Params& form, const std::string& sessionId = "");
  static Answer postRaw(const std::string& path, const std::string& body, const std::string& contentType);
  static Answer resource(const std::string& path, const httplib::Params& form);
  static Answer resourceRaw(const std::string& path, const std::string& body);
  static Answer get(const std::string& path);
  // Registers a fresh account and signs in; the balance is set by the admin command line.
  static SignedIn newAccount(int balance);
  static std::string scramble(const std::string& text);
  // orvex-service admin --data-dir <dir> ...
  static int admin(std::vector<std::string> args);
  // Binds a line through the engine endpoint for the account.
  static Answer bind(const SignedIn& who, const std::string& sn, int type);
  // Some online line of the pool.
  static nlohmann::json someLines(const SignedIn& who, const httplib::Params& filter);

 private:
  static std::unique_ptr<httplib::SSLClient> client(int port);
  static std::unique_ptr<ServiceApp> app_;
  static std::string dataDir_;
};

}  // namespace orvex::service::test
