// Sign-in, registration, sign-out and the balance: the state table and the
// order of effects.
#include "controller_fixture.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex::testing {
namespace {

using std::chrono::milliseconds;

// Answers startup with defaults and answers both login and registration with an account whose
// password is encrypted by the same crypto the tests use.
class Session : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    answerStartupDefaults();
    answer("/api/login", ok(loginPayload("alice", crypto_.encryptPayload("secret"))));
    answer("/api/register", ok(loginPayload("newbie", crypto_.encryptPayload("pw1"))));
  }

  // Signs in through the dialog fields and waits for the in-memory flag.
  void signIn(HomePageController& controller) {
    controller.emailController.set("alice");
    controller.passwordController.set("secret");
    controller.login();
    ASSERT_TRUE(runUntil([&] { return controller.isLogin.get(); }));
  }
};

TEST_F(Session, LoginStoresTheRecordAndTheFlagThenCallsBack) {
  auto& controller = start();
  int closed = 0;
  controller.emailController.set("alice");
  controller.passwordController.set("secret");
  // The callback runs only after both the in-memory flag and the stored flag are set.
  controller.login([&] {
    // The state is in place before the callback runs.
    EXPECT_TRUE(controller.isLogin.get());
    EXPECT_TRUE(prefs_->getIsLogin());
    ++closed;
  });
  ASSERT_TRUE(runUntil([&] { return closed == 1; }));
  ASSERT_TRUE(prefs_->getLoginModel().has_value());
  EXPECT_EQ(prefs_->getLoginModel()->info->username, "alice");
  // The session id comes from the login answer.
  EXPECT_EQ(controller.loginModel.get().sessionId, std::optional<std::string>("s-1"));
  // A successful sign-in goes on to send a proxy line query.
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 1));
  // The engine start follows (here the library is missing: the start
  // reports its failure and counts as not done).
  ASSERT_TRUE(runUntil([&] { return udp_->isListening(); }));
  ASSERT_TRUE(runUntil([&] {
    return std::any_of(feedback_->events.begin(), feedback_->events.end(),
                       [](const std::string& e) { return e.rfind("error: ", 0) == 0; });
  }));
  // loggedIn is separate from isLogin: the sign-in succeeded but the engine start did not.
  EXPECT_FALSE(controller.loggedIn);
}

TEST_F(Session, EmptyFieldsAreSentAsTheyAreAndTheServiceMessageIsShown) {
  // A failure answer's message becomes an error toast, nothing is stored and the flag stays off.
  answer("/api/login", failure(3, "Wrong account or password"));
  auto& controller = start();
  // Empty dialog fields are not checked before sending. The request carries empty username and
  // password fields.
  controller.login();
  ASSERT_TRUE(waitForRequests("/api/login", 1));
  const auto sent = requestsTo("/api/login").front();
  EXPECT_EQ(field(sent, "username"), "");
  EXPECT_EQ(field(sent, "password"), "");
  ASSERT_TRUE(runUntil([&] {
    return std::find(feedback_->events.begin(), feedback_->events.end(), "error: Wrong account or password") !=
           feedback_->events.end();
  }));
  EXPECT_FALSE(controller.isLogin.get());
  EXPECT_FALSE(prefs_->getLoginModel().has_value());
}

TEST_F(Session, ATimedOutLoginRepeatsWithoutTheCallback) {
  // The first login request times out and the repeat is answered.
  timeOutThenAnswer("/api/login", 1, ok(loginPayload("alice", crypto_.encryptPayload("secret"))));
  auto& controller = start();
  int closed = 0;
  controller.emailController.set("alice");
  controller.passwordController.set("secret");
  controller.login([&] { ++closed; });
  ASSERT_TRUE(runUntil([&] { return controller.isLogin.get(); }, std::chrono::seconds(15)));
  // There are exactly two requests: the one that timed out and its repeat.
  EXPECT_EQ(countRequests("/api/login"), 2u);
  settle();
  EXPECT_EQ(closed, 0);  // the dialog stays open after a repeated login
}

TEST_F(Session, LoginAnswerWithoutAccountSignsInWithAnEmptyName) {
  // An answer holding only a session id still signs in, and loginModel then has no account info.
  answer("/api/login", ok({{"session_id", "s-2"}}));
  auto& controller = start();
  controller.login();
  ASSERT_TRUE(runUntil([&] { return controller.isLogin.get(); }));
  EXPECT_FALSE(controller.loginModel.get().info.has_value());
}

struct RegistrationCase {
  const char* email;
  const char* password;
  const char* confirmation;
  const char* toast;
};

TEST_F(Session, RegistrationChecksTheFieldsInOrder) {
  // Each case fails one check. The checks run email, password, confirmation, then match, so the
  // first failing field picks the toast. For example, the second case has a confirmation but no
  // password and reports the password.
  const RegistrationCase cases[] = {
      {"", "", "", "info: Please enter email address"},
      {"a@example.test", "", "x", "info: Please enter password"},
      {"a@example.test", "x", "", "info: Please enter confirmPassword"},
      {"a@example.test", "a", "b", "info: The two passwords entered do not match"},
  };
  auto& controller = start();
  for (const auto& c : cases) {
    feedback_->events.clear();
    controller.loginViewModel.registerEmailController.set(c.email);
    controller.loginViewModel.registerPasswordController.set(c.password);
    controller.loginViewModel.registerConfirmPasswordController.set(c.confirmation);
    bool closed = false;
    // Each failure shows exactly one info toast and never calls the close callback.
    controller.loginViewModel.register_(controller, [&] { closed = true; });
    EXPECT_EQ(feedback_->events, std::vector<std::string>{c.toast}) << c.email << "/" << c.password;
    EXPECT_FALSE(closed);
  }
  settle();
  // None of the failing cases reaches the service.
  EXPECT_EQ(countRequests("/api/register"), 0u);
}

