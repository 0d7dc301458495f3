// Login and registration dialogs: fields, input filter, masking, links,
// validation and the flows against a scripted service.
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

class AccountDialogsTest : public ViewsTest {
 protected:
  DialogLayer& dialogs() { return frame().dialogLayer(); }
  // Inserts `text` at the cursor, the way typing does, so the entry's insert handlers and filters
  // run; `insert_text` moves `position` past the text, and the 20 ms pump lets the resulting
  // signals settle.
  void typeInto(Gtk::Entry& entry, const std::string& text) {
    entry.grab_focus();
    int position = entry.get_position();
    entry.insert_text(text, -1, position);
    pumpFor(std::chrono::milliseconds(20));
  }
};

TEST_F(AccountDialogsTest, AccountButtonOpensTheLoginDialogWhenSignedOut) {
  auto& page = buildWindow();
  EXPECT_EQ(page.topBar().accountText().get_text(), "Log In");
  clickAt(page.topBar().accountButton());
  ASSERT_EQ(dialogs().current(), &page.loginPage());
  EXPECT_TRUE(isShowing(page.loginPage()));
  // The login dialog must be allocated exactly 400 by 354 pixels.
  EXPECT_EQ(page.loginPage().get_allocated_width(), 400);
  EXPECT_EQ(page.loginPage().get_allocated_height(), 354);
  EXPECT_EQ(page.loginPage().emailField().get_placeholder_text(), "Enter e-mail");
  EXPECT_EQ(page.loginPage().passwordField().get_placeholder_text(), "Enter password");
  EXPECT_EQ(findAs<Gtk::Label>(page.loginPage(), "loginHeading").get_text(), "Welcome!");
}

TEST_F(AccountDialogsTest, EveryAccountFieldDropsCjkIdeographsWhenTypedOrPasted) {
  auto& page = buildWindow();
  // Five fields in total; the first two belong to the login dialog, the last three to the
  // registration dialog.
  std::vector<FilteredEntry*> fields{&page.loginPage().emailField(), &page.loginPage().passwordField(),
                                     &page.registerPage().emailField(), &page.registerPage().passwordField(),
                                     &page.registerPage().confirmField()};
  dialogs().present(page.loginPage());
  pumpFor();
  for (FilteredEntry* field : fields) {
    SCOPED_TRACE(field->get_name());
    // The registration fields can only take focus and input once their dialog is presented, so the
    // switch happens at the first of them.
    if (field == &page.registerPage().emailField()) {
      dialogs().present(page.registerPage());
      pumpFor();
    }
    field->set_text("");
    typeInto(*field, "ab");
    // Each ideograph typed alone is dropped, leaving "ab".
    typeInto(*field, "\u4E00");  // first ideograph of the range
    typeInto(*field, "\u9FA5");  // last one
    EXPECT_EQ(field->get_text(), "ab");
    // Characters outside the filtered range are kept in their order, so only the two ideographs
    // disappear from the mixed input.
    typeInto(*field, "x\u4E2D\u6587y\u3042");  // mixed; U+3042 is outside the range and stays
    EXPECT_EQ(field->get_text(), "abxy\u3042");

    // Clipboard setting and pasting are asynchronous in GTK, hence the pumps after each;
    // `set_position(-1)` puts the cursor at the end, so the surviving "pq" is appended.
    Gtk::Clipboard::get()->set_text("p\u4F60q");
    pumpFor(std::chrono::milliseconds(50));
    field->set_position(-1);
    field->paste_clipboard();
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(field->get_text(), "abxy\u3042pq");
  }
  // The controller holds exactly what the fields show.
  EXPECT_EQ(controller_->emailController.get(), "abxy\u3042pq");
  EXPECT_EQ(controller_->loginViewModel.registerConfirmPasswordController.get(), "abxy\u3042pq");
}

TEST_F(AccountDialogsTest, PasswordIsMaskedUntilTheEyeIsClicked) {
  auto& page = buildWindow();
  auto& login = page.loginPage();
  dialogs().present(login);
  pumpFor();
  EXPECT_FALSE(login.passwordField().get_visibility());
  EXPECT_EQ(login.passwordField().get_invisible_char(), U'\u2022');
  EXPECT_EQ(shownImageName(login.eyeImage()), "images/hide_password.png");

  // A click on the eye unmasks the login password and clears `passwordObscured`; the next click
  // masks it again.
  clickAt(login.eyeButton());
  EXPECT_FALSE(controller_->passwordObscured.get());
  EXPECT_TRUE(login.passwordField().get_visibility());
  EXPECT_EQ(shownImageName(login.eyeImage()), "images/show_password.png");

  clickAt(login.eyeButton());
  EXPECT_FALSE(login.passwordField().get_visibility());
  // The registration passwords are always masked.
  EXPECT_FALSE(page.registerPage().passwordField().get_visibility());
  EXPECT_FALSE(page.registerPage().confirmField().get_visibility());
  EXPECT_EQ(page.registerPage().passwordField().get_invisible_char(), U'\u2022');
}

