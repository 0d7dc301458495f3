/*
 * Owns a directory made by g_dir_make_tmp with the XXXXXX replaced by random characters; if
 * creation fails path() is empty and the destructor does nothing.
 */
#pragma once
#include <glib.h>
#include <glib/gstdio.h>

#include <string>

namespace orvex::testing {

// A fresh directory under the temporary folder, removed with its files.
class TempDir {
 public:
  TempDir() {
    gchar* made = g_dir_make_tmp("orvex-http-XXXXXX", nullptr);
    if (made != nullptr) path_ = made;
    g_free(made);
  }
  ~TempDir() {
    if (path_.empty()) return;
    // Removes only direct entries, so a subdirectory that still holds files makes g_rmdir fail and
    // the directory stays.
    if (GDir* dir = g_dir_open(path_.c_str(), 0, nullptr)) {
      while (const gchar* name = g_dir_read_name(dir)) g_remove((path_ + "/" + name).c_str());
      g_dir_close(dir);
    }
    g_rmdir(path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace orvex::testing
