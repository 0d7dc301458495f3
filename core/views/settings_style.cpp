#include "orvex/views/settings_style.hpp"

#include "orvex/views/app_style.hpp"

namespace orvex {
namespace {
// Blue #2F7CF6 marks what is selected, as everywhere in the window; the
// blue-grey #6B7A90 is the plain text of a choice not taken.
constexpr const char* kStyleSheet = R"css(
.orvex-setting-page { padding: 24px 32px; }
.orvex-setting-caption { color: #2D2D2D; font-size: 14px; }
.orvex-setting-note { color: #9AA3B0; font-size: 13px; }
.orvex-setting-button { min-width: 72px; padding: 0 14px; }

.orvex-language-title { font-size: 16px; font-weight: 600; color: #1F2D3D; }
.orvex-language-cell { background: #FFFFFF; border: none; box-shadow: none; border-radius: 6px; padding: 8px 14px; }
.orvex-language-cell.hover { background: #F0F7FE; }
.orvex-language-name { color: #6B7A90; font-size: 14px; }
.orvex-language-name.selected { color: #2F7CF6; }
)css";
}  // namespace

void installSettingsStyle() {
  static const bool installed = addStyleSheet(kStyleSheet, "settings style sheet");
  static_cast<void>(installed);
}

}  // namespace orvex
