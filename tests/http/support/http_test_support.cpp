#include "http_test_support.hpp"

namespace orvex::testing {

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(limit.count()) * 1000;
  // A wake-up source so the loop never sleeps past the deadline.
  guint tick = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = done();
  while (!held && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(tick);
  return held;
}

void runFor(std::chrono::milliseconds span) {
  runUntil([] { return false; }, span);
}

}  // namespace orvex::testing
