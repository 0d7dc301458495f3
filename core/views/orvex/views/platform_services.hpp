#pragma once
// The native services the shell hands to the embedded view before it runs:
// screen information, URL opening and window management. The core reaches
// the desktop only through these, so it runs unchanged in tests (fakes) and
// under any shell.
#include <functional>
#include <memory>
#include <string>

#include "orvex/controller/platform_services.hpp"  // UrlOpener, LaunchAtLogin

namespace orvex {

struct LogicalSize {
  int width = 0;
  int height = 0;
  bool operator==(const LogicalSize&) const = default;
};

class ScreenInfo {
 public:
  virtual ~ScreenInfo() = default;
  // Work area of the monitor that shows the window; {0,0} when unknown.
  virtual LogicalSize workArea() const = 0;
};

enum class TitleBarStyle { Normal, Hidden };

// What WindowUtil asks the window manager to apply, in this order.
struct WindowOptions {
  LogicalSize size;
  bool center = true;
  LogicalSize minimumSize;
  bool transparentBackground = true;
  bool skipTaskbar = false;
  std::string title;
  TitleBarStyle titleBarStyle = TitleBarStyle::Normal;
};

class WindowManager {
 public:
  virtual ~WindowManager() = default;
  // Applies `options` once the window can be shown, then calls `applied`
  // on the main loop.
  virtual void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> applied) = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
};

// Where the embedded view keeps the services the shell registered. A
// missing service is an empty pointer; users log and carry on without it.
class PlatformServiceRegistry {
 public:
  void registerScreenInfo(std::shared_ptr<ScreenInfo> service) { screenInfo_ = std::move(service); }
  void registerUrlOpener(std::shared_ptr<UrlOpener> service) { urlOpener_ = std::move(service); }
  void registerWindowManager(std::shared_ptr<WindowManager> service) { windowManager_ = std::move(service); }

  const std::shared_ptr<ScreenInfo>& screenInfo() const { return screenInfo_; }
  const std::shared_ptr<UrlOpener>& urlOpener() const { return urlOpener_; }
  const std::shared_ptr<WindowManager>& windowManager() const { return windowManager_; }

 private:
  std::shared_ptr<ScreenInfo> screenInfo_;
  std::shared_ptr<UrlOpener> urlOpener_;
  std::shared_ptr<WindowManager> windowManager_;
};

}  // namespace orvex
