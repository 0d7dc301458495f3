#pragma once
// Window geometry of the application and how it is applied through the
// shell's window manager service.
#include <functional>

#include "orvex/views/platform_services.hpp"

namespace orvex {

class WindowUtil {
 public:
  static constexpr LogicalSize mainSize{1200, 640};   // size and minimum size of the main window
  static constexpr LogicalSize loginSize{400, 354};   // the login dialog

  // The options for `size`: that size, centred, `size` as minimum,
  // transparent background, shown in the task bar, empty title, normal
  // title bar.
  static WindowOptions optionsFor(LogicalSize size);

  // Asks `manager` to apply optionsFor(size) once the window is ready, then
  // shows and focuses it and calls `done`. Without a manager it logs and
  // calls `done` at once.
  static void setWindowSize(WindowManager* manager, LogicalSize size, std::function<void()> done = {});
};

}  // namespace orvex
