/*
 * Main-loop timers: every repeats its slot each period and after fires it once, both as GLib
 * timeout sources whose returned connection cancels them.
 */
#include "orvex/controller/scheduler.hpp"

#include <glibmm/main.h>

#include <ctime>

namespace orvex {

std::int64_t MainLoopScheduler::nowSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

sigc::connection MainLoopScheduler::every(std::chrono::milliseconds period, sigc::slot<void()> tick) {
  return Glib::signal_timeout().connect(
      [tick]() {
        tick();
        // Returning true keeps the source, so the tick repeats until the connection is
        // disconnected.
        return true;
      },
      static_cast<unsigned>(period.count()));
}

sigc::connection MainLoopScheduler::after(std::chrono::milliseconds delay, sigc::slot<void()> fire) {
  return Glib::signal_timeout().connect(
      [fire]() {
        fire();
        // Returning false removes the source after this single call.
        return false;
      },
      static_cast<unsigned>(delay.count()));
}

}  // namespace orvex
