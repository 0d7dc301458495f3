#pragma once
// The application's one light theme, installed once for the screen.
namespace orvex {

// Installs the style sheet for the default screen; later calls do nothing.
void installAppStyle();

}  // namespace orvex
