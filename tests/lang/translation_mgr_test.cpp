// Lookup through TranslationMgr: the built-in catalogue under each interface
// language, the locale switch and its notification.
#include "orvex/lang/translation_mgr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex {
namespace {

struct LookupCase {
  std::string language;
  std::string country;
  std::string key;
  std::string expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << "(" << c.language << ", " << c.country << ") \"" << c.key << "\"";
}

class BuiltInLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(BuiltInLookup, ShowsTheExpectedText) {
  const LookupCase& c = GetParam();
  TranslationMgr manager;
  manager.setLocale(c.language, c.country);
  EXPECT_EQ(manager.lookup(c.key), c.expected);
}

// The four interface languages are ("en", ""), ("zh", "tw"), ("vi", ""), ("id", "").
INSTANTIATE_TEST_SUITE_P(InterfaceLanguages, BuiltInLookup,
                         ::testing::Values(
                             // Exact table "zh_tw".
                             LookupCase{"zh", "tw", "Log In", "登錄"}, LookupCase{"zh", "tw", "Recharge", "充值"},
                             // No table "vi_" / "id_": found through the same-language step.
                             LookupCase{"vi", "", "Rotating Residential IPs", "Luân phiên các IPs cư trú"},
                             LookupCase{"vi", "", "Log In", "Đăng nhập"}, LookupCase{"id", "", "Log In", "Masuk"},
                             LookupCase{"id", "", "My IP Balance", "My IP Balance"},
                             // Neither Indonesian nor English has "Setting": shown as written.
                             LookupCase{"id", "", "Setting", "Setting"}, LookupCase{"zh", "tw", "Setting", "設置"},
                             LookupCase{"en", "", "Setting", "Setting"},
                             // English entries that differ from their key in blanks.
                             LookupCase{"en", "", "General Setting", "General Setting "},
                             LookupCase{"en", "", "Visit", "Visit "}, LookupCase{"en", "", "Local IP ", "Local IP"},
                             // Missing in the language's table: the English entry stands in.
                             LookupCase{"zh", "tw", "Local IP ", "Local IP"},
                             LookupCase{"vi", "", "Local IP ", "Local IP"},
                             LookupCase{"id", "", "Local IP ", "Local IP"},
                             LookupCase{"zh", "tw", "Please enter email address", "Please enter email address"},
                             LookupCase{"vi", "", "Please enter email address", "Please enter email address"},
                             LookupCase{"id", "", "Please enter email address", "Please enter email address"},
                             // A key in no table shows as written in every language.
                             LookupCase{"en", "", "Feedback success", "Feedback success"},
                             LookupCase{"zh", "tw", "Feedback success", "Feedback success"},
                             LookupCase{"vi", "", "Feedback success", "Feedback success"},
                             LookupCase{"id", "", "Feedback success", "Feedback success"},
                             // Keys compare exactly: case and blanks at either end count.
                             LookupCase{"zh", "tw", "log in", "log in"}, LookupCase{"zh", "tw", "Log In ", "Log In "},
                             LookupCase{"zh", "tw", "Local IP: ", "本機IP："},
                             LookupCase{"zh", "tw", "Local IP:", "Local IP:"},
                             LookupCase{"id", "", R"("Detailed description" Can not be empty!)",
                                        R"("Deskripsi terperinci" tidak boleh kosong!)"},
                             // Retired codes are replaced before the table names are formed.
                             LookupCase{"in", "", "Log In", "Masuk"},
                             // Table names compare exactly, so "ID" does not select "id".
                             LookupCase{"IN", "", "Log In", "Log In"},
                             // A language without a table falls back to English.
                             LookupCase{"fr", "FR", "Visit", "Visit "}, LookupCase{"zh", "cn", "Log In", "登錄"}));

TEST(TranslationMgr, WithoutLocaleEveryKeyShowsAsWritten) {
  TranslationMgr manager;
  EXPECT_FALSE(manager.currentLocale().has_value());
  EXPECT_EQ(manager.lookup("General Setting"), "General Setting");
  EXPECT_EQ(manager.lookup("Log In"), "Log In");

  manager.setLocale("zh", "tw");
  EXPECT_EQ(manager.lookup("Log In"), "登錄");
  manager.clearLocale();
  EXPECT_FALSE(manager.currentLocale().has_value());
  EXPECT_EQ(manager.lookup("Log In"), "Log In");
}

TEST(TranslationMgr, CurrentLocaleCarriesCurrentCodes) {
  struct Case {
    std::string language, country;
    Locale expected;
  };
  for (const Case& c : {Case{"zh", "tw", {"zh", "tw"}}, Case{"in", "", {"id", ""}}, Case{"iw", "IL", {"he", "IL"}},
                        Case{"pt", "TP", {"pt", "TL"}}, Case{"de", "DD", {"de", "DE"}}, Case{"", "", {"", ""}}}) {
    TranslationMgr manager;
    manager.setLocale(c.language, c.country);
    ASSERT_TRUE(manager.currentLocale().has_value());
    EXPECT_EQ(*manager.currentLocale(), c.expected) << c.language << "_" << c.country;
  }
}

TEST(TranslationMgr, EveryLanguageSwitchNotifiesWithTheNewTextsInPlace) {
  TranslationMgr manager;
  std::vector<std::string> shown;
  sigc::connection connection = manager.localeChanged().connect([&] { shown.push_back(manager.lookup("Log In")); });

  manager.setLocale("zh", "tw");
  manager.setLocale("vi", "");
  manager.setLocale("vi", "");  // choosing the same language again still redraws
  manager.clearLocale();
  manager.setLocale("id", "");
  EXPECT_EQ(shown, (std::vector<std::string>{"登錄", "Đăng nhập", "Đăng nhập", "Log In", "Masuk"}));

  connection.disconnect();
  manager.setLocale("en", "");
  EXPECT_EQ(shown.size(), 5u);
}

TEST(TranslationMgr, ProcessWideManagerStartsInEnglishAndDrivesTr) {
  TranslationMgr& manager = TranslationMgr::instance();
  EXPECT_EQ(&manager, &TranslationMgr::instance());
  ASSERT_TRUE(manager.currentLocale().has_value());
  EXPECT_EQ(*manager.currentLocale(), (Locale{"en", ""}));
  EXPECT_EQ(tr("General Setting"), "General Setting ");
  EXPECT_EQ(manager.keys().size(), TranslationMgr::builtInCatalogue().size());

  int notified = 0;
  sigc::connection connection = manager.localeChanged().connect([&] { ++notified; });
  manager.setLocale("zh", "tw");
  EXPECT_EQ(tr("Log In"), "登錄");
  manager.setLocale("en", "");
  connection.disconnect();
  EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace orvex
