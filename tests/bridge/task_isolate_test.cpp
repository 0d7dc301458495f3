// Background tasks: copied messages, UI-thread delivery, the worker gone
// afterwards, and failures that complete instead of hanging.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "http_test_support.hpp"
#include "orvex/bridge/task_isolate.hpp"

namespace orvex {
namespace {

using testing::runUntil;

// Uppercases a copy of each name: the loop variable is taken by value, so the caller's vector is
// untouched, and the cast to unsigned char keeps std::toupper defined for bytes above 127.
std::vector<std::string> upperNames(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (auto name : names) {
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.push_back(name);
  }
  return out;
}

// Runs on the worker: echoes the message it received and records the id of the thread it ran on,
// so the test can compare it with the caller's.
nlohmann::json workerThreadIsNotCaller(const nlohmann::json& message) {
  std::ostringstream id;
  id << std::this_thread::get_id();
  return {{"echo", message}, {"thread", id.str()}};
}

// Always throws, so the test sees whether a failing task still reaches its callback, with the
// exception text as the error.
int failing(const int&) { throw std::runtime_error("catalogue is broken"); }

TEST(TaskIsolate, ListResultArrivesEqualAndWorkerIsGone) {
  // Counted first, so the final check only requires that this task's own worker has gone, whatever
  // other tests left behind.
  const int workersBefore = TaskIsolate::liveWorkers();
  std::optional<IsolateResult<std::vector<std::string>>> result;
  std::thread::id deliveredOn;
  TaskIsolate::addIsolateTask(&upperNames, std::vector<std::string>{"comcast", "at&t"},
                              [&](IsolateResult<std::vector<std::string>> r) {
                                result = std::move(r);
                                deliveredOn = std::this_thread::get_id();
                              });
  // The callback must not run inside addIsolateTask; it arrives later from the loop that runUntil
  // drives.
  EXPECT_FALSE(result.has_value()) << "never delivered inside addIsolateTask";
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->ok()) << result->error;
  EXPECT_THAT(*result->value, ::testing::ElementsAre("COMCAST", "AT&T"));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_EQ(TaskIsolate::liveWorkers(), workersBefore);
}

TEST(TaskIsolate, CallbackRunsOnAnotherThreadWithACopyOfTheMessage) {
  nlohmann::json message = {{"isp", "Comcast"}};
  std::optional<IsolateResult<nlohmann::json>> result;
  TaskIsolate::addIsolateTask(&workerThreadIsNotCaller, message,
                              [&](IsolateResult<nlohmann::json> r) { result = std::move(r); });
  // Changed after sending: the echo below must still show "Comcast", which proves the worker got
  // its own copy.
  message["isp"] = "changed after sending";
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->ok());
  EXPECT_EQ((*result->value)["echo"]["isp"], "Comcast");
  std::ostringstream self;
  self << std::this_thread::get_id();
  EXPECT_NE((*result->value)["thread"], self.str());
}

TEST(TaskIsolate, FailingCallbackCompletesWithAnError) {
  const int workersBefore = TaskIsolate::liveWorkers();
  std::optional<IsolateResult<int>> result;
  TaskIsolate::addIsolateTask(&failing, 1, [&](IsolateResult<int> r) { result = std::move(r); });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->ok());
  EXPECT_THAT(result->error, ::testing::HasSubstr("catalogue is broken"));
  EXPECT_EQ(TaskIsolate::liveWorkers(), workersBefore);
}

TEST(TaskIsolate, SeveralTasksAllComplete) {
  int completed = 0;
  for (int i = 0; i < 8; ++i) {
    TaskIsolate::addIsolateTask(&upperNames, std::vector<std::string>{std::to_string(i)},
                                [&](IsolateResult<std::vector<std::string>> r) { completed += r.ok() ? 1 : 0; });
  }
  ASSERT_TRUE(runUntil([&] { return completed == 8; }));
  // Unlike the other tests, this one expects no live workers at all once every callback has run.
  EXPECT_EQ(TaskIsolate::liveWorkers(), 0);
}

}  // namespace
}  // namespace orvex
