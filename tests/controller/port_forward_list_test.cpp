// The operations behind the port forward list window: which state opens it
// (the stored sign-in flag, not the in-memory one) and one row's copy.
#include "controller_fixture.hpp"

namespace orvex::testing {
namespace {

class PortForwardListActionsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    answerStartupDefaults();
  }
};

TEST_F(PortForwardListActionsTest, StoredSignInFlagDecidesBetweenWindowAndLoginPage) {
  struct Case {
    const char* name;
    std::optional<bool> storedFlag;  // nothing: never stored
    bool inMemoryIsLogin;
    bool opensWindow;
  };
  const Case cases[] = {
      {"never signed in", std::nullopt, false, false},
      {"stored signed out", false, false, false},
      {"stored signed out, memory says signed in", false, true, false},
      {"stored signed in", true, false, true},
      {"stored and memory signed in", true, true, true},
  };
  auto& controller = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storedFlag) prefs_->saveIsLogin(*c.storedFlag);
    controller.isLogin.set(c.inMemoryIsLogin);
    controller.showPortForwardList.set(false);
    const int loginPagesBefore = loginPagesShown_;

    controller.showPortForwardListView();
    EXPECT_EQ(controller.showPortForwardList.get(), c.opensWindow);
    EXPECT_EQ(loginPagesShown_ - loginPagesBefore, c.opensWindow ? 0 : 1);
  }
}

TEST_F(PortForwardListActionsTest, RowCopyPutsTheShownAddressOnTheClipboard) {
  struct Case {
    std::string deviceIp;
    std::string port;
    std::string copied;
  };
  const Case cases[] = {
      {"10.231.0.2", "30001", "10.231.0.2:30001"},
      {"192.168.1.20", "65535", "192.168.1.20:65535"},
      // No LAN address: the row shows none, so the copy has none either.
      {"", "30000", ":30000"},
  };
  auto& controller = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    controller.deviceIp.set(c.deviceIp);
    feedback_->events.clear();
    std::vector<std::string> clipboard;
    controller.copyPortAddress(c.port, [&](const std::string& text) { clipboard.push_back(text); });
    EXPECT_EQ(clipboard, std::vector<std::string>{c.copied});
    EXPECT_EQ(feedback_->events, std::vector<std::string>{"success: Copy success!"});
    EXPECT_EQ(controller.deviceIp.get(), c.deviceIp) << "the row copy must not look the address up again";
  }
}

}  // namespace
}  // namespace orvex::testing
