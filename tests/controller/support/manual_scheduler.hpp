#pragma once
// A scheduler whose time moves only when the test says so. Timers fire in
// due order during advance(); a timer started by a firing timer is due no
// earlier than its own period after "now".
#include <sigc++/sigc++.h>

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>

#include "orvex/controller/scheduler.hpp"

namespace orvex::testing {

class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(std::int64_t startSeconds = 1'700'000'000) : nowMs_(startSeconds * 1000) {}

  std::int64_t nowSeconds() const override { return nowMs_ / 1000; }
  sigc::connection every(std::chrono::milliseconds period, sigc::slot<void()> tick) override;
  sigc::connection after(std::chrono::milliseconds delay, sigc::slot<void()> fire) override;

  // Moves the clock forward, firing every timer that comes due on the way.
  void advance(std::chrono::milliseconds span);
  void setNowSeconds(std::int64_t seconds) { nowMs_ = seconds * 1000; }

  // Timers that would still fire, by kind and period.
  int activePeriodic(std::chrono::milliseconds period) const;
  int activePeriodic() const;
  int activeOneShots() const;

 private:
  struct Timer {
    std::int64_t dueMs;
    std::int64_t periodMs;  // 0: once
    std::shared_ptr<sigc::signal<void()>> signal;
    sigc::connection connection;
  };
  sigc::connection add(std::int64_t delayMs, std::int64_t periodMs, sigc::slot<void()> slot);

  std::int64_t nowMs_;
  std::list<Timer> timers_;
};

}  // namespace orvex::testing
