/*
 * Keeps a virtual clock in milliseconds and a list of timers, each holding its own sigc signal and
 * the connection handed back to the caller. every() and after() both go through add(), which
 * schedules relative to the current virtual time. advance() moves the clock forward and fires due
 * timers one at a time, earliest first, so callbacks see nowSeconds() at their own due time.
 * Disconnecting a returned connection cancels its timer, because advance() and the counters only
 * consider timers that are still connected.
 */
#include "manual_scheduler.hpp"

#include <algorithm>

namespace orvex::testing {

sigc::connection ManualScheduler::add(std::int64_t delayMs, std::int64_t periodMs, sigc::slot<void()> slot) {
  auto signal = std::make_shared<sigc::signal<void()>>();
  sigc::connection connection = signal->connect(std::move(slot));
  // The due time is relative to nowMs_. During advance() that is the firing timer's due time, so a
  // timer added from inside a callback comes due one delay after that moment, not after the end of
  // the span.
  timers_.push_back(Timer{nowMs_ + delayMs, periodMs, signal, connection});
  return connection;
}

sigc::connection ManualScheduler::every(std::chrono::milliseconds period, sigc::slot<void()> tick) {
  // The period is raised to at least 1 ms, so every(0ms) is still counted as periodic and cannot
  // make advance() loop forever at a single instant.
  return add(period.count(), std::max<std::int64_t>(1, period.count()), std::move(tick));
}

sigc::connection ManualScheduler::after(std::chrono::milliseconds delay, sigc::slot<void()> fire) {
  return add(delay.count(), 0, std::move(fire));
}

void ManualScheduler::advance(std::chrono::milliseconds span) {
  const std::int64_t end = nowMs_ + span.count();
  for (;;) {
    // Cancelled timers are pruned on each pass, including any that were disconnected by the
    // callback that just ran.
    timers_.remove_if([](const Timer& t) { return !t.connection.connected(); });
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
    // min_element returns the first of equal entries, so timers due at the same moment fire in the
    // order they were added.
    if (next == timers_.end() || next->dueMs > end) break;
    nowMs_ = next->dueMs;
    auto signal = next->signal;  // firing may add timers (list iterators stay valid)
    if (next->periodMs > 0) {
      // The next due time is set before emitting, so a tick that adds timers or disconnects itself
      // leaves a consistent entry behind.
      next->dueMs += next->periodMs;
      signal->emit();
    } else {
      signal->emit();
      // A one-shot timer is disconnected after it fires, and the next pass removes it.
      next->connection.disconnect();
    }
  }
  // The clock always ends exactly at the end of the span, even when no timer was due.
  nowMs_ = end;
}

int ManualScheduler::activePeriodic(std::chrono::milliseconds period) const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.connection.connected() && t.periodMs == period.count();
  }));
}

int ManualScheduler::activePeriodic() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                        [](const Timer& t) { return t.connection.connected() && t.periodMs > 0; }));
}

int ManualScheduler::activeOneShots() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                        [](const Timer& t) { return t.connection.connected() && t.periodMs == 0; }));
}

}  // namespace orvex::testing
