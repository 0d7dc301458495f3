// Accounts, sessions and the informational endpoints of the service API.
#include "database.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "service_fixture.hpp"

namespace orvex::service::test {
namespace {

// Adds nothing to ServiceFixture; the class name only groups these tests.
class AccountEndpoints : public ServiceFixture {};

// Opens the service's SQLite file directly and returns -1 if the file cannot be opened or no row
// comes back, so a failure shows up as a count mismatch. The table name is pasted into the SQL, so
// callers pass fixed names only.
std::int64_t countRows(const std::string& dataDir, const std::string& table) {
  auto db = Database::open(dataDir + "/service.sqlite3", nullptr);
  if (!db) return -1;
  Statement s(db->handle(), "SELECT COUNT(*) FROM " + table);
  return s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

TEST_F(AccountEndpoints, LoginAnswersALoginModelWithScrambledPasswordAndFreshSession) {
  // The number given to newAccount is what both ip_nums and the balance calls report below.
  const SignedIn who = newAccount(3);
  const Answer login = post("/api/login", {{"username", who.email}, {"password", who.password}});
  ASSERT_EQ(login.code(), 0) << login.body;
  const auto& model = login.data();
  EXPECT_EQ(model["info"]["email"], who.email);
  // The login-info username is the e-mail itself.
  EXPECT_EQ(model["info"]["username"], who.email);
  EXPECT_EQ(model["info"]["ip_nums"], 3);
  // pwd comes back scrambled; decrypting it with the settings' crypto must give back the plain
  // password.
  EXPECT_EQ(CryptoUtils::fromSettings().decryptPayload(model["info"]["pwd"].get<std::string>()), who.password);
  // Logging in opens a new session rather than reusing the one newAccount created.
  EXPECT_NE(model["session_id"], who.sessionId);
  const std::string payDesk = model["pay_desk_url"].get<std::string>();
  // The pay-desk URL points at this service's own port over HTTPS, and the page is served there.
  EXPECT_EQ(payDesk, "https://127.0.0.1:" + std::to_string(app().servicePort()) + "/paydesk");
  EXPECT_EQ(get("/paydesk").status, 200);
  // Both sessions stay valid.
  EXPECT_EQ(post("/api/get_ip_balance", {}, who.sessionId).data()["ip_num"], 3);
  EXPECT_EQ(post("/api/get_ip_balance", {}, model["session_id"]).data()["ip_num"], 3);
}

// Both failures get 401 with the same message, so the answer does not reveal whether the e-mail
// exists; empty fields get 400 instead.
TEST_F(AccountEndpoints, WrongPasswordAndUnknownEmailGetTheSameRefusal) {
  const SignedIn who = newAccount(0);
  const Answer wrong = post("/api/login", {{"username", who.email}, {"password", who.password + "x"}});
  const Answer unknown = post("/api/login", {{"username", "nobody@example.test"}, {"password", "whatever"}});
  EXPECT_EQ(wrong.code(), 401);
  EXPECT_EQ(unknown.code(), 401);
  EXPECT_EQ(wrong.body["msg"], unknown.body["msg"]);
  EXPECT_EQ(post("/api/login", {{"username", ""}, {"password", ""}}).code(), 400);
}

TEST_F(AccountEndpoints, RegistrationKeepsEmailUniqueAndRefusesBadInput) {
  const SignedIn who = newAccount(0);
  std::string upper = who.email;
  // upper is the account's e-mail in upper case; registering it must clash, so e-mail uniqueness
  // ignores case.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::int64_t before = countRows(dataDir(), "accounts");
  struct Case {
    std::string email, password;
    int code;
  };
  // Duplicates get 409. A malformed address, a domain without a dot, the five-character password
  // and an empty e-mail get 400.
  const std::vector<Case> cases = {
      {who.email, "another1", 409}, {upper, "another1", 409}, {"not-an-email", "secret1", 400},
      {"a@b", "secret1", 400},      {"new@example.test", "12345", 400}, {"", "secret1", 400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post("/api/register", {{"email", c.email}, {"password", c.password}}).code(), c.code) << c.email;
  }
  // An unchanged row count shows that none of the refused attempts stored an account.
  EXPECT_EQ(countRows(dataDir(), "accounts"), before);
  // The original password still works; the refused ones do not.
  EXPECT_EQ(post("/api/login", {{"username", upper}, {"password", who.password}}).code(), 0);
  EXPECT_EQ(post("/api/login", {{"username", who.email}, {"password", "another1"}}).code(), 401);
}

// Each account call is tried with no session, an unknown but well-formed 64-character one, and a
// malformed one. All must get 401 with null data. The form is otherwise valid, so only the session
// decides the outcome.
TEST_F(AccountEndpoints, AccountCallsRefuseMissingAndWrongSessions) {
  const SignedIn who = newAccount(1);
  const std::string someoneElse(64, 'a');
  const std::vector<std::string> paths = {"/api/get_ip_balance", "/api/get_today_info",  "/api/fetch_collect_ips",
                                          "/api/add_collect_ip", "/api/del_collect_ip",  "/api/update_collect_ip",
                                          "/api/get_partner_info"};
  const httplib::Params form = {{"username", scramble(who.email)}, {"type", "0"}, {"sn", "L100000001"}, {"ip", "1.1.1.1"}};
  for (const auto& path : paths) {
    for (const std::string& session : {std::string(), someoneElse, std::string("not hex at all")}) {
      const Answer answer = post(path, form, session);
      EXPECT_EQ(answer.code(), 401) << path << " with session '" << session << "': " << answer.body;
      EXPECT_TRUE(answer.data().is_null()) << path;
    }
  }
  // The real session is accepted, checked here on one of the paths.
  EXPECT_EQ(post("/api/get_partner_info", {}, who.sessionId).code(), 0);
}

// The scrambled username field must match the session's account. Another account's e-mail or an
// unscrambled text gets 403, and the owner's own scrambled e-mail gets 0.
TEST_F(AccountEndpoints, ListsRefuseAUserNameThatIsNotTheSessionsAccount) {
  const SignedIn alice = newAccount(1);
  const SignedIn bob = newAccount(1);
  for (const std::string path : {"/api/get_today_info", "/api/fetch_collect_ips"}) {
    EXPECT_EQ(post(path, {{"username", scramble(bob.email)}, {"type", "0"}}, alice.sessionId).code(), 403) << path;
    EXPECT_EQ(post(path, {{"username", "garbage"}, {"type", "0"}}, alice.sessionId).code(), 403) << path;
    EXPECT_EQ(post(path, {{"username", scramble(alice.email)}, {"type", "0"}}, alice.sessionId).code(), 0) << path;
  }
}

// After logout the session is refused; logging out again, or with no session at all, answers code
// 1 rather than an error.
TEST_F(AccountEndpoints, LogoutEndsTheSession) {
  const SignedIn who = newAccount(2);
  EXPECT_EQ(post("/api/logout", {}, who.sessionId).code(), 0);
  EXPECT_EQ(post("/api/get_ip_balance", {}, who.sessionId).code(), 401);
  EXPECT_EQ(post("/api/logout", {}, who.sessionId).code(), 1);  // the client counts 1 as success too
  EXPECT_EQ(post("/api/logout", {}).code(), 1);
}

// Config members must have these JSON types: the flush_ members are integers, and the rest are
// texts, including effective_time, which holds digits. check_ip reports the caller's address, here
// the loopback.
TEST_F(AccountEndpoints, ConfigAndAddressCheck) {
  const Answer config = post("/api/config", {});
  ASSERT_EQ(config.code(), 0);
  for (const char* key : {"flush_country", "flush_today"}) EXPECT_TRUE(config.data()[key].is_number_integer()) << key;
  for (const char* key : {"email", "telegram", "effective_time", "website", "s5_help_url"}) {
    EXPECT_TRUE(config.data()[key].is_string()) << key;
  }
  EXPECT_EQ(config.data()["effective_time"], "21600");
  const Answer ip = post("/api/check_ip", {});
  EXPECT_EQ(ip.code(), 0);
  EXPECT_EQ(ip.data()["ip"], "127.0.0.1");
}

// Cases run in order, and each one changes the service's stored update setting. With none the code
// is 2. With update or forced and a newer version it is 1, with force_update as the text "false"
// or "true". A client already at 130 gets 3. An unknown mode makes the admin tool return 2.
TEST_F(AccountEndpoints, UpdateAnswerFollowsTheAdminSetting) {
  struct Case {
    std::vector<std::string> admin;
    std::string clientVersion;
    int code;
    std::string force;
  };
  const std::vector<Case> cases = {
      {{"set-update", "none"}, "122", 2, ""},
      {{"set-update", "update", "--version", "130", "--desc", "<b>new</b>", "--down-url", "https://127.0.0.1/dl"}, "122", 1, "false"},
      {{"set-update", "forced", "--version", "130"}, "122", 1, "true"},
      {{"set-update", "forced", "--version", "130"}, "130", 3, ""},
      {{"set-update", "none"}, "122", 2, ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(admin(c.admin), 0);
    const Answer answer = post("/api/check_update", {{"version", c.clientVersion}});
    EXPECT_EQ(answer.code(), c.code) << c.admin[1] << " " << answer.body;
    if (c.code == 1) {
      EXPECT_EQ(answer.data()["force_update"], c.force);
      EXPECT_EQ(answer.data()["version"], 130);
    }
  }
  EXPECT_EQ(admin({"set-update", "sometimes"}), 2);
}

// With no advert the code is -1; once an advert is set, the image and jump URL come back.
// Resetting to none at the end restores -1.
TEST_F(AccountEndpoints, AdvertAnswerFollowsTheAdminSetting) {
  ASSERT_EQ(admin({"set-advert", "none"}), 0);
  EXPECT_EQ(post("/api/advert", {{"pos", "1"}}).code(), -1);
  ASSERT_EQ(admin({"set-advert", "--img", "https://127.0.0.1/promo.png", "--jump-url", "https://127.0.0.1/paydesk"}), 0);
  const Answer advert = post("/api/advert", {{"pos", "1"}});
  ASSERT_EQ(advert.code(), 0);
  EXPECT_EQ(advert.data()["img"], "https://127.0.0.1/promo.png");
  EXPECT_EQ(advert.data()["jump_url"], "https://127.0.0.1/paydesk");
  ASSERT_EQ(admin({"set-advert", "none"}), 0);
  EXPECT_EQ(post("/api/advert", {{"pos", "1"}}).code(), -1);
}

// Stored means exactly one more row in the feedback table; multi-line content is accepted.
TEST_F(AccountEndpoints, FeedbackIsStored) {
  const std::int64_t before = countRows(dataDir(), "feedback");
  EXPECT_EQ(post("/api/feedback", {{"name", "Ann"}, {"content", "Line 1\nLine 2"}, {"email", "ann@example.test"}}).code(), 0);
  EXPECT_EQ(countRows(dataDir(), "feedback"), before + 1);
}

// Each page is fetched with a new TLS client that trusts the fixture's CA file and must answer 200
// with an HTML content type.
TEST_F(AccountEndpoints, WebsitePagesAnswerWithHtml) {
  for (const std::string path : {"/helpcenter", "/web/commission", "/locations", "/paydesk"}) {
    auto c = httplib::SSLClient("127.0.0.1", app().servicePort());
    c.set_ca_cert_path(app().caPath().c_str());
    const auto result = c.Get(path.c_str());
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_NE(result->get_header_value("Content-Type").find("text/html"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace orvex::service::test
