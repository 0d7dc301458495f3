#pragma once
// Launch at login through an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<application name>.desktop (by default under
// ~/.config). Desktops that follow the autostart specification start the
// executable when the user logs in.
#include <filesystem>
#include <string>

#include "orvex/controller/platform_services.hpp"

namespace orvex {

class XdgLaunchAtLogin final : public LaunchAtLogin {
 public:
  // The process-wide service, set up by the entry sequence.
  static XdgLaunchAtLogin& shared();

  // Records the name and executable; nothing is written until enable().
  void setup(std::string appName, std::filesystem::path executable,
             std::filesystem::path autostartDir = defaultAutostartDir());

  // True when an entry for this application exists and is not switched off
  // (Hidden=true or X-GNOME-Autostart-enabled=false).
  bool isEnabled() override;
  void enable() override { writeEntry(); }
  void disable() override { removeEntry(); }
  // Write or remove the entry; false (logged) when the file system refused
  // or setup() has not run.
  bool writeEntry();
  bool removeEntry();

  std::filesystem::path entryPath() const;
  static std::filesystem::path defaultAutostartDir();
  // The Exec= value for `executable`, quoted as desktop entries require.
  static std::string quoteExec(const std::string& executable);

 private:
  std::string appName_;
  std::filesystem::path executable_;
  std::filesystem::path autostartDir_;
};

}  // namespace orvex
