// Content of the built-in catalogue: sizes, coverage of the keys the code looks
// up, the documented gaps, and that texts are real translations in UTF-8.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "looked_up_keys.hpp"
#include "orvex/lang/translation_mgr.hpp"

namespace orvex {
namespace {

// Searches the catalogue linearly by name; on a miss it records a non-fatal failure and returns a
// static empty table, so the calling test keeps running and its size checks then fail visibly.
const TranslationTable& table(const std::string& name) {
  const TranslationCatalogue& catalogue = TranslationMgr::builtInCatalogue();
  const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&name](const NamedTranslationTable& t) { return t.name == name; });
  if (found == catalogue.end()) {
    ADD_FAILURE() << "no table " << name;
    static const TranslationTable kEmpty;
    return kEmpty;
  }
  return found->entries;
}

// Union of the keys of every table; the set counts a key found in several tables once.
std::set<std::string> allKeys() {
  std::set<std::string> keys;
  for (const NamedTranslationTable& t : TranslationMgr::builtInCatalogue()) {
    for (const auto& [key, text] : t.entries) {
      keys.insert(key);
    }
  }
  return keys;
}

// Order matters because lookup uses the last table of a language.
TEST(CatalogueContent, HasTheFourTablesInOrder) {
  std::vector<std::string> names;
  for (const NamedTranslationTable& t : TranslationMgr::builtInCatalogue()) {
    names.push_back(t.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"en", "zh_tw", "vi", "id"}));
}

// lacking is the distinct-key total minus the table size, e.g. en 363 − 295 = 68 and id 363 − 352
// = 11.
TEST(CatalogueContent, TableSizesAndGaps) {
  const std::set<std::string> keys = allKeys();
  EXPECT_EQ(keys.size(), 363u);
  struct Expected {
    const char* table;
    std::size_t entries;
    std::size_t lacking;
  };
  for (const Expected& e :
       {Expected{"en", 295, 68}, Expected{"zh_tw", 351, 12}, Expected{"vi", 351, 12}, Expected{"id", 352, 11}}) {
    SCOPED_TRACE(e.table);
    EXPECT_EQ(table(e.table).size(), e.entries);
    EXPECT_EQ(keys.size() - table(e.table).size(), e.lacking);
  }
}

// The documented gaps among the keys the code looks up.
bool documentedAbsence(const std::string& tableName, std::string_view key) {
  // These keys are absent from every non-English table, so lookup shows the English entry or the
  // key itself.
  if (key == "Please enter email address" || key == "Local IP " || key == "Feedback success") {
    return true;  // English everywhere ("Local IP " through the "en" entry), or in no table at all
  }
  if (tableName == "id" && key == "Setting") {
    return true;
  }
  return false;
}

// The check runs both ways: a documented gap that gains an entry fails just as an undocumented
// missing key does.
TEST(CatalogueContent, EveryLookedUpKeyIsTranslatedExceptTheDocumentedGaps) {
  for (const char* name : {"zh_tw", "vi", "id"}) {
    for (std::string_view key : test::kLookedUpKeys) {
      // count is 0 or 1 for a table with unique keys, so this reads as "the key is present".
      const bool present = table(name).count(std::string(key)) == 1;
      EXPECT_EQ(present, !documentedAbsence(name, key)) << name << ": \"" << key << "\"";
    }
  }
}

TEST(CatalogueContent, DocumentedEntriesHaveTheirFixedTexts) {
  struct Row {
    const char* key;
    const char* table;
    const char* text;
  };
  const Row rows[] = {
      {"Log In", "zh_tw", "登錄"},
      {"Log In", "vi", "Đăng nhập"},
      {"Log In", "id", "Masuk"},
      {"Recharge", "zh_tw", "充值"},
      {"Recharge", "vi", "Nạp tiền"},
      {"Recharge", "id", "Isi ulang"},
      {"Connection timed out!", "zh_tw", "連接超時！"},
      {"Connection timed out!", "vi", "Kết nối quá hạn!"},
      {"Connection timed out!", "id", "Waktu koneksi berakhir!"},
      {"Extract Ip Success", "zh_tw", "提取IP成功"},
      {"Extract Ip Success", "vi", "Trích xuất Ip thành công"},
      {"Extract Ip Success", "id", "Ekstrak Ip Sukses"},
      {"Line expired", "zh_tw", "線路過期"},
      {"Line expired", "vi", "Dòng đã hết hạn"},
      {"Line expired", "id", "Baris kedaluwarsa"},
      {"Rotating Residential IPs", "zh_tw", "旋轉住宅IP"},
      {"Rotating Residential IPs", "vi", "Luân phiên các IPs cư trú"},
      {"Rotating Residential IPs", "id", "Berputar perumahan IPs"},
      {"My IP Balance", "zh_tw", "我的剩餘IP"},
      {"My IP Balance", "vi", "Bảng cân đối IP của tôi"},
      {"My IP Balance", "id", "My IP Balance"},
      {"Setting", "zh_tw", "設置"},
      {"Setting", "vi", "Cài đặt"},
      {"Local IP ", "en", "Local IP"},
  };
  for (const Row& row : rows) {
    const TranslationTable& t = table(row.table);
    const auto found = t.find(row.key);
    ASSERT_NE(found, t.end()) << row.table << ": " << row.key;
    EXPECT_EQ(found->second, row.text) << row.table << ": " << row.key;
  }
  // English has no entry for these, so English lookup shows the key as written.
  for (const char* key : {"Rotating Residential IPs", "My IP Balance", "Setting"}) {
    EXPECT_EQ(table("en").count(key), 0u) << key;
  }
  EXPECT_EQ(table("en").count("Please enter email address"), 1u);
  EXPECT_EQ(allKeys().count("Feedback success"), 0u);
}

