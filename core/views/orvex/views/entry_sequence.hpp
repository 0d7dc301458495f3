#pragma once
// The application's entry sequence, run once per embedded view:
//   1. initialise the C++ toolkit binding;
//   2. read the package information;
//   3. set up launch at login with the application name and this executable
//      (nothing is enabled here);
//   4. check the window manager service;
//   5. apply the window options (1200 x 640, centred, same minimum), not
//      waited for;
//   6. read the stored language (default "en" / "");
//   7. build the application frame with that locale inside the view.
#include <optional>
#include <string>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/records/setting_language_model.hpp"

namespace orvex {

class EmbeddedView;

struct PackageInfo {
  std::string appName;
  std::string version;
  std::string buildNumber;
};

PackageInfo readPackageInfo();

// The start locale from a stored language record: a missing record or
// member gives "en" for the language and "" for the country.
Locale startLocaleFrom(const std::optional<SettingLanguageModel>& stored);

void runEntrySequence(EmbeddedView& view);

}  // namespace orvex
