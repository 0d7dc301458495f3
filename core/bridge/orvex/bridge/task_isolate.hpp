#pragma once
// Runs one free function on a background worker and hands its result back to
// the user-interface thread.
//
//   std::vector<std::string> matchIspNames(const nlohmann::json& catalogue);
//   orvex::TaskIsolate::addIsolateTask(&matchIspNames, catalogue,
//       [](orvex::IsolateResult<std::vector<std::string>> result) {
//         if (!result.ok()) { /* result.error says why */ return; }
//         use(*result.value);
//       });
//
// The worker shares no memory with the caller: the message is copied into
// it, the result is moved out of it, and the callback must be a plain
// function (no captures). The result arrives on the caller's thread-default
// main context, after addIsolateTask has returned; the worker is stopped
// (joined) before the completion runs. A callback that throws, or a worker
// that cannot be started, completes the task with an error instead of
// leaving it pending forever.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "orvex/bridge/ui_dispatch.hpp"

namespace orvex {

template <typename Result>
struct IsolateResult {
  std::optional<Result> value;
  std::string error;  // why there is no value

  bool ok() const { return value.has_value(); }
};

class TaskIsolate {
 public:
  template <typename Result>
  using Completion = std::function<void(IsolateResult<Result>)>;

  // Call on the user-interface thread.
  template <typename Result, typename Message>
  static void addIsolateTask(Result (*callback)(const Message&), std::type_identity_t<Message> message,
                             std::type_identity_t<Completion<Result>> completion);

  // Workers started and not yet stopped; for tests and diagnostics.
  static int liveWorkers() { return liveWorkers_.load(); }

 private:
  struct Worker {
    std::thread thread;
  };

  // Stops a worker that has replied: it has nothing left to do but return.
  static void closeIsolate(Worker& worker) {
    if (worker.thread.joinable()) worker.thread.join();
    liveWorkers_.fetch_sub(1);
  }

  static std::string describe(std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown failure";
    }
  }

  static inline std::atomic<int> liveWorkers_{0};
};

template <typename Result, typename Message>
void TaskIsolate::addIsolateTask(Result (*callback)(const Message&), std::type_identity_t<Message> message,
                                 std::type_identity_t<Completion<Result>> completion) {
  static_assert(std::is_copy_constructible_v<Message>, "messages are copied into the worker");
  static_assert(std::is_move_constructible_v<Result>, "results are moved out of the worker");

  UiContext ui = UiContext::current();
  auto worker = std::make_shared<Worker>();
  auto done = std::make_shared<Completion<Result>>(std::move(completion));

  auto deliver = [ui, worker, done](IsolateResult<Result> result) {
    // Runs on the worker; everything it touches on the UI side is reached
    // through the posted closure only.
    ui.post([worker, done, result = std::move(result)]() mutable {
      closeIsolate(*worker);
      if (*done) (*done)(std::move(result));
    });
  };

  liveWorkers_.fetch_add(1);
  try {
    worker->thread = std::thread([callback, message = Message(message), deliver]() {
      IsolateResult<Result> result;
      try {
        result.value.emplace(callback(message));
      } catch (...) {
        result.error = "background task failed: " + describe(std::current_exception());
      }
      deliver(std::move(result));
    });
  } catch (const std::system_error& e) {
    // No worker could be started: still complete, with the reason.
    IsolateResult<Result> result;
    result.error = std::string("background worker could not start: ") + e.what();
    deliver(std::move(result));
  }
}

}  // namespace orvex
