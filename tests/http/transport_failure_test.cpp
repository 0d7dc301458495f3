// Transport failures: how each kind is mapped to a code and message, what is
// logged, and what the caller sees with and without a failure callback.
#include <gtest/gtest.h>

#include <giomm/init.h>

#include <memory>
#include <optional>

#include "http_test_support.hpp"
#include "orvex/http/request.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "scripted_server.hpp"
#include "silent_listener.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Each enumerator names one way provokeAndPost sets up a failing post; kFailures pairs each one
// with the code and message key it must produce.
enum class Provoke { Refused, NoAnswer, TlsHandshakeHangs, ConnectHangs, LargeBodyNobodyReads, Cancelled,
                     TooManyRedirects, BadUrl };

// name becomes the start of the generated test name, and messageKey is passed through tr() before
// comparison, so the expected message is whatever the current locale shows for that key.
struct FailureCase {
  const char* name;
  Provoke provoke;
  int code;
  const char* messageKey;
};

// Four kinds expect 9999 with "Unknown exception", the three hangs expect 1004, and cancellation
// expects 1005; crossed with Bool this yields 16 test instances.
const FailureCase kFailures[] = {
    {"RefusedIsUnknown", Provoke::Refused, 9999, "Unknown exception"},
    {"NoAnswerIsReceiveTimeout", Provoke::NoAnswer, 1004, "Connection timed out!"},
    {"HangingTlsHandshakeIsConnectTimeout", Provoke::TlsHandshakeHangs, 1004, "Connection timed out!"},
    {"HangingTcpConnectIsConnectTimeout", Provoke::ConnectHangs, 1004, "Connection timed out!"},
    {"BlockedSendIsUnknown", Provoke::LargeBodyNobodyReads, 9999, "Unknown exception"},
    {"CancelledIsCancel", Provoke::Cancelled, 1005, "cancel the request"},
    {"RedirectLoopIsUnknown", Provoke::TooManyRedirects, 9999, "Unknown exception"},
    {"UnusableUrlIsUnknown", Provoke::BadUrl, 9999, "Unknown exception"},
};

// Collects everything one post leaves behind; failCall stays empty when no failure callback was
// passed, and completedWith holds the value given to the completion callback.
struct Outcome {
  int successCalls = 0;
  std::optional<std::pair<int, std::string>> failCall;
  bool completed = false;
  std::optional<json> completedWith;
  std::vector<std::string> events;
  std::string log;
  int64_t elapsedMs = 0;
};

class TransportFailures : public ::testing::TestWithParam<std::tuple<FailureCase, bool>> {
 protected:
  // Runs once before any instance, since provokeAndPost creates a Gio::Cancellable.
  static void SetUpTestSuite() { Gio::init(); }

