#pragma once
// The registration dialog's fields and its Sign up action.
#include <functional>

#include "orvex/controller/text_controller.hpp"

namespace orvex {

class HomePageController;

class LoginViewModel {
 public:
  TextController registerEmailController;
  TextController registerPasswordController;
  TextController registerConfirmPasswordController;

  // Validates the three fields (first failure: an information toast) and
  // registers; on success the account is signed in and `close` runs.
  void register_(HomePageController& controller, std::function<void()> close);
};

}  // namespace orvex