TEST_F(AccountDialogsTest, LinksSwitchBetweenTheDialogsAndOutsideClicksClose) {
  auto& page = buildWindow();
  controller_->showLoginPage();
  pumpFor();
  ASSERT_EQ(dialogs().current(), &page.loginPage());
  clickAt(page.loginPage().registerLink());
  ASSERT_EQ(dialogs().current(), &page.registerPage());
  EXPECT_EQ(page.registerPage().get_allocated_width(), 420);
  EXPECT_EQ(page.registerPage().get_allocated_height(), 420);
  clickAt(page.registerPage().loginLink());
  ASSERT_EQ(dialogs().current(), &page.loginPage());
  clickAt(page.loginPage().closeButton());
  EXPECT_EQ(dialogs().current(), nullptr);

  controller_->showRegisterPage();
  pumpFor();
  // (5, 5) lies in the dialog layer's own area outside the centred dialog, so the click closes the
  // dialog and hides the layer.
  clickAt(dialogs(), 5, 5);  // the dimmed area outside the dialog
  EXPECT_EQ(dialogs().current(), nullptr);
  EXPECT_FALSE(isShowing(dialogs()));
}

TEST_F(AccountDialogsTest, LogInSignsInAndClosesTheDialog) {
  auto& page = buildWindow();
  // The scripted login answer carries the password encrypted with the test crypto, while the
  // request itself is expected to carry it as typed.
  answer("/api/login", ok(loginPayload("carol", crypto_.encryptPayload("secret1"))));
  controller_->showLoginPage();
  pumpFor();
  typeInto(page.loginPage().emailField(), "carol@example.com");
  typeInto(page.loginPage().passwordField(), "secret1");
  clickAt(page.loginPage().loginButton());
  ASSERT_TRUE(waitForRequests("/api/login", 1));
  // Polls at most 40 times 50 ms, about two seconds, for the asynchronous sign-in to be applied.
  for (int i = 0; i < 40 && !controller_->isLogin.get(); ++i) pumpFor(std::chrono::milliseconds(50));

  const auto request = requestsTo("/api/login").at(0);
  EXPECT_EQ(field(request, "username"), "carol@example.com");
  EXPECT_EQ(field(request, "password"), "secret1");
  EXPECT_TRUE(controller_->isLogin.get());
  EXPECT_EQ(dialogs().current(), nullptr);
  // After sign-in the account button shows the user name from the answer instead of "Log In".
  EXPECT_EQ(page.topBar().accountText().get_text(), "carol");
}

TEST_F(AccountDialogsTest, FailedLogInKeepsTheDialogOpenAndShowsTheMessage) {
  auto& page = buildWindow();
  // A 401 whose message must reach the user as an error toast; the dialog stays open for another
  // try.
  answer("/api/login", failure(401, "Wrong password"));
  controller_->showLoginPage();
  pumpFor();
  clickAt(page.loginPage().loginButton());
  ASSERT_TRUE(waitForRequests("/api/login", 1));
  pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(controller_->isLogin.get());
  EXPECT_EQ(dialogs().current(), &page.loginPage());
  EXPECT_TRUE(hasToast(ToastKind::Error, "Wrong password"));
}

TEST_F(AccountDialogsTest, RegistrationIsValidatedInOrderBeforeAnythingIsSent) {
  auto& page = buildWindow();
  struct Case {
    std::string email, password, confirm, toast;
  };
  // The cases are ordered so that each one first fails a later check: empty email, then empty
  // password, then empty confirmation, then two non-empty passwords that differ; the toast shows
  // which check runs first.
  const std::vector<Case> cases{
      {"", "abcdef", "abcdef", "Please enter email address"},
      {"d@example.com", "", "abcdef", "Please enter password"},
      {"d@example.com", "abcdef", "", "Please enter confirmPassword"},
      {"d@example.com", "a", "b", "The two passwords entered do not match"},
  };
  controller_->showRegisterPage();
  pumpFor();
  auto& form = page.registerPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    // `set_text` replaces all three fields on every pass, so nothing from the previous case
    // remains.
    form.emailField().set_text(c.email);
    form.passwordField().set_text(c.password);
    form.confirmField().set_text(c.confirm);
    clickAt(form.signUpButton());
    EXPECT_TRUE(hasToast(ToastKind::Info, c.toast));
    EXPECT_EQ(dialogs().current(), &form);
  }
  // No case may send a request; validation stops the flow before the service is called.
  EXPECT_EQ(countRequests("/api/register"), 0u);
}

TEST_F(AccountDialogsTest, SuccessfulRegistrationSignsInAndClosesTheDialog) {
  auto& page = buildWindow();
  answer("/api/register", ok(loginPayload("dave", crypto_.encryptPayload("abcdef"))));
  controller_->showRegisterPage();
  pumpFor();
  auto& form = page.registerPage();
  typeInto(form.emailField(), "dave@example.com");
  typeInto(form.passwordField(), "abcdef");
  typeInto(form.confirmField(), "abcdef");
  clickAt(form.signUpButton());
  ASSERT_TRUE(waitForRequests("/api/register", 1));
  // Same bounded wait as the login flow, up to about two seconds.
  for (int i = 0; i < 40 && !controller_->isLogin.get(); ++i) pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(field(requestsTo("/api/register").at(0), "email"), "dave@example.com");
  EXPECT_TRUE(controller_->isLogin.get());
  EXPECT_EQ(dialogs().current(), nullptr);
}

}  // namespace
}  // namespace orvex::testing
