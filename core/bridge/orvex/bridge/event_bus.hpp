#pragma once
// The process-wide event bus: listeners subscribe by event type and receive
// events asynchronously, from the main loop, after the code that fired the
// event has finished.
//
//   auto subscription = orvex::EventBus::shared().on<orvex::ApiHistoryListEvent>(
//       [this](const orvex::ApiHistoryListEvent&) { reloadApiHistory(); });
//   orvex::EventBus::shared().fire(orvex::ApiHistoryListEvent{});
//
// A subscription ends when its handle is destroyed (or reset()); an event
// already queued is not delivered to a listener that unsubscribed before the
// delivery ran. Use from the user-interface thread.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

#include "orvex/bridge/ui_dispatch.hpp"

namespace orvex {

class EventBus {
 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&&) noexcept = default;
    ~Subscription() { reset(); }
    void reset();
    bool active() const { return !bus_.expired(); }

   private:
    friend class EventBus;
    Subscription(std::weak_ptr<EventBus*> bus, std::type_index type, std::uint64_t id)
        : bus_(std::move(bus)), type_(type), id_(id) {}
    std::weak_ptr<EventBus*> bus_;
    std::type_index type_ = typeid(void);
    std::uint64_t id_ = 0;
  };

  EventBus();
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  // The one bus of the process.
  static EventBus& shared();

  template <typename Event>
  [[nodiscard]] Subscription on(std::function<void(const Event&)> listener) {
    const std::uint64_t id = nextId_++;
    listeners_[std::type_index(typeid(Event))][id] = [listener = std::move(listener)](const std::any& event) {
      listener(std::any_cast<const Event&>(event));
    };
    return Subscription(self_, std::type_index(typeid(Event)), id);
  }

  // Queues delivery to every listener of Event on the current main context.
  template <typename Event>
  void fire(Event event) {
    deliverLater(std::type_index(typeid(Event)), std::any(std::move(event)));
  }

  // Listeners of one event type, for tests.
  std::size_t listenerCount(std::type_index type) const;

 private:
  using Erased = std::function<void(const std::any&)>;

  void deliverLater(std::type_index type, std::any event);
  void unsubscribe(std::type_index type, std::uint64_t id);

  std::map<std::type_index, std::map<std::uint64_t, Erased>> listeners_;
  std::uint64_t nextId_ = 1;
  // Subscriptions and queued deliveries hold a weak reference, so a bus that
  // is gone (a test's own bus) is never touched.
  std::shared_ptr<EventBus*> self_;
};

}  // namespace orvex
