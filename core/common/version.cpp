/*
 * Returns the package version, build number and app name from compile-time macros.
 */
#include "orvex/common/version.hpp"

#include "orvex/common/version_values.hpp"

namespace orvex {

std::string getPackageVersionNum() { return ORVEX_VERSION_TEXT; }
std::string getPackageBuildNum() { return ORVEX_BUILD_NUMBER_TEXT; }
std::string getPackageAppName() { return ORVEX_APP_NAME_TEXT; }

}  // namespace orvex