  // Sets up the failing target for one kind, posts with 300 ms deadlines, and pumps the main loop
  // until the completion callback fires or 10 s pass, capturing stdout for the whole call.
  Outcome provokeAndPost(Provoke provoke, bool withFail) {
    testing::ScriptedServer server;
    // The flag is true only for ConnectHangs, which otherwise uses the same http URL as NoAnswer,
    // so this argument alone tells those two setups apart.
    testing::SilentListener silent(provoke == Provoke::ConnectHangs);
    std::string baseUrl;
    // The password value is checked later to be absent from the captured log.
    FormParams params{{"username", "u@example.com"}, {"password", "secret"}};
    auto cancellable = Gio::Cancellable::create();
    HttpOptions options;
    // Short deadlines keep each time-out case far below the 15 s bound asserted at the end of the
    // test.
    options.connectTimeout = 300ms;
    options.sendTimeout = 300ms;
    options.receiveTimeout = 300ms;
    switch (provoke) {
      case Provoke::Refused:
        baseUrl = "http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort());
        break;
      case Provoke::NoAnswer:
      case Provoke::ConnectHangs:
        baseUrl = silent.url("http");
        break;
      case Provoke::TlsHandshakeHangs:
        baseUrl = silent.url("https");
        break;
      case Provoke::LargeBodyNobodyReads:
        // The body is added through FormParams, so it is the request send that has to block.
        baseUrl = silent.url("http");
        // More than the client's socket buffer (at most 4 MB) and the
        // listener's small receive window can take.
        params.add("content", std::string(8 * 1024 * 1024, 'a'));
        break;
      // The server would answer only after 5 s, but the one-shot GLib timeout cancels after 100
      // ms, so cancellation wins; the unary + turns the captureless lambda into the plain function
      // pointer g_timeout_add needs.
      case Provoke::Cancelled: {
        testing::ScriptedAnswer slow;
        slow.body = R"({"code":0,"data":1})";
        slow.delay = 5s;
        server.answer("/api/config", slow);
        baseUrl = server.baseUrl();
        g_timeout_add(100, +[](gpointer c) -> gboolean {
          static_cast<Gio::Cancellable*>(c)->cancel();
          return G_SOURCE_REMOVE;
        }, cancellable.get());
        break;
      }
      // A 302 that points back to the same path loops without end, so only the client's redirect
      // limit ends the request.
      case Provoke::TooManyRedirects: {
        testing::ScriptedAnswer loop;
        loop.status = 302;
        loop.location = "/api/config";
        loop.contentType = "text/plain";
        server.answer("/api/config", loop);
        baseUrl = server.baseUrl();
        break;
      }
      case Provoke::BadUrl:
        // A scheme the HTTP client does not serve, so the post fails before any network traffic.
        baseUrl = "ftp://127.0.0.1";
        break;
    }
    // Guards against blaming the client when the fixture itself failed to start.
    EXPECT_TRUE(server.ok() && silent.ok());

    auto feedback = std::make_shared<testing::RecordingFeedback>();
    auto http = std::make_shared<HttpRequest>(std::make_shared<testing::FixedRequestContext>(), options);
    Request request(http, feedback);
    Outcome outcome;
    Request::Fail fail;
    // Without withFail, fail stays default-constructed, which exercises the path where only the
    // log and feedback report the error.
    if (withFail) fail = [&](int code, const std::string& message) { outcome.failCall = std::make_pair(code, message); };
    ::testing::internal::CaptureStdout();
    // Monotonic time is in microseconds; dividing by 1000 at the end gives milliseconds.
    const gint64 start = g_get_monotonic_time();
    request.post("/api/config", params, baseUrl, [&](const std::optional<json>&) { ++outcome.successCalls; }, fail,
                 /*isLoading=*/true,
                 [&](const std::optional<json>& value) {
                   outcome.completed = true;
                   outcome.completedWith = value;
                 },
                 cancellable);
    testing::runUntil([&] { return outcome.completed; }, 10s);
    outcome.elapsedMs = (g_get_monotonic_time() - start) / 1000;
    outcome.log = ::testing::internal::GetCapturedStdout();
    outcome.events = feedback->events;
    // Six requests means the client followed five redirects and gave up on the sixth answer.
    if (provoke == Provoke::TooManyRedirects) {
      // The first request and five followed redirects reach the server.
      EXPECT_EQ(server.requestCount(), 6u);
    }
    return outcome;
  }
};

// Checks one kind with or without a failure callback: completion always runs with nullopt, success
// never runs, and feedback shows loading then dismiss, plus an error event only when fail was
// given.
TEST_P(TransportFailures, MappedLoggedAndReported) {
  const auto& [c, withFail] = GetParam();
  const Outcome outcome = provokeAndPost(c.provoke, withFail);
  ASSERT_TRUE(outcome.completed);
  EXPECT_EQ(outcome.completedWith, std::nullopt);
  EXPECT_EQ(outcome.successCalls, 0);
  const std::string message = tr(c.messageKey);
  std::vector<std::string> expectedEvents = {"loading", "dismiss"};
  if (withFail) {
    ASSERT_TRUE(outcome.failCall.has_value());
    EXPECT_EQ(*outcome.failCall, std::make_pair(c.code, message));
    expectedEvents.push_back("error: " + message);
  } else {
    EXPECT_FALSE(outcome.failCall.has_value());
  }
  EXPECT_EQ(outcome.events, expectedEvents);
  // The failure block is written whether or not a callback was given, with
  // the password masked.
  EXPECT_NE(outcome.log.find("----------------code---" + std::to_string(c.code) + "\n"), std::string::npos)
      << outcome.log.substr(0, 2000);
  EXPECT_NE(outcome.log.find("username: u@example.com, password: ***"), std::string::npos);
  EXPECT_EQ(outcome.log.find("secret"), std::string::npos);
  // Time-outs end at the injected deadline, not at the product's 20 s.
  EXPECT_LT(outcome.elapsedMs, 15000);
}

// Names join the row name and the callback flag, e.g. "CancelledIsCancel_WithFail".
INSTANTIATE_TEST_SUITE_P(Kinds, TransportFailures,
                         ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_WithFail" : "_WithoutFail");
                         });

}  // namespace
}  // namespace orvex
