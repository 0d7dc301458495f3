#pragma once
// The application frame: the root of the user interface inside the shell's
// window. Building it sets up the shared loading/toast overlay and the style,
// applies the start locale, registers the shared singletons and builds the
// home screen under the dialog layer and the overlay.
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/app_context.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "orvex/views/feedback_overlay.hpp"

namespace orvex {

class MyApp : public Gtk::Overlay {
 public:
  // Builds the home screen for the frame's context; the frame owns the result.
  using HomeFactory = std::function<Gtk::Widget*(AppContext&)>;

  static constexpr const char* kFallbackLanguage = "en";

  // `home` defaults to the main window (HomePage). `registerSingletons`
  // defaults to InitialBinding::dependencies with the frame's services;
  // tests register their own controller instead.
  using Registration = std::function<void(DependencyRegistry&, AppContext&)>;
  MyApp(Locale startLocale, PlatformServiceRegistry& services, HomeFactory home = {},
        Registration registerSingletons = {});
  ~MyApp() override;

  AppContext& context() { return *context_; }
  FeedbackOverlay& feedbackOverlay() { return feedback_; }
  DialogLayer& dialogLayer() { return dialogs_; }
  DependencyRegistry& registry() { return registry_; }
  Gtk::Widget* home() const { return home_; }

 private:
  void initConfig();
  void registerDefaultSingletons();

  // Declared first so the singletons outlive every widget that reads them.
  DependencyRegistry registry_;
  FeedbackOverlay feedback_;
  DialogLayer dialogs_;
  std::shared_ptr<UserFeedback> sharedFeedback_;
  std::unique_ptr<AppContext> context_;
  Gtk::Widget* home_ = nullptr;
};

// The frame's feedback as a shared object: forwards to `overlay` until
// detach(), then shows nothing.
class ForwardingFeedback final : public UserFeedback {
 public:
  explicit ForwardingFeedback(UserFeedback* overlay) : overlay_(overlay) {}
  void detach() { overlay_ = nullptr; }
  void showLoading() override {
    if (overlay_) overlay_->showLoading();
  }
  void dismissLoading() override {
    if (overlay_) overlay_->dismissLoading();
  }
  void showToast(ToastKind kind, const std::string& text) override {
    if (overlay_) overlay_->showToast(kind, text);
  }

 private:
  UserFeedback* overlay_;
};

}  // namespace orvex
