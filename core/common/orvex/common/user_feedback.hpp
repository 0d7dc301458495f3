#pragma once
#include <string>

namespace orvex {

enum class ToastKind { Success, Info, Error };

// The shared loading indicator and toast overlay of the application frame.
// The window implements it; core code reaches it through this interface so
// it can run (and be tested) without a display. Texts are display texts:
// callers translate keys before showing them.
class UserFeedback {
 public:
  virtual ~UserFeedback() = default;
  virtual void showLoading() = 0;
  virtual void dismissLoading() = 0;
  virtual void showToast(ToastKind kind, const std::string& text) = 0;
};

// Shows nothing; the default until the frame installs its overlay.
class NullUserFeedback final : public UserFeedback {
 public:
  void showLoading() override {}
  void dismissLoading() override {}
  void showToast(ToastKind, const std::string&) override {}
};

}  // namespace orvex
