// The event bus delivers by type, later, from the main loop.
#include <gtest/gtest.h>

#include "http_test_support.hpp"
#include "orvex/bridge/api_history_list_event.hpp"
#include "orvex/bridge/event_bus.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using testing::runFor;
using testing::runUntil;

// A second event type, to show that delivery goes by type.
struct OtherEvent {
  int value = 0;
};

// fire only queues: "after fire" is pushed first, then the main loop delivers the events in firing
// order, each to its own type's listener.
TEST(EventBus, DeliversAfterTheFiringCodeAndOnlyToItsType) {
  EventBus bus;
  std::vector<std::string> seen;
  auto history = bus.on<ApiHistoryListEvent>([&](const ApiHistoryListEvent&) { seen.push_back("history"); });
  auto other = bus.on<OtherEvent>([&](const OtherEvent& e) { seen.push_back("other " + std::to_string(e.value)); });
  bus.fire(ApiHistoryListEvent{});
  seen.push_back("after fire");
  bus.fire(OtherEvent{7});
  ASSERT_TRUE(runUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"after fire", "history", "other 7"}));
}

// Resetting the subscription before the loop runs drops the queued delivery and removes the
// listener.
TEST(EventBus, EndedSubscriptionsGetNothingEvenIfAlreadyQueued) {
  EventBus bus;
  int calls = 0;
  auto subscription = bus.on<ApiHistoryListEvent>([&](const ApiHistoryListEvent&) { ++calls; });
  bus.fire(ApiHistoryListEvent{});
  subscription.reset();
  runFor(50ms);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bus.listenerCount(typeid(ApiHistoryListEvent)), 0u);
}

// Two listeners and two fires must give each listener two calls.
TEST(EventBus, EveryListenerOfTheTypeReceivesEachEvent) {
  EventBus bus;
  int first = 0, second = 0;
  auto a = bus.on<ApiHistoryListEvent>([&](const ApiHistoryListEvent&) { ++first; });
  auto b = bus.on<ApiHistoryListEvent>([&](const ApiHistoryListEvent&) { ++second; });
  bus.fire(ApiHistoryListEvent{});
  bus.fire(ApiHistoryListEvent{});
  ASSERT_TRUE(runUntil([&] { return first == 2 && second == 2; }));
}

}  // namespace
}  // namespace orvex
