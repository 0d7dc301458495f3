#pragma once
#include <glib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "orvex/common/user_feedback.hpp"
#include "orvex/http/request_context.hpp"

namespace orvex::testing {

// Runs the default main context until `done` holds or `limit` passes;
// returns whether `done` held.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the default main context for `span`, whatever happens.
void runFor(std::chrono::milliseconds span);

// Records every call of the loading indicator and the toasts, in order:
// "loading", "dismiss", "error: <text>", "info: <text>", "success: <text>".
class RecordingFeedback final : public UserFeedback {
 public:
  void showLoading() override { events.emplace_back("loading"); }
  void dismissLoading() override { events.emplace_back("dismiss"); }
  void showToast(ToastKind kind, const std::string& text) override {
    const char* prefix = kind == ToastKind::Error ? "error: " : kind == ToastKind::Info ? "info: " : "success: ";
    events.push_back(prefix + text);
  }
  std::vector<std::string> events;
};

// Fixed header values, changeable between requests.
class FixedRequestContext final : public RequestContext {
 public:
  RequestContextValues current() override { return values; }
  RequestContextValues values{};
};

}  // namespace orvex::testing
