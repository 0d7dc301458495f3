/*
 * Test helpers for the store tests: `TempDirectory` creates a unique directory under the system
 * temporary path with `mkdtemp` and removes it with everything in it when it goes out of scope,
 * and `readFile` and `writeFile` read and replace a file's whole contents as raw bytes. Tests
 * build paths from `storeDir()`, which is not created here, so the store under test has to create
 * it.
 */
#pragma once
// A fresh directory per test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvex::test {

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-store-XXXXXX").string();
    // `mkdtemp` fills in the trailing XXXXXX of the writable string in place, so `pattern` holds
    // the real name afterwards; a test without its directory cannot run, hence the abort.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDirectory() {
    // The `error_code` overload keeps `remove_all` from throwing in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted so two objects never remove the same directory.
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The store lives one level down, so tests also see it being created.
  std::filesystem::path storeDir() const { return path_ / "prefs"; }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
  // Binary mode, so bytes come back exactly as stored and damage done byte by byte is reproduced.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
  // Truncates any earlier content; a failed open is not reported to the caller.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace orvex::test
