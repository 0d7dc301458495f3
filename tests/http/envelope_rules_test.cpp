// The service's envelope rules, end to end: each case is answered by the
// scripted server and posted through Request, so both passes (callbacks and
// the completion value) and the toasts are observed together.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "http_test_support.hpp"
#include "orvex/http/request.hpp"
#include "scripted_server.hpp"

namespace orvex {
namespace {

using nlohmann::json;
using testing::RecordingFeedback;

// One row per scripted answer. withFail decides whether post() receives a fail callback, and each
// expectation is compared with EXPECT_EQ, where nothing means the call or value must not happen.
struct EnvelopeCase {
  const char* name;
  const char* path;
  unsigned status;
  const char* contentType;
  const char* body;
  bool withFail;
  // What must happen:
  int successCalls;                    // 0 or 1
  std::optional<json> successValue;    // the value given to success (nothing when empty)
  // The code and message given to fail; nothing when fail was not called or was not passed.
  std::optional<std::pair<int, std::string>> failCall;
  std::optional<std::string> toast;    // the error toast shown
  std::optional<json> completedWith;   // the value post() completes with
};

// The `data` value several bodies carry, expected when ret_data is null.
const json kList = json::array({1});

// Fields are in declaration order: name, path, status, content type, body, withFail, then the
// expectations. A toast is expected only in rows that pass a fail callback and expect it to be
// called with a non-empty message.
const EnvelopeCase kCases[] = {
    {"EmptyBodyIsSuccessWithNothing", "/api/config", 200, "application/json", "", true, 1, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
    {"RetDataPreferred", "/api/config", 200, "application/json", R"({"code":0,"ret_data":{"a":1},"data":[1]})", true,
     1, json{{"a", 1}}, std::nullopt, std::nullopt, json{{"a", 1}}},
    {"NullRetDataFallsBackToData", "/api/config", 200, "application/json", R"({"code":0,"ret_data":null,"data":[1]})",
     true, 1, kList, std::nullopt, std::nullopt, kList},
    {"EmptyObjectRetDataIsKept", "/api/config", 200, "application/json", R"({"code":0,"ret_data":{},"data":[1]})",
     true, 1, json::object(), std::nullopt, std::nullopt, json::object()},
    {"NoPayloadAtAllIsSuccessWithNothing", "/api/config", 200, "application/json", R"({"code":0})", true, 1,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"TextBodyIsDecoded", "/api/config", 200, "text/plain", R"({"code":0,"data":"x"})", true, 1, json("x"),
     std::nullopt, std::nullopt, json("x")},
    {"ErrorStatusWithEnvelopeIsAnAnswer", "/api/config", 500, "application/json", R"({"code":0,"data":7})", true, 1,
     json(7), std::nullopt, std::nullopt, json(7)},
    {"HtmlErrorPageIsDropped", "/api/config", 502, "text/html", "<html>bad gateway</html>", true, 0, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
    {"JsonArrayIsDropped", "/api/config", 200, "application/json", "[1,2]", true, 0, std::nullopt, std::nullopt,
     std::nullopt, std::nullopt},
    {"TextCodeIsDropped", "/api/config", 200, "application/json", R"({"code":"0","data":1})", true, 0, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
    {"FractionalCodeIsDropped", "/api/config", 200, "application/json", R"({"code":0.5,"data":1})", true, 0,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"MalformedJsonIsDropped", "/api/config", 200, "application/json", R"({"code":0,)", true, 0, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
    {"FailureWithoutMsgIsDropped", "/api/config", 200, "application/json", R"({"code":5})", true, 0, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
    {"FailureWithNonTextMsgIsDropped", "/api/config", 200, "application/json", R"({"code":5,"msg":3})", true, 0,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"FailureCallsFailAndToasts", "/api/config", 200, "application/json", R"({"code":5,"msg":"x"})", true, 0,
     std::nullopt, std::make_pair(5, std::string("x")), std::string("x"), std::nullopt},
    {"FailureWithoutFailShowsNothing", "/api/config", 200, "application/json", R"({"code":5,"msg":"x"})", false, 0,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"UpdateCode3IsNoUpdate", "/api/check_update", 200, "application/json", R"({"code":3,"msg":"latest"})", true, 1,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"UpdateCode2IsNoUpdate", "/api/check_update", 200, "application/json", R"({"code":2,"msg":"latest"})", true, 1,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    // The second pass has no success callback, so the update rule does not
    // apply there and code 1 falls through to the general failure rule.
    {"UpdateCode1GivesRetData", "/api/check_update", 200, "application/json",
     R"({"code":1,"msg":"new","ret_data":{"desc":"d"},"data":[1]})", true, 1, json{{"desc", "d"}}, std::nullopt,
     std::nullopt, std::nullopt},
    {"UpdateCode0IsGeneralSuccess", "/api/check_update", 200, "application/json", R"({"code":0,"data":{"v":1}})", true,
     1, json{{"v", 1}}, std::nullopt, std::nullopt, json{{"v", 1}}},
    {"UpdateOtherCodeIsFailure", "/api/check_update", 200, "application/json", R"({"code":4,"msg":"no"})", true, 0,
     std::nullopt, std::make_pair(4, std::string("no")), std::string("no"), std::nullopt},
    {"CheckIpMinusOneFailsQuietly", "/api/check_ip", 200, "application/json", R"({"code":-1,"msg":"m"})", true, 0,
     std::nullopt, std::make_pair(-1, std::string()), std::nullopt, std::nullopt},
    {"CheckIpMinusOneWithoutFail", "/api/check_ip", 200, "application/json", R"({"code":-1,"msg":"m"})", false, 0,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"AdvertMinusOneIsNoPromotion", "/api/advert", 200, "application/json", R"({"code":-1,"msg":"none"})", true, 1,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"LogoutCode1IsSuccess", "/api/logout", 200, "application/json", R"({"code":1,"msg":"bye"})", true, 1,
     std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"MinusOneElsewhereIsFailure", "/api/config", 200, "application/json", R"({"code":-1,"msg":"m"})", true, 0,
     std::nullopt, std::make_pair(-1, std::string("m")), std::string("m"), std::nullopt},
    {"Code1ElsewhereIsFailure", "/api/advert", 200, "application/json", R"({"code":1,"msg":"m"})", true, 0,
     std::nullopt, std::make_pair(1, std::string("m")), std::string("m"), std::nullopt},
    {"PathMustMatchExactly", "/api/logout/", 200, "application/json", R"({"code":1,"msg":"m"})", true, 0,
     std::nullopt, std::make_pair(1, std::string("m")), std::string("m"), std::nullopt},
};

// The fixture holds no state; each parameter drives one independent run.
class EnvelopeRules : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeRules, CallbacksToastsAndValue) {
  const EnvelopeCase& c = GetParam();
  // Each case gets its own server; when it failed to start, the case stops and prints
  // startError().
  testing::ScriptedServer server;
  ASSERT_TRUE(server.ok()) << server.startError();
  testing::ScriptedAnswer answer;
  answer.status = c.status;
  answer.contentType = c.contentType;
  answer.body = c.body;
  // The server answers exactly the path that is posted. Differences between rows such as
  // "/api/logout/" and "/api/logout" therefore come from Request's per-path rules, not from
  // routing.
  server.answer(c.path, answer);

  // RecordingFeedback collects the loading, dismiss and error events as strings in order, for the
  // comparison at the end.
  auto feedback = std::make_shared<RecordingFeedback>();
  auto http = std::make_shared<HttpRequest>(std::make_shared<testing::FixedRequestContext>(), HttpOptions{});
  Request request(http, feedback);

  int successCalls = 0;
  std::optional<json> successValue;
  std::optional<std::pair<int, std::string>> failCall;
  bool completed = false;
  std::optional<json> completedWith;
  Request::Fail fail;
  // When withFail is false, fail stays empty, which is how rows check behaviour with no fail
  // callback.
  if (c.withFail) fail = [&](int code, const std::string& message) { failCall = std::make_pair(code, message); };
  // The arguments are path, no parameters, base URL, success, fail, a loading flag and the
  // completion callback. isLoading is true, which is why every case expects the loading and
  // dismiss events.
  request.post(
      c.path, {}, server.baseUrl(),
      [&](const std::optional<json>& value) {
        ++successCalls;
        successValue = value;
      },
      fail, /*isLoading=*/true,
      [&](const std::optional<json>& value) {
        completed = true;
        completedWith = value;
      });
  // The completion callback is the only stop signal; if runUntil gives up before it fires, the
  // case fails here.
  ASSERT_TRUE(testing::runUntil([&] { return completed; }));

  EXPECT_EQ(successCalls, c.successCalls);
  EXPECT_EQ(successValue, c.successValue);
  EXPECT_EQ(failCall, c.failCall);
  EXPECT_EQ(completedWith, c.completedWith);
  // An expected toast is recorded after dismiss, as "error: " followed by the message.
  std::vector<std::string> expectedEvents = {"loading", "dismiss"};
  if (c.toast) expectedEvents.push_back("error: " + *c.toast);
  EXPECT_EQ(feedback->events, expectedEvents);
}

// The case name becomes the test name suffix, so every name in kCases must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvex
