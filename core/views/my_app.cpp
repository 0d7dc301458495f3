/*
 * Builds the application frame. It installs the style, sets the interface locale, creates the
 * AppContext shared with every screen, registers the singletons and adds the home screen. The
 * dialog layer and the feedback overlay are then stacked above the home screen. Screens reach the
 * overlay only through a forwarding object, which the destructor detaches.
 */
#include "orvex/views/my_app.hpp"

#include "orvex/common/logger.hpp"
#include "orvex/views/app_style.hpp"
#include "orvex/views/asset_locator.hpp"
#include "orvex/views/launch_at_login.hpp"
#include "orvex/views/home_screen.hpp"

namespace orvex {

MyApp::MyApp(Locale startLocale, PlatformServiceRegistry& services, HomeFactory home,
             Registration registerSingletons) {
  set_name("appFrame");
  get_accessible()->set_name("ORVEX S5 Proxy");
  initConfig();

  // An empty language code falls back to kFallbackLanguage with an empty country code.
  if (startLocale.languageCode.empty()) startLocale = {kFallbackLanguage, ""};
  TranslationMgr::instance().setLocale(startLocale.languageCode, startLocale.countryCode);

  sharedFeedback_ = std::make_shared<ForwardingFeedback>(&feedback_);
  // `context_` must exist before registration and home creation, because both take it.
  context_ = std::unique_ptr<AppContext>(new AppContext{services, registry_, dialogs_, sharedFeedback_});
  if (registerSingletons) {
    registerSingletons(registry_, *context_);
  } else {
    registerDefaultSingletons();
  }

  // A supplied factory replaces `createHomeScreen`. A null result is only logged, and the frame
  // then has no home screen.
  home_ = home ? home(*context_) : createHomeScreen(*context_);
  if (home_) {
    add(*Gtk::manage(home_));
    home_->show();
  } else {
    Logger::write("home screen could not be built", true);
  }
  // Overlays added later are drawn above earlier ones, so the feedback overlay sits over any
  // dialog.
  add_overlay(dialogs_);
  add_overlay(feedback_);
  Logger::write("application frame built");
}

MyApp::~MyApp() {
  // Requests still in flight may report after the frame is gone.
  std::static_pointer_cast<ForwardingFeedback>(sharedFeedback_)->detach();
}

void MyApp::registerDefaultSingletons() {
  InitialBindingOptions options;
  options.asnFilePath = assetPath("files/orvex_asn.txt").string();
  options.feedback = sharedFeedback_;
  options.urlOpener = context_->services.urlOpener();
  // The autostart entry is process-wide; the registry must not delete it.
  options.launchAtLogin = std::shared_ptr<LaunchAtLogin>(&XdgLaunchAtLogin::shared(), [](LaunchAtLogin*) {});
  InitialBinding::dependencies(registry_, std::move(options));
}

void MyApp::initConfig() {
  installAppStyle();
  get_style_context()->add_class("orvex-frame");
}

}  // namespace orvex
