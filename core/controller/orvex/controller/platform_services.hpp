#pragma once
// Platform services the controller calls: the system browser and the
// launch-at-login registration. The application installs real ones; tests
// record calls.
#include <string>

namespace orvex {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// The desktop's default handler for the address (Gio::AppInfo).
class GioUrlOpener final : public UrlOpener {
 public:
  void open(const std::string& url) override;
};

class LaunchAtLogin {
 public:
  virtual ~LaunchAtLogin() = default;
  virtual bool isEnabled() = 0;
  virtual void enable() = 0;
  virtual void disable() = 0;
};

// Keeps the choice in memory only; used until the frame installs the real
// registration.
class InMemoryLaunchAtLogin final : public LaunchAtLogin {
 public:
  bool isEnabled() override { return enabled_; }
  void enable() override { enabled_ = true; }
  void disable() override { enabled_ = false; }

 private:
  bool enabled_ = false;
};

}  // namespace orvex
