/*
 * Turns launch at login on and off through an XDG autostart desktop entry named after the
 * application. A single shared instance is set up with the application name, the executable and
 * the autostart directory, and the other calls work on the file path these give. isEnabled reads
 * the entry, writeEntry creates or overwrites it, and removeEntry deletes it. Each returns false
 * on failure, and the write and remove paths also log a line.
 */
#include "orvex/views/launch_at_login.hpp"

#include <glib.h>

#include <system_error>

#include "orvex/common/logger.hpp"

namespace orvex {
namespace fs = std::filesystem;

namespace {
constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

// A name may not carry a path separator into the file name.
std::string fileSafe(std::string name) {
  for (char& c : name) {
    // For example, an app name "A/B" gives the file name "A-B.desktop".
    if (c == '/') c = '-';
  }
  return name;
}
}  // namespace

XdgLaunchAtLogin& XdgLaunchAtLogin::shared() {
  static XdgLaunchAtLogin instance;
  return instance;
}

// Must run before the other calls; while appName_ is empty they report disabled or fail.
void XdgLaunchAtLogin::setup(std::string appName, fs::path executable, fs::path autostartDir) {
  appName_ = std::move(appName);
  executable_ = std::move(executable);
  autostartDir_ = std::move(autostartDir);
}

// g_get_user_config_dir follows XDG_CONFIG_HOME and otherwise uses the config folder in the home
// directory.
fs::path XdgLaunchAtLogin::defaultAutostartDir() { return fs::path(g_get_user_config_dir()) / "autostart"; }

fs::path XdgLaunchAtLogin::entryPath() const { return autostartDir_ / (fileSafe(appName_) + ".desktop"); }

// Wraps the path in double quotes and puts a backslash before each double quote, backquote, dollar
// sign and backslash, the characters that keep a meaning inside a quoted Exec argument. A path
// containing spaces thus stays one argument.
std::string XdgLaunchAtLogin::quoteExec(const std::string& executable) {
  std::string quoted = "\"";
  for (char c : executable) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool XdgLaunchAtLogin::isEnabled() {
  if (appName_.empty()) return false;
  g_autoptr(GKeyFile) file = g_key_file_new();
  g_autoptr(GError) error = nullptr;
  // A missing file, or one that cannot be parsed, means disabled.
  if (!g_key_file_load_from_file(file, entryPath().c_str(), G_KEY_FILE_NONE, &error)) return false;
  if (g_key_file_get_boolean(file, kGroup, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr)) return false;
  g_autoptr(GError) flagError = nullptr;
  const gboolean enabled = g_key_file_get_boolean(file, kGroup, "X-GNOME-Autostart-enabled", &flagError);
  // A missing or unreadable enabled key counts as enabled, since the entry exists and is not
  // hidden.
  return flagError ? true : enabled;
}

bool XdgLaunchAtLogin::writeEntry() {
  if (appName_.empty() || executable_.empty()) {
    Logger::line("launch at login: not set up");
    return false;
  }
  std::error_code ec;
  // An existing directory is not an error.
  fs::create_directories(autostartDir_, ec);
  if (ec) {
    Logger::line("launch at login: cannot create " + autostartDir_.string() + ": " + ec.message());
    return false;
  }
  g_autoptr(GKeyFile) file = g_key_file_new();
  g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, appName_.c_str());
  g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, quoteExec(executable_.string()).c_str());
  g_key_file_set_boolean(file, kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_boolean(file, kGroup, "X-GNOME-Autostart-enabled", TRUE);
  g_autoptr(GError) error = nullptr;
  if (!g_key_file_save_to_file(file, entryPath().c_str(), &error)) {
    Logger::line("launch at login: cannot write " + entryPath().string() + ": " + error->message);
    return false;
  }
  return true;
}

bool XdgLaunchAtLogin::removeEntry() {
  if (appName_.empty()) {
    Logger::line("launch at login: not set up");
    return false;
  }
  std::error_code ec;
  // Removing a file that is not there sets no error, so that case counts as success.
  fs::remove(entryPath(), ec);
  if (ec) {
    Logger::line("launch at login: cannot remove " + entryPath().string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace orvex