TEST_F(Session, SuccessfulRegistrationSignsInClosesAndStartsTheEngine) {
  auto& controller = start();
  controller.loginViewModel.registerEmailController.set("newbie@example.test");
  controller.loginViewModel.registerPasswordController.set("pw1");
  controller.loginViewModel.registerConfirmPasswordController.set("pw1");
  bool closed = false;
  // A valid registration sends the email and password as typed. It then signs in, stores the
  // record and flag, closes the dialog and starts the engine.
  controller.loginViewModel.register_(controller, [&] { closed = true; });
  ASSERT_TRUE(runUntil([&] { return closed; }));
  const auto sent = requestsTo("/api/register").front();
  EXPECT_EQ(field(sent, "email"), "newbie@example.test");
  EXPECT_EQ(field(sent, "password"), "pw1");
  EXPECT_TRUE(controller.isLogin.get());
  EXPECT_TRUE(prefs_->getIsLogin());
  EXPECT_EQ(prefs_->getLoginModel()->info->username, "newbie");
  ASSERT_TRUE(runUntil([&] { return udp_->isListening(); }));
  EXPECT_EQ(countRequests("/api/get_ip_balance"), 1u);  // one engine start asks for the balance once
}

TEST_F(Session, LogoutClearsTheSessionButKeepsTheDialogFields) {
  auto& controller = start();
  signIn(controller);
  ASSERT_TRUE(runUntil([&] { return udp_->isListening(); }));
  ASSERT_TRUE(runUntil([&] { return controller.ipBalance.get() == 7; }));
  // Logout clears the flags, the stored record, loginModel, the balance and loggedIn, and stops
  // the UDP listener. The email field keeps its value, and the logout and freed_proxy_port
  // requests follow.
  controller.logout();
  // Local state is cleared at once, before any answer.
  EXPECT_FALSE(controller.isLogin.get());
  EXPECT_FALSE(prefs_->getIsLogin());
  EXPECT_FALSE(prefs_->getLoginModel().has_value());
  EXPECT_TRUE(controller.loginModel.get().isEmpty());
  EXPECT_EQ(controller.ipBalance.get(), 0);
  EXPECT_FALSE(controller.loggedIn);
  EXPECT_FALSE(udp_->isListening());
  EXPECT_EQ(controller.emailController.get(), "alice");
  ASSERT_TRUE(waitForRequests("/api/logout", 1));
  ASSERT_TRUE(waitForRequests("/api/freed_proxy_port", 1));
}

TEST_F(Session, LogoutClearsLocallyEvenWhenTheServiceFails) {
  // A failed logout answer does not bring the session back, because the local state was already
  // cleared.
  answer("/api/logout", failure(5, "down"));
  auto& controller = start();
  signIn(controller);
  controller.logout();
  ASSERT_TRUE(waitForRequests("/api/logout", 1));
  settle();
  EXPECT_FALSE(controller.isLogin.get());
  EXPECT_FALSE(prefs_->getLoginModel().has_value());
}

TEST_F(Session, BalanceWhileSignedOutIsZeroAndAsksForALogin) {
  auto& controller = start();
  std::optional<std::int64_t> result;
  // While signed out, the callback gets 0 at once, the login page is shown once and no balance
  // request is sent.
  controller.getIpsNumber(false, [&](std::optional<std::int64_t> balance) { result = balance; });
  EXPECT_EQ(result, std::optional<std::int64_t>(0));
  EXPECT_EQ(loginPagesShown_, 1);
  settle();
  EXPECT_EQ(countRequests("/api/get_ip_balance"), 0u);
}

TEST_F(Session, BalanceWhileSignedInComesFromTheService) {
  storeLogin("alice", "secret");
  auto& controller = start();
  std::optional<std::int64_t> result;
  // With a stored login, the balance comes from the service, 7 here, and the request carries the
  // stored session id s-1.
  controller.getIpsNumber(true, [&](std::optional<std::int64_t> balance) { result = balance; });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 7);
  EXPECT_EQ(controller.ipBalance.get(), 7);
  EXPECT_EQ(field(requestsTo("/api/get_ip_balance").front(), "session-id"), "s-1");
}

TEST_F(Session, PersonalCenterClosesTheDropDowns) {
  auto& controller = start();
  controller.homeSearchViewModel.showCitySearch.set(true);
  // Opening the personal center closes the city search and opens the user menu.
  controller.showPersonalCenterView();
  EXPECT_FALSE(controller.homeSearchViewModel.showCitySearch.get());
  EXPECT_TRUE(controller.showUserMenu.get());
}

}  // namespace
}  // namespace orvex::testing
