#include "orvex/bridge/ui_dispatch.hpp"

#include <exception>

#include "orvex/common/logger.hpp"

namespace orvex {

UiContext UiContext::current() { return UiContext(g_main_context_ref_thread_default()); }

UiContext::UiContext(const UiContext& other) : context_(g_main_context_ref(other.context_)) {}

UiContext& UiContext::operator=(const UiContext& other) {
  if (this != &other) {
    GMainContext* previous = context_;
    context_ = g_main_context_ref(other.context_);
    g_main_context_unref(previous);
  }
  return *this;
}

UiContext::~UiContext() { g_main_context_unref(context_); }

void UiContext::post(std::function<void()> work) const {
  // An idle source rather than g_main_context_invoke: invoke would run the
  // work at once when the caller already owns the context, and a reply must
  // never run inside the code that caused it.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  auto* payload = new std::function<void()>(std::move(work));
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (const std::exception& e) {
          Logger::line(std::string("[bridge] UI-thread reply threw: ") + e.what());
        } catch (...) {
          Logger::line("[bridge] UI-thread reply threw a non-standard exception");
        }
        return G_SOURCE_REMOVE;
      },
      payload, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context_);
  g_source_unref(source);
}

}  // namespace orvex
