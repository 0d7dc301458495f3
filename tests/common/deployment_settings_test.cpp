/*
 * Tests how deployment settings are resolved: built-in defaults when no file exists, a list of
 * files in which an earlier file's key wins over a later one's, environment variables above both,
 * a website label taken from the website URL's host, and files that fail to parse skipped. The
 * fixture gives each test its own temporary directory and clears the settings' environment
 * variables first, so no test sees another's environment.
 */
#include "orvex/common/deployment_settings.hpp"

#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace orvex {
namespace {

class DeploymentSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = g_dir_make_tmp("settings-XXXXXX", nullptr);
    for (const char* env : {"ORVEX_SERVICE_API_URL", "ORVEX_RESOURCE_API_URL", "ORVEX_WEBSITE_URL", "ORVEX_WEBSITE_LABEL",
                            "ORVEX_SCRAMBLER_K1", "ORVEX_SCRAMBLER_K2", "ORVEX_EXTRA_CA_FILE", "ORVEX_ENGINE_LIBRARY_PATH"}) {
      unsetenv(env);
    }
  }
  void TearDown() override {
    unsetenv("ORVEX_SCRAMBLER_K1");
    // Only the files the tests write are removed, since g_rmdir fails on a directory that is not
    // empty.
    std::remove(path("user.ini").c_str());
    std::remove(path("system.ini").c_str());
    g_rmdir(dir_);
    g_free(dir_);
  }
  std::string path(const char* name) const { return std::string(dir_) + "/" + name; }
  void writeFile(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }
  gchar* dir_ = nullptr;
};

TEST_F(DeploymentSettingsTest, DefaultsWithoutFiles) {
  const auto s = DeploymentSettings::load({path("missing.ini")});
  EXPECT_EQ(s.scramblerK1, "4073925816402");
  EXPECT_EQ(s.scramblerK2, "quillmoss.zed");
  EXPECT_EQ(s.engineLibraryPath, "/usr/share/VORIRU5Zeraz/lib/orvexs5.so");
  EXPECT_EQ(s.extraCaFile, "");
  EXPECT_EQ(s.websiteLabel, "127.0.0.1");
}

TEST_F(DeploymentSettingsTest, UserFileThenSystemFileThenEnvironment) {
  writeFile("user.ini", "[orvex]\nservice_api_url=https://user.example\n");
  writeFile("system.ini", "[orvex]\nservice_api_url=https://system.example\nresource_api_url=http://res.example\n"
                          "website_url=https://www.shop.example/x\nscrambler_k1=1234567890123\n");
  setenv("ORVEX_SCRAMBLER_K1", "envenvenvenv1", 1);
  const auto s = DeploymentSettings::load({path("user.ini"), path("system.ini")});
  // user.ini comes first in the list and wins for service_api_url, while resource_api_url, set
  // only in system.ini, still applies, so the files merge key by key.
  EXPECT_EQ(s.serviceApiUrl, "https://user.example");
  EXPECT_EQ(s.resourceApiUrl, "http://res.example");
  EXPECT_EQ(s.websiteLabel, "www.shop.example");
  EXPECT_EQ(s.scramblerK1, "envenvenvenv1");
}

TEST_F(DeploymentSettingsTest, BrokenFileIsSkipped) {
  writeFile("user.ini", "this is not [ an ini");
  const auto s = DeploymentSettings::load({path("user.ini")});
  EXPECT_EQ(s.serviceApiUrl, DeploymentSettings::defaults().serviceApiUrl);
}

}  // namespace
}  // namespace orvex
