#pragma once
// The application's one light theme, installed once for the screen, and the
// screens' own sheets added beside it.
namespace orvex {

// Installs the style sheet for the default screen; later calls do nothing.
void installAppStyle();

// Adds one screen's sheet to the default screen at application priority.
// A sheet GTK rejects is logged as `what` and left out. Returns whether it
// was added; callers keep their own once-only flag.
bool addStyleSheet(const char* css, const char* what);

}  // namespace orvex
