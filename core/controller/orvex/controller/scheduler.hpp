#pragma once
// The controller's clock and timers. The application runs them on the GLib
// main loop; tests hand in a ManualScheduler and move time by hand.
//
// A timer is a sigc::connection: disconnect() stops it. Slots built with
// sigc::track_obj (or sigc::mem_fun on a sigc::trackable) stop by themselves
// when their object goes.
#include <sigc++/sigc++.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace orvex {

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Wall-clock time, whole seconds since 1970.
  virtual std::int64_t nowSeconds() const = 0;
  // Runs `tick` every `period` (first after one period) until disconnected.
  virtual sigc::connection every(std::chrono::milliseconds period, sigc::slot<void()> tick) = 0;
  // Runs `fire` once after `delay` unless disconnected before.
  virtual sigc::connection after(std::chrono::milliseconds delay, sigc::slot<void()> fire) = 0;
};

// Timers on the thread-default main context, the system clock.
class MainLoopScheduler final : public Scheduler {
 public:
  std::int64_t nowSeconds() const override;
  sigc::connection every(std::chrono::milliseconds period, sigc::slot<void()> tick) override;
  sigc::connection after(std::chrono::milliseconds delay, sigc::slot<void()> fire) override;
};

}  // namespace orvex
