/*
 * Builds the process-wide deployment settings. Each key starts from a built-in default, is
 * overridden by its environment variable when set, and otherwise by the first listed INI file that
 * has the key in the "orvex" group. current() loads once from standardFiles on first use and
 * returns the same object afterwards. websiteLabel falls back to the host of websiteUrl when it is
 * still empty after merging.
 */
#include "orvex/common/deployment_settings.hpp"

#include <glib.h>

#include <cstdlib>
#include <optional>

namespace orvex {
namespace {

constexpr const char* kGroup = "orvex";

struct Key {
  const char* fileKey;
  const char* envName;
  // A pointer-to-member lets one loop assign any string field of DeploymentSettings.
  std::string DeploymentSettings::*member;
};

// A field that has no row here keeps its default and cannot be overridden.
const Key kKeys[] = {
    {"service_api_url", "ORVEX_SERVICE_API_URL", &DeploymentSettings::serviceApiUrl},
    {"resource_api_url", "ORVEX_RESOURCE_API_URL", &DeploymentSettings::resourceApiUrl},
    {"website_url", "ORVEX_WEBSITE_URL", &DeploymentSettings::websiteUrl},
    {"website_label", "ORVEX_WEBSITE_LABEL", &DeploymentSettings::websiteLabel},
    {"scrambler_k1", "ORVEX_SCRAMBLER_K1", &DeploymentSettings::scramblerK1},
    {"scrambler_k2", "ORVEX_SCRAMBLER_K2", &DeploymentSettings::scramblerK2},
    {"extra_ca_file", "ORVEX_EXTRA_CA_FILE", &DeploymentSettings::extraCaFile},
    {"engine_library_path", "ORVEX_ENGINE_LIBRARY_PATH", &DeploymentSettings::engineLibraryPath},
};

std::optional<std::string> readKey(GKeyFile* file, const char* key) {
  gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
  // A missing key or group returns nullopt, so the next file is consulted.
  if (value == nullptr) return std::nullopt;
  std::string out(value);
  g_free(value);
  return out;
}

std::string hostOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  // A URL that does not parse, or that has no host, is used whole as the label.
  if (uri == nullptr) return url;
  const char* host = g_uri_get_host(uri);
  std::string out = host != nullptr ? host : url;
  g_uri_unref(uri);
  return out;
}

}  // namespace

DeploymentSettings DeploymentSettings::defaults() {
  DeploymentSettings s;
  // The embedded reference service (service/) listens here by default.
  s.serviceApiUrl = "https://127.0.0.1:47801";
  s.resourceApiUrl = "https://127.0.0.1:47802";
  s.websiteUrl = "https://127.0.0.1:47801";
  s.websiteLabel = "";
  s.scramblerK1 = "4073925816402";
  s.scramblerK2 = "quillmoss.zed";
  s.extraCaFile = "";
  s.engineLibraryPath = "/usr/share/VORIRU5Zeraz/lib/orvexs5.so";
  return s;
}

std::vector<std::string> DeploymentSettings::standardFiles() {
  std::vector<std::string> files;
  // ORVEX_SETTINGS_FILE replaces the per-user file. The system file is always listed last, so it
  // has the lowest precedence.
  if (const char* explicitFile = std::getenv("ORVEX_SETTINGS_FILE"); explicitFile != nullptr && *explicitFile != '\0') {
    files.emplace_back(explicitFile);
  } else {
    gchar* user = g_build_filename(g_get_user_config_dir(), "orvex-s5-proxy", "settings.ini", nullptr);
    files.emplace_back(user);
    g_free(user);
  }
  files.emplace_back("/etc/orvex-s5-proxy/settings.ini");
  return files;
}

DeploymentSettings DeploymentSettings::load(const std::vector<std::string>& files) {
  DeploymentSettings s = defaults();
  std::vector<GKeyFile*> parsed;
  for (const auto& path : files) {
    GKeyFile* file = g_key_file_new();
    // Missing or unparsable files are skipped without a message.
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
      parsed.push_back(file);
    } else {
      g_key_file_free(file);
    }
  }
  for (const auto& key : kKeys) {
    // A variable that is set wins even when empty, so an empty variable clears that setting.
    if (const char* env = std::getenv(key.envName); env != nullptr) {
      s.*key.member = env;
      continue;
    }
    // Files are searched in list order, and the first file that has the key wins.
    for (GKeyFile* file : parsed) {
      if (auto value = readKey(file, key.fileKey)) {
        s.*key.member = *value;
        break;
      }
    }
  }
  for (GKeyFile* file : parsed) g_key_file_free(file);
  // The label is derived after merging, so a label set in any source is kept.
  if (s.websiteLabel.empty()) s.websiteLabel = hostOf(s.websiteUrl);
  return s;
}

const DeploymentSettings& DeploymentSettings::current() {
  // Loaded on the first call only; later changes to the environment or the files are not seen
  // while the process runs.
  static const DeploymentSettings settings = load(standardFiles());
  return settings;
}

}  // namespace orvex
