// What the store leaves on disk and how it treats damaged files: owner-only
// access, interrupted writes, torn and garbled files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "orvex/store/preferences_store.hpp"
#include "temp_directory.hpp"

namespace orvex {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDirectory;
using test::writeFile;

// Returns the permission bits of `path`, masked with 07777 so the file-type bits are dropped; a
// failed `stat` gives 0, so a missing file fails a 0700 or 0600 comparison instead of crashing.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Names of the entries directly in `dir` whose name contains `part` anywhere, not only as a
// suffix; `directory_iterator` throws if `dir` cannot be opened.
std::vector<std::string> filesWith(const fs::path& dir, const std::string& part) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    auto name = entry.path().filename().string();
    if (name.find(part) != std::string::npos) names.push_back(name);
  }
  return names;
}

// The store is destroyed on return, before the caller reads or changes the files it left.
void storeOne(const fs::path& dir, const std::string& key, const std::string& value) {
  PreferencesStore store{dir};
  store.setText(key, value);
}

TEST(StoreDurability, DirectoryAndFilesAreOwnerOnly) {
  TempDirectory temp;
  {
    PreferencesStore store{temp.storeDir()};
    store.setText("LoginModel", "{}");
    store.setBool("IsLogin", true);
  }
  // The store directory lies one level below the temporary directory, so this checks the mode the
  // store gave the directory it created.
  EXPECT_EQ(modeOf(temp.storeDir()), 0700u);
  EXPECT_EQ(modeOf(temp.storeDir() / "LoginModel.pref"), 0600u);
  EXPECT_EQ(modeOf(temp.storeDir() / "IsLogin.pref"), 0600u);
}

TEST(StoreDurability, TooOpenAccessIsTightenedAtStart) {
  TempDirectory temp;
  // The store is gone before the modes are loosened, so only the next constructor can tighten
  // them.
  storeOne(temp.storeDir(), "LoginModel", "{\"s\":\"x\"}");
  ASSERT_EQ(::chmod(temp.storeDir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((temp.storeDir() / "LoginModel.pref").c_str(), 0644), 0);
  PreferencesStore store{temp.storeDir()};
  EXPECT_EQ(modeOf(temp.storeDir()), 0700u);
  EXPECT_EQ(modeOf(temp.storeDir() / "LoginModel.pref"), 0600u);
  EXPECT_EQ(store.getText("LoginModel"), "{\"s\":\"x\"}");
}

TEST(StoreDurability, InterruptedWriteLeavesTheOldValue) {
  TempDirectory temp;
  storeOne(temp.storeDir(), "TodayListData", "[\"old\"]");
  // A crash between writing the temporary file and renaming it.
  auto finalFile = temp.storeDir() / "TodayListData.pref";
  auto complete = readFile(finalFile);
  // Half of the complete file's bytes go into the temporary name, a torn temporary next to an
  // intact final file.
  writeFile(temp.storeDir() / "TodayListData.pref.tmp", complete.substr(0, complete.size() / 2));
  PreferencesStore store{temp.storeDir()};
  EXPECT_EQ(store.getText("TodayListData"), "[\"old\"]");
  // Leftover temporaries are removed when the store starts, not just ignored.
  EXPECT_TRUE(filesWith(temp.storeDir(), ".tmp").empty());
}

TEST(StoreDurability, DamagedFilesAreMovedAsideAndOthersStillLoad) {
  struct Case {
    std::string what;
    std::function<std::string(const std::string&)> damage;
  };
  // Each case damages the file differently: "truncated" drops 3 bytes, "emptied" leaves 0 bytes,
  // "extended" adds 4, and "hand-edited payload" swaps the last 2 bytes for "X]" so the byte count
  // is unchanged and rejection cannot rest on length alone.
  const std::vector<Case> cases = {
      {"truncated", [](const std::string& s) { return s.substr(0, s.size() - 3); }},
      {"emptied", [](const std::string&) { return std::string(); }},
      {"extended", [](const std::string& s) { return s + "junk"; }},
      {"hand-edited payload", [](const std::string& s) { return s.substr(0, s.size() - 2) + "X]"; }},
      {"bare JSON", [](const std::string&) { return std::string("[1,2,3]"); }},
      {"bad boolean", [](const std::string&) { return std::string("orvex-pref 1 bool 3 0\nyes"); }},
  };
  for (const auto& c : cases) {
    // A fresh directory per case, so one case's moved-aside file does not affect the count checked
    // in the next.
    TempDirectory temp;
    {
      PreferencesStore store{temp.storeDir()};
      store.setText("ApiHistoryList", "[\"a\",\"b\"]");
      // A second key that is never damaged shows that one bad file does not stop the others from
      // loading.
      store.setText("BeginPort", "30000");
    }
    auto file = temp.storeDir() / "ApiHistoryList.pref";
    writeFile(file, c.damage(readFile(file)));

    PreferencesStore store{temp.storeDir()};
    EXPECT_FALSE(store.contains("ApiHistoryList")) << c.what;
    EXPECT_EQ(store.getText("BeginPort"), "30000") << c.what;
    EXPECT_FALSE(fs::exists(file)) << c.what;
    // The damaged file is renamed, not deleted: exactly one name starting with the key file's name
    // plus ".corrupt-" must exist.
    EXPECT_EQ(filesWith(temp.storeDir(), "ApiHistoryList.pref.corrupt-").size(), 1u) << c.what;
    // The key is usable again after the damage.
    store.setText("ApiHistoryList", "[]");
    // A flush before the second store is opened, so the new value is on disk when it reads the
    // directory.
    store.flush();
    PreferencesStore again{temp.storeDir()};
    EXPECT_EQ(again.getText("ApiHistoryList"), "[]") << c.what;
  }
}

TEST(StoreDurability, ForeignFilesAreLeftAlone) {
  TempDirectory temp;
  fs::create_directories(temp.storeDir());
  // A name without the ".pref" ending is neither loaded as a key nor moved or rewritten.
  writeFile(temp.storeDir() / "README", "hello");
  PreferencesStore store{temp.storeDir()};
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(readFile(temp.storeDir() / "README"), "hello");
}

TEST(StoreDurability, UnusableDirectoryKeepsValuesInMemory) {
  TempDirectory temp;
  // A regular file where the store expects its directory, so nothing can be created or written
  // there.
  writeFile(temp.path() / "not-a-dir", "x");
  PreferencesStore store{temp.path() / "not-a-dir"};
  store.setText("BeginPort", "30000");
  store.flush();  // the failed write is logged, not fatal
  EXPECT_EQ(store.getText("BeginPort"), "30000");
  // The value stays readable from memory although no file was written.
  EXPECT_EQ(store.filesWritten(), 0u);
}

}  // namespace
}  // namespace orvex
