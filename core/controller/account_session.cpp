// Sign-in, registration, sign-out and the IP balance.
#include "orvex/common/logger.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/http/net_error.hpp"

namespace orvex {

using std::chrono::milliseconds;

void HomePageController::showLoginPage() { showLoginRequested.emit(); }

void HomePageController::showRegisterPage() { showRegisterRequested.emit(); }

void HomePageController::login(std::function<void()> success) {
  // The fields go as typed: no trimming, no validation.
  requests().login(
      emailController.get(), passwordController.get(),
      guarded([this, success](const LoginModel& model) { afterSignIn(model, success); }),
      guarded([this](int code, const std::string&) {
        // The error toast is shown by the request; only a time-out repeats,
        // and the repeat does not close the dialog.
        if (code == kConnectionTimedOut) login();
      }));
}

void HomePageController::afterSignIn(const LoginModel& model, const std::function<void()>& success) {
  preferences().saveLoginModel(model);
  loginModel.set(model);
  preferences().saveIsLogin(true);
  isLogin.set(true);
  if (success) success();
  updateUserData();
  if (!loggedIn) startProxy();
}

void LoginViewModel::register_(HomePageController& controller, std::function<void()> close) {
  const std::string email = registerEmailController.get();
  const std::string password = registerPasswordController.get();
  const std::string confirmation = registerConfirmPasswordController.get();
  const char* problem = nullptr;
  if (email.empty()) {
    problem = "Please enter email address";
  } else if (password.empty()) {
    problem = "Please enter password";
  } else if (confirmation.empty()) {
    problem = "Please enter confirmPassword";
  } else if (password != confirmation) {
    problem = "The two passwords entered do not match";
  }
  if (problem != nullptr) {
    controller.toast(ToastKind::Info, problem);
    return;
  }
  controller.requests().userRegister(email, password, controller.guarded([&controller, close](const LoginModel& model) {
    controller.afterSignIn(model, close);
  }));
}

void HomePageController::logout() {
  requests().logout([] {});
  preferences().saveIsLogin(false);
  isLogin.set(false);
  ipBalance.set(0);
  preferences().saveLoginModel(std::nullopt);
  loginModel.set(LoginModel{});
  loggedIn = false;
  // Frees every port (not awaited), closes the report listener and stops
  // the engine a second later.
  engineLifecycle_->stopForLogout();
}

void HomePageController::getIpsNumber(bool isLoading, std::function<void(std::optional<std::int64_t>)> done) {
  if (!preferences().getIsLogin()) {
    showLoginPage();
    if (done) done(0);
    return;
  }
  requests().getIpsNumberRequest(
      guarded([this](std::int64_t balance) { ipBalance.set(balance); }),
      guarded([this](int code, const std::string&) {
        if (code == kConnectionTimedOut) getIpsNumber();
      }),
      isLoading,
      [done = std::move(done)](std::optional<std::int64_t> balance) {
        if (done) done(balance);
      });
}

void HomePageController::showPersonalCenterView() {
  homeSearchViewModel.closeAllSearchViews();
  showUserMenu.set(true);
}

void HomePageController::recordMacroLocalIp() {
  if (macroLocalIP) return;
  if (deviceIp.get().empty()) deviceIp.set(services_.findDeviceIp().value_or(""));
  macroLocalIP = deviceIp.get();
}

void HomePageController::startProxy() {
  // A sign-in may complete before the first network report recorded the LAN
  // address; record it here so the report listener still starts.
  recordMacroLocalIp();
  engineLifecycle_->startProxy();
}

void HomePageController::closeProxy() { engineLifecycle_->closeProxy(); }

}  // namespace orvex
