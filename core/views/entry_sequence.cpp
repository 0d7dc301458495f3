/*
 * Builds the application inside an EmbeddedView's box. It reads the package info and registers
 * launch at login with the running executable's path. It then sizes the main window through the
 * window manager service, picks the start locale from stored preferences and packs a MyApp frame
 * into the view's box. runEntrySequence needs the view's widget to be a GtkBox and its service
 * registry to be filled.
 */
#include "orvex/views/entry_sequence.hpp"

#include <gtkmm/box.h>
#include <gtkmm/main.h>

#include <filesystem>
#include <system_error>

#include "orvex/common/logger.hpp"
#include "orvex/common/version.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/views/embedded_view.hpp"
#include "orvex/views/launch_at_login.hpp"
#include "orvex/views/my_app.hpp"
#include "orvex/views/window_util.hpp"

namespace orvex {

PackageInfo readPackageInfo() { return {getPackageAppName(), getPackageVersionNum(), getPackageBuildNum()}; }

// Nothing stored gives "en" with no country; a stored empty language code keeps "en", but the
// stored country code is taken as it is, even when empty.
Locale startLocaleFrom(const std::optional<SettingLanguageModel>& stored) {
  Locale locale{"en", ""};
  if (stored) {
    if (!stored->languageCode.empty()) locale.languageCode = stored->languageCode;
    locale.countryCode = stored->countryCode;
  }
  return locale;
}

void runEntrySequence(EmbeddedView& view) {
  Gtk::Main::init_gtkmm_internals();

  const PackageInfo package = readPackageInfo();

  std::error_code ec;
  // On failure the path stays empty and the error is only logged; setup below still runs with the
  // empty path.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) Logger::line("launch at login: executable path unknown: " + ec.message());
  XdgLaunchAtLogin::shared().setup(package.appName, executable);

  WindowManager* windowManager = view.serviceRegistry().windowManager().get();
  // A missing service is only logged; setWindowSize is still called, with a null pointer.
  if (!windowManager) Logger::line("window manager service not registered; continuing without it");
  WindowUtil::setWindowSize(windowManager, WindowUtil::mainSize);

  const Locale locale = startLocaleFrom(AppPreferences::shared().getLanguageModel());

  auto* box = Glib::wrap(GTK_BOX(view.widget()));
  // Gtk::manage hands the frame to the box, which frees it when the box is destroyed.
  auto* frame = Gtk::manage(new MyApp(locale, view.serviceRegistry()));
  box->pack_start(*frame, Gtk::PACK_EXPAND_WIDGET);
  frame->show();
}

}  // namespace orvex