// Equality of the two maps fails both when an extra English entry differs from its key and when
// one of the seven listed pairs stops differing.
TEST(CatalogueContent, EnglishMapsEveryKeyToItselfExceptSevenBlankVariants) {
  const std::map<std::string, std::string> differing = {
      {"General Setting", "General Setting "},
      {"Program Proxy ", "Program Proxy"},
      {"Still Have ", "Still Have"},
      {"Local IP ", "Local IP"},
      {"Local Proxy ", "Local Proxy"},
      {"Visit", "Visit "},
      {"Contact customer via", "Contact customer via "},
  };
  // Keeps only entries whose text is not byte-for-byte equal to the key, so a blank at either end
  // makes an entry count as differing.
  std::map<std::string, std::string> seen;
  for (const auto& [key, text] : table("en")) {
    if (text != key) {
      seen.emplace(key, text);
    }
  }
  EXPECT_EQ(seen, differing);
}

// Entries that are rightly the same text as their key: numbers, addresses and
// query parameter names that the user types or reads as they stand, and names.
const std::set<std::string> kKeptAsWritten = {
    "5",       "100",    "88.88.0.0", "88.88.255.255", "all",     "[country]:", "[state]:",
    "[city]:", "[zip]:", "[isp]:",    "[t]:",          "[port]:", "[num]:",
};

// A key equal to its own text counts as an untranslated copy unless it is missing (covered by the
// coverage test), kept as written, or listed as the usual word for that language.
TEST(CatalogueContent, LookedUpKeysAreTranslatedNotCopied) {
  // Words that are the usual term in the language's interfaces as well.
  const std::map<std::string, std::set<std::string>> sameWord = {
      {"zh_tw", {}},
      {"vi", {"Email"}},
      {"id", {"My IP Balance", "ISP", "Ping", "Online", "Email", "Port", "LAN: "}},
  };
  for (const auto& [name, same] : sameWord) {
    for (std::string_view key : test::kLookedUpKeys) {
      const auto found = table(name).find(std::string(key));
      if (found == table(name).end() || kKeptAsWritten.count(found->first) || same.count(found->first)) {
        continue;
      }
      EXPECT_NE(found->second, key) << name << " copies \"" << key << "\"";
    }
  }
}

// 0x4E00–0x9FFF is the CJK Unified Ideographs block; one such character anywhere in the text is
// enough.
TEST(CatalogueContent, ChineseTextsUseIdeographs) {
  for (const auto& [key, text] : table("zh_tw")) {
    if (kKeptAsWritten.count(key) || key == "telegram" || key == "Telegram:") {
      continue;
    }
    bool hasIdeograph = false;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
      const gunichar c = g_utf8_get_char(p);
      hasIdeograph = hasIdeograph || (c >= 0x4E00 && c <= 0x9FFF);
    }
    EXPECT_TRUE(hasIdeograph) << "\"" << key << "\" -> \"" << text << "\"";
  }
}

// Key and text both go through the same checks; only a leading blank is rejected, since several
// keys end in one.
TEST(CatalogueContent, AllTextsAreValidUtf8WithoutStrayBlanksOrControls) {
  for (const NamedTranslationTable& t : TranslationMgr::builtInCatalogue()) {
    for (const auto& [key, text] : t.entries) {
      for (const std::string* s : {&key, &text}) {
        EXPECT_TRUE(g_utf8_validate(s->data(), static_cast<gssize>(s->size()), nullptr)) << t.name << ": " << *s;
        EXPECT_FALSE(s->empty()) << t.name << ": empty text for \"" << key << "\"";
        EXPECT_EQ(s->find_first_of("\t\n\r"), std::string::npos) << t.name << ": " << *s;
        EXPECT_EQ(s->find("  "), std::string::npos) << t.name << ": double blank in " << *s;
        EXPECT_NE(s->front(), ' ') << t.name << ": leading blank in \"" << *s << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace orvex
