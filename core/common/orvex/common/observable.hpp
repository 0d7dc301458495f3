#pragma once
#include <sigc++/sigc++.h>

#include <utility>

namespace orvex {

// A value that tells its readers when it was set. Every set() notifies, even
// with an equal value (screens redraw what reads the field); lists changed in
// place notify through update().
template <typename T>
class Observable {
 public:
  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return value_; }
  const T& operator()() const { return value_; }

  void set(T value) {
    value_ = std::move(value);
    changed_.emit();
  }

  // Changes the value in place, then notifies once.
  template <typename Mutate>
  void update(Mutate&& mutate) {
    std::forward<Mutate>(mutate)(value_);
    changed_.emit();
  }

  // Connect a reader; keep the connection (or derive from sigc::trackable).
  sigc::connection watch(sigc::slot<void()> slot) { return changed_.connect(std::move(slot)); }
  sigc::signal<void()>& changed() { return changed_; }

 private:
  T value_{};
  sigc::signal<void()> changed_;
};

}  // namespace orvex
