#pragma once
#include <string>

namespace orvex {

// Package information as the build stamped it.
std::string getPackageVersionNum();  // "1.2.2"
std::string getPackageBuildNum();    // "122"
std::string getPackageAppName();     // "ORVEX S5 Proxy"

}  // namespace orvex
