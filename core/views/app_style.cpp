/*
 * Installs one application-wide GTK CSS sheet on the default screen, so any widget in the program
 * picks up a rule by adding its class name. addStyleSheet parses a sheet and registers it at
 * application priority. installAppStyle does this once per process, however often it is called.
 */
#include "orvex/views/app_style.hpp"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "orvex/common/logger.hpp"

namespace orvex {
namespace {
// Blue #2F7CF6 marks what is active or clickable; #43556B is the dark slate
// of the loading panel and the plain account text.
constexpr const char* kStyleSheet = R"css(
window.orvex-transparent { background-color: transparent; }
.orvex-frame { background-color: #FFFFFF; color: #2D2D2D; }
.orvex-topbar { background-color: #FFFFFF; }
.orvex-divider { background-color: #E6E9EF; min-width: 1px; min-height: 1px; }
.orvex-flat-button { background: none; border: none; box-shadow: none; padding: 2px 4px; min-height: 0; }
.orvex-account-text { color: #43556B; font-size: 14px; }
.orvex-account-text.open { color: #2F7CF6; }

.orvex-left-nav { background-color: #FFFFFF; }
.orvex-nav-entry { background: #FFFFFF; border: none; box-shadow: none; border-radius: 8px; min-height: 44px; padding: 0 10px; }
.orvex-nav-entry.selected { background: #F0F7FE; }
.orvex-nav-label { font-size: 12px; font-weight: 400; color: #2D2D2D; }
.orvex-nav-entry.selected .orvex-nav-label { font-weight: 600; color: #383838; }
.orvex-balance-card { background-color: #F5F8FD; border-radius: 8px; padding: 12px; }
.orvex-balance-title { color: #6B7A90; font-size: 12px; }
.orvex-balance-value { color: #1F2D3D; font-size: 22px; font-weight: 700; }
.orvex-balance-unit { color: #6B7A90; font-size: 12px; }
.orvex-primary-button { background: #2F7CF6; color: #FFFFFF; border: none; border-radius: 6px; box-shadow: none; min-height: 30px; }
.orvex-primary-button label { color: #FFFFFF; }
.orvex-help-heading { color: #8C96A5; font-size: 12px; font-weight: 600; }
.orvex-help-entry { background: none; border: none; box-shadow: none; min-height: 28px; padding: 0 6px; }
.orvex-help-label { color: #43556B; font-size: 12px; }
.orvex-link { color: #2F7CF6; font-size: 12px; }
.orvex-version { color: #8C96A5; font-size: 12px; }
.orvex-page-title { font-size: 18px; font-weight: 600; color: #1F2D3D; }

.orvex-feedback-layer { background-color: transparent; }
.orvex-loading-panel { background-color: #43556B; border-radius: 10px; padding: 18px; }
.orvex-toast { border-radius: 10px; padding: 12px 18px; }
.orvex-toast label { color: #FFFFFF; font-size: 14px; }
.orvex-toast-success { background-color: #2E9E5B; }
.orvex-toast-info { background-color: #43556B; }
.orvex-toast-error { background-color: #D64545; }

.orvex-dim { background-color: rgba(20, 28, 40, 0.35); }
.orvex-dialog-panel { background-color: #FFFFFF; border-radius: 10px; box-shadow: 0 4px 18px rgba(0, 0, 0, 0.25); margin: 20px; }
.orvex-dialog-heading { font-size: 20px; font-weight: 700; color: #1F2D3D; }
.orvex-field-label { color: #43556B; font-size: 13px; }
.orvex-required { color: #E03A3A; }
.orvex-field { min-height: 36px; border-radius: 6px; }
.orvex-muted { color: #8C96A5; font-size: 13px; }

.orvex-dropdown { background-color: #FFFFFF; border-radius: 8px; box-shadow: 0 3px 14px rgba(0, 0, 0, 0.22); margin: 14px; padding: 14px; }
.orvex-dropdown-text { color: #43556B; font-size: 13px; }
.orvex-logout-label { color: #8C96A5; font-size: 13px; }
.orvex-logout-label.hover { color: #2F7CF6; }
.orvex-placeholder-overlay { background-color: transparent; }
)css";
}  // namespace

// Returns false and logs when the CSS fails to parse; in that case nothing is registered, so no
// partial sheet takes effect.
bool addStyleSheet(const char* css, const char* what) {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(css);
  } catch (const Glib::Error& error) {
    Logger::line(std::string(what) + " rejected: " + error.what());
    return false;
  }
  // Application priority places these rules above theme rules, so colours set here are not
  // overridden by the theme.
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return true;
}

void installAppStyle() {
  // A function-local static initialises once, even with concurrent callers; a sheet that failed to
  // parse is not tried again on later calls.
  static const bool installed = addStyleSheet(kStyleSheet, "style sheet");
  static_cast<void>(installed);
}

}  // namespace orvex
