/*
 * Builds the window options for a given size and applies them through a WindowManager, then shows
 * and focuses the window.
 */
#include "orvex/views/window_util.hpp"

#include "orvex/common/logger.hpp"

namespace orvex {

WindowOptions WindowUtil::optionsFor(LogicalSize size) {
  WindowOptions options;
  options.size = size;
  options.center = true;
  // The minimum equals the requested size, so the window cannot be shrunk below it.
  options.minimumSize = size;
  options.transparentBackground = true;
  options.skipTaskbar = false;
  options.title = "";
  options.titleBarStyle = TitleBarStyle::Normal;
  return options;
}

void WindowUtil::setWindowSize(WindowManager* manager, LogicalSize size, std::function<void()> done) {
  // Without a manager, this logs and still calls done, so callers waiting on it carry on.
  if (!manager) {
    Logger::line("window manager service missing: window options not applied");
    if (done) done();
    return;
  }
  manager->waitUntilReadyToShow(optionsFor(size), [manager, done = std::move(done)] {
    manager->show();
    manager->focus();
    if (done) done();
  });
}

}  // namespace orvex
