#pragma once
// Hands work from a background worker back to the user-interface thread.
//
// The UI thread is whichever thread iterates the main context that was the
// caller's thread-default context when the work was started; replies queued
// there run in arrival order, after the code that is running now.
#include <glib.h>

#include <functional>

namespace orvex {

// A reference to a main context that can be copied into a worker.
class UiContext {
 public:
  // The calling thread's thread-default main context (the global default
  // when none is pushed).
  static UiContext current();

  UiContext(const UiContext& other);
  UiContext& operator=(const UiContext& other);
  ~UiContext();

  // Queues `work` on the context; it runs from that context's loop, never
  // inside post(). Exceptions thrown by `work` are logged, not propagated
  // into GLib.
  void post(std::function<void()> work) const;

  GMainContext* raw() const { return context_; }

 private:
  explicit UiContext(GMainContext* context) : context_(context) {}
  GMainContext* context_;
};

}  // namespace orvex
