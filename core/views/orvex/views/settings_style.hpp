#pragma once
// Style of the settings page and the language dialog, kept apart from the
// frame's sheet so the screens can change their looks on their own.
namespace orvex {

// Adds the sheet to the default screen once; later calls do nothing.
void installSettingsStyle();

}  // namespace orvex
