// Placeholder until the desktop shell lands: prints the package identity.
#include <cstdio>

#include "orvex/common/version.hpp"

int main() {
  std::printf("%s %s (%s)\n", orvex::getPackageAppName().c_str(), orvex::getPackageVersionNum().c_str(),
              orvex::getPackageBuildNum().c_str());
  return 0;
}
