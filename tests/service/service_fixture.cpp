/*
 * Starts one TLS service per test executable in a fresh temporary data directory, and gives tests
 * static helpers that talk to it over loopback. SetUpTestSuite builds the shared ServiceApp once;
 * later calls return early. Each request helper opens a new SSLClient, checks the server against
 * the app's CA file, sends one request and turns the reply into an Answer. newAccount runs
 * register, then an admin balance change on the same data directory, then login; bind and
 * someLines reuse the email and login "pwd" it keeps.
 */
#include "service_fixture.hpp"

#include <atomic>
#include <filesystem>

#include "admin_cli.hpp"
#include "orvex/common/crypto_utils.hpp"

namespace orvex::service::test {

// Static, so one app and one data directory outlive the single tests; SetUpTestSuite sets them and
// TearDownTestSuite clears them.
std::unique_ptr<ServiceApp> ServiceFixture::app_;
std::string ServiceFixture::dataDir_;

namespace {

// With no result, the transport failed: status stays 0 and body stays null, so code() reports
// -9999. Parsing with exceptions off turns a non-JSON body into a discarded value instead of
// throwing, and raw still keeps the text.
Answer toAnswer(const httplib::Result& result) {
  Answer answer;
  if (!result) return answer;
  answer.status = result->status;
  answer.raw = result->body;
  answer.body = nlohmann::json::parse(result->body, nullptr, false);
  return answer;
}

}  // namespace

std::unique_ptr<httplib::SSLClient> ServiceFixture::client(int port) {
  auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  c->set_ca_cert_path(app_->caPath().c_str());
  c->enable_server_certificate_verification(true);
  c->set_connection_timeout(10, 0);
  c->set_read_timeout(30, 0);
  return c;
}

// The early return keeps a second call from starting another app over the first. mkdtemp fills in
// the XXXXXX in place, so pattern holds the directory name afterwards.
void ServiceFixture::SetUpTestSuite() {
  if (app_) return;
  char pattern[] = "/tmp/orvex-service-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dataDir_ = pattern;
  ServiceOptions options;
  options.dataDir = dataDir_;
  // Port 0 leaves the choice of port to the system; the helpers take the ports from servicePort()
  // and resourcePort().
  options.servicePort = 0;
  options.resourcePort = 0;
  options.exitPorts = {0, 0, 0, 0};
  options.poolSize = 4000;
  options.poolDataDir = ORVEX_SERVICE_DATA_DIR;
  options.publicUrl = "https://127.0.0.1:0";
  options.hashIterations = 1000;
  options.httpThreads = 16;
  options.quiet = true;
  app_ = std::make_unique<ServiceApp>(options);
  std::string error;
  // A failed ASSERT only returns from SetUpTestSuite. app_ stays set, so TearDownTestSuite still
  // calls stop on it.
  ASSERT_TRUE(app_->start(&error)) << error;
}

void ServiceFixture::TearDownTestSuite() {
  if (!app_) return;
  // The service is stopped before remove_all deletes its files. The error_code overload keeps a
  // failed removal from throwing.
  app_->stop();
  app_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

Answer ServiceFixture::post(const std::string& path, const httplib::Params& form, const std::string& sessionId) {
  httplib::Headers headers;
  // The session id travels as a header only when one is given. The form goes as a urlencoded body.
  if (!sessionId.empty()) headers.emplace("session-id", sessionId);
  return toAnswer(client(app_->servicePort())->Post(path.c_str(), headers, form));
}

Answer ServiceFixture::postRaw(const std::string& path, const std::string& body, const std::string& contentType) {
  return toAnswer(client(app_->servicePort())->Post(path.c_str(), body, contentType.c_str()));
}

Answer ServiceFixture::resource(const std::string& path, const httplib::Params& form) {
  return toAnswer(client(app_->resourcePort())->Post(path.c_str(), form));
}

Answer ServiceFixture::resourceRaw(const std::string& path, const std::string& body) {
  return toAnswer(client(app_->resourcePort())->Post(path.c_str(), body, "application/x-www-form-urlencoded;charset=utf-8"));
}

Answer ServiceFixture::get(const std::string& path) { return toAnswer(client(app_->servicePort())->Get(path.c_str())); }

std::string ServiceFixture::scramble(const std::string& text) { return CryptoUtils::fromSettings().encryptPayload(text); }

int ServiceFixture::admin(std::vector<std::string> args) {
  // The data-dir and hash-iterations flags go in front of the caller's arguments, so commands act
  // on the running app's directory with the same iteration count.
  args.insert(args.begin(), {"--data-dir", dataDir_, "--hash-iterations", "1000"});
  return runAdmin(args);
}

SignedIn ServiceFixture::newAccount(int balance) {
  static std::atomic<int> counter{0};
  SignedIn who;
  who.email = "user" + std::to_string(++counter) + "-" + std::to_string(::getpid()) + "@example.test";
  who.password = "secret-" + std::to_string(counter.load());
  const Answer registered = post("/api/register", {{"email", who.email}, {"password", who.password}});
  EXPECT_EQ(registered.code(), 0) << registered.body;
  EXPECT_EQ(admin({"set-balance", who.email, std::to_string(balance)}), 0);
  const Answer login = post("/api/login", {{"username", who.email}, {"password", who.password}});
  EXPECT_EQ(login.code(), 0) << login.body;
  // EXPECT is used rather than ASSERT, so a SignedIn is still returned; sessionId and scrambledPwd
  // stay empty when login fails.
  if (login.code() == 0) {
    who.sessionId = login.data()["session_id"].get<std::string>();
    who.scrambledPwd = login.data()["info"]["pwd"].get<std::string>();
  }
  return who;
}

Answer ServiceFixture::bind(const SignedIn& who, const std::string& sn, int type) {
  // user is scrambled here, while pwd is already the scrambled value from login. The port is fixed
  // at 30000.
  return post("/engine/bind", {{"user", scramble(who.email)}, {"pwd", who.scrambledPwd}, {"sn", sn},
                               {"type", std::to_string(type)}, {"port", "30000"}});
}

nlohmann::json ServiceFixture::someLines(const SignedIn& who, const httplib::Params& filter) {
  httplib::Params form = filter;
  form.emplace("user", scramble(who.email));
  form.emplace("pwd", who.scrambledPwd);
  const Answer answer = resource("/i/get_line_list", form);
  EXPECT_EQ(answer.code(), 0) << answer.body;
  // On a nonzero code an empty JSON array comes back, so callers can iterate without a check.
  return answer.code() == 0 ? answer.data() : nlohmann::json::array();
}

}  // namespace orvex::service::test

