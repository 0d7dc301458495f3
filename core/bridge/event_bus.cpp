/*
 * A process-wide bus with listeners grouped by event type and keyed by id. deliverLater posts each
 * delivery to the current UI context, so listeners run on a later turn of that context. Queued
 * deliveries and subscriptions reach the bus only through a weak pointer to self_, so they do
 * nothing once it is destroyed.
 */
#include "orvex/bridge/event_bus.hpp"

#include <vector>

namespace orvex {

EventBus::EventBus() : self_(std::make_shared<EventBus*>(this)) {}

EventBus& EventBus::shared() {
  static EventBus bus;
  return bus;
}

// Unsubscribes only while the bus still exists. After the first reset, any later reset does
// nothing.
void EventBus::Subscription::reset() {
  if (auto bus = bus_.lock()) (*bus)->unsubscribe(type_, id_);
  bus_.reset();
}

std::size_t EventBus::listenerCount(std::type_index type) const {
  auto found = listeners_.find(type);
  return found == listeners_.end() ? 0 : found->second.size();
}

void EventBus::unsubscribe(std::type_index type, std::uint64_t id) {
  auto found = listeners_.find(type);
  if (found != listeners_.end()) found->second.erase(id);
}

void EventBus::deliverLater(std::type_index type, std::any event) {
  std::weak_ptr<EventBus*> weakBus = self_;
  // The event is moved into the posted closure, and every listener receives that same std::any.
  UiContext::current().post([weakBus, type, event = std::move(event)]() {
    auto bus = weakBus.lock();
    if (!bus) return;
    auto found = (*bus)->listeners_.find(type);
    if (found == (*bus)->listeners_.end()) return;
    // A listener may subscribe or unsubscribe others while being called:
    // deliver to those subscribed now that are still subscribed when reached.
    std::vector<std::uint64_t> ids;
    for (const auto& entry : found->second) ids.push_back(entry.first);
    for (auto id : ids) {
      auto listeners = (*bus)->listeners_.find(type);
      if (listeners == (*bus)->listeners_.end()) return;
      auto listener = listeners->second.find(id);
      if (listener == listeners->second.end()) continue;
      Erased call = listener->second;  // the listener may unsubscribe itself
      call(event);
    }
  });
}

}  // namespace orvex
