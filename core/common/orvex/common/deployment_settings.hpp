#pragma once
#include <string>
#include <vector>

namespace orvex {

// Where this installation finds the service and the engine. Each key is taken
// from the first of: environment variable, user settings file, system
// settings file, built-in default. Settings files are GKeyFile INI files with
// a group [orvex]:
//   $ORVEX_SETTINGS_FILE (when set, replaces the user file)
//   $XDG_CONFIG_HOME/orvex-s5-proxy/settings.ini
//   /etc/orvex-s5-proxy/settings.ini
struct DeploymentSettings {
  std::string serviceApiUrl;      // service_api_url     ORVEX_SERVICE_API_URL
  std::string resourceApiUrl;     // resource_api_url    ORVEX_RESOURCE_API_URL
  std::string websiteUrl;         // website_url         ORVEX_WEBSITE_URL
  std::string websiteLabel;       // website_label       ORVEX_WEBSITE_LABEL (default: host of websiteUrl)
  std::string scramblerK1;        // scrambler_k1        ORVEX_SCRAMBLER_K1
  std::string scramblerK2;        // scrambler_k2        ORVEX_SCRAMBLER_K2
  std::string extraCaFile;        // extra_ca_file       ORVEX_EXTRA_CA_FILE (empty: system store only)
  std::string engineLibraryPath;  // engine_library_path ORVEX_ENGINE_LIBRARY_PATH

  static DeploymentSettings defaults();
  // Reads the sources above; files are passed explicitly so tests can use
  // their own. A file that is missing or unreadable is skipped.
  static DeploymentSettings load(const std::vector<std::string>& files);
  // The standard file list for this user.
  static std::vector<std::string> standardFiles();
  // Loaded once per process from the standard sources.
  static const DeploymentSettings& current();
};

}  // namespace orvex
