// The raw store: values in memory at once, on disk after flush, back after
// reopening, key names mapped to safe file names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "orvex/store/preferences_store.hpp"
#include "temp_directory.hpp"

namespace orvex {
namespace {

using test::TempDirectory;
using namespace std::string_literals;

TEST(PreferencesStore, WritesAreVisibleAtOnceAndTypesAreKeptApart) {
  TempDirectory temp;
  PreferencesStore store{temp.storeDir()};
  EXPECT_FALSE(store.contains("BeginPort"));
  store.setText("BeginPort", "30000");
  store.setBool("IsLogin", true);
  EXPECT_EQ(store.getText("BeginPort"), "30000");
  EXPECT_EQ(store.getBool("IsLogin"), true);
  // Text and bool are kept apart: reading a key with the other type's getter gives nothing.
  EXPECT_FALSE(store.getBool("BeginPort"));
  EXPECT_FALSE(store.getText("IsLogin"));
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"BeginPort", "IsLogin"}));
  store.setText("BeginPort", "31000");
  EXPECT_EQ(store.getText("BeginPort"), "31000");
  store.remove("BeginPort");
  EXPECT_FALSE(store.contains("BeginPort"));
}

TEST(PreferencesStore, ValuesSurviveReopening) {
  TempDirectory temp;
  // A 3 MiB value, empty text and text with newlines, quotes and an embedded NUL check that any
  // bytes survive on disk. The s literal keeps the NUL in the string.
  const std::string big(3 * 1024 * 1024, 'x');
  {
    PreferencesStore store{temp.storeDir()};
    store.setText("Limit Country", "US,DE");
    store.setText("area_json", big);
    store.setText("empty", "");
    store.setText("utf8", "中文繁體\n\"quoted\"\0tail"s);
    store.setBool("IsLogin", false);
    store.setText("removed", "soon gone");
    store.remove("removed");
  }  // the destructor flushes
  PreferencesStore reopened{temp.storeDir()};
  EXPECT_EQ(reopened.getText("Limit Country"), "US,DE");
  EXPECT_EQ(reopened.getText("area_json"), big);
  EXPECT_EQ(reopened.getText("empty"), "");
  EXPECT_EQ(reopened.getText("utf8"), "中文繁體\n\"quoted\"\0tail"s);
  EXPECT_EQ(reopened.getBool("IsLogin"), false);
  EXPECT_FALSE(reopened.contains("removed"));
}

TEST(PreferencesStore, FlushPutsEveryQueuedWriteOnDisk) {
  TempDirectory temp;
  PreferencesStore store{temp.storeDir()};
  // 200 writes go to one key, and after flush a separate store reading the same directory must see
  // the last one. filesWritten may stay far below 200 when writes coalesce, but must be at least
  // 1.
  for (int i = 0; i < 200; ++i) store.setText("counter", std::to_string(i));
  store.flush();
  PreferencesStore second{temp.storeDir()};  // a second reader of the same files
  EXPECT_EQ(second.getText("counter"), "199");
  // Coalescing: far fewer files written than writes issued is allowed, but
  // never more.
  EXPECT_LE(store.filesWritten(), 200u);
  EXPECT_GE(store.filesWritten(), 1u);
}

TEST(PreferencesStore, ConcurrentWritersKeepMemoryAndDiskInAgreement) {
  TempDirectory temp;
  {
    PreferencesStore store{temp.storeDir()};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      // Four threads write 100 values each to a shared key and to their own key. The value last
      // seen in memory must be the one on disk after flush, and each own key must end at 99.
      writers.emplace_back([&store, t] {
        for (int i = 0; i < 100; ++i) {
          store.setText("shared", std::to_string(t * 1000 + i));
          store.setText("own-" + std::to_string(t), std::to_string(i));
        }
      });
    }
    for (auto& writer : writers) writer.join();
    auto last = store.getText("shared");
    store.flush();
    PreferencesStore disk{temp.storeDir()};
    EXPECT_EQ(disk.getText("shared"), last);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(disk.getText("own-" + std::to_string(t)), "99");
  }
}

TEST(PreferencesStore, KeyNamesMapToSafeUniqueFileNames) {
  struct Case {
    std::string key;
    std::string fileName;
  };
  // Bytes outside a plain set, "." among them, are percent-encoded in uppercase hex, so no key can
  // form "../" or a second .pref suffix; "%" itself becomes %25.
  const Case cases[] = {
      {"LoginModel", "LoginModel.pref"},
      {"Limit Country", "Limit%20Country.pref"},
      {"area_json", "area_json.pref"},
      {"../escape", "%2E%2E%2Fescape.pref"},
      {"a.pref", "a%2Epref.pref"},
      {"100%", "100%25.pref"},
      {"", ".pref"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreferencesStore::fileNameForKey(c.key), c.fileName) << c.key;
    EXPECT_EQ(PreferencesStore::keyForFileName(c.fileName), c.key) << c.fileName;
  }
  // keyForFileName rejects a missing .pref suffix, truncated or non-hex escapes, raw spaces and
  // lowercase hex, so each key has exactly one file name.
  const char* foreign[] = {"notes.txt", "a%2.pref", "a%zz.pref", "a b.pref", "a%2epref.pref"};
  for (const char* name : foreign) EXPECT_FALSE(PreferencesStore::keyForFileName(name)) << name;
}

TEST(PreferencesStore, OddKeysRoundTripThroughTheDisk) {
  TempDirectory temp;
  const std::string keys[] = {"Limit Country", "../escape", "with/slash", "ключ", "a.pref"};
  {
    PreferencesStore store{temp.storeDir()};
    for (const auto& key : keys) store.setText(key, "value of " + key);
  }
  PreferencesStore reopened{temp.storeDir()};
  for (const auto& key : keys) EXPECT_EQ(reopened.getText(key), "value of " + key) << key;
  // The ../escape key must not create escape.pref in the temp directory.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "escape.pref"));
}

TEST(PreferencesStore, DefaultDirectoryFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The variable is saved and restored, so later tests see it unchanged. An absolute XDG_DATA_HOME
  // is used as the base, while a relative one is ignored in favour of .local/share.
  std::string savedValue = saved != nullptr ? saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(PreferencesStore::defaultDirectory(), "/data/home/orvex-s5-proxy/prefs");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_TRUE(PreferencesStore::defaultDirectory().string().ends_with(
      ".local/share/orvex-s5-proxy/prefs"));
  if (saved != nullptr) {
    ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace orvex
