// What goes over the wire: common headers, form bodies, redirects, and the
// order in which concurrent answers are delivered.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "http_test_support.hpp"
#include "orvex/http/request.hpp"
#include "scripted_server.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::HeaderPairs;

// These are the headers built from the request context. Filtering the recorded headers by this set
// keeps headers the library adds, such as Content-Type, out of the order comparison.
const std::set<std::string> kCommonHeaderNames = {"session-id", "platform", "language", "lang",
                                                  "channel", "uid", "username", "union-id",
                                                  "version", "oem", "timestamp"};

class Wire : public ::testing::Test {
 protected:
  // ok() is false when the scripted server could not start, and startError explains why.
  void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.startError(); }

  // Posts and waits; returns the recorded request.
  testing::RecordedRequest postAndRecord(const FormParams& params, const std::string& path = "/api/config") {
    // The answer must be scripted before posting. A new Request per call takes its header values
    // from context_ as they stand at that moment.
    server_.answerEnvelope(path, {{"code", 0}, {"data", 1}});
    Request request(std::make_shared<HttpRequest>(context_, HttpOptions{}), feedback_);
    bool completed = false;
    // Success is ignored, and the test waits on completion instead.
    request.post(path, params, server_.baseUrl(), [](const std::optional<json>&) {}, {}, false,
                 [&](const std::optional<json>&) { completed = true; });
    EXPECT_TRUE(testing::runUntil([&] { return completed; }));
    auto recorded = server_.lastRequestTo(path);
    EXPECT_TRUE(recorded.has_value());
    // value_or gives an empty RecordedRequest when nothing was recorded, so the checks that follow
    // find no headers instead of failing on an empty optional.
    return recorded.value_or(testing::RecordedRequest{});
  }

  testing::ScriptedServer server_;
  std::shared_ptr<testing::FixedRequestContext> context_ = std::make_shared<testing::FixedRequestContext>();
  std::shared_ptr<testing::RecordingFeedback> feedback_ = std::make_shared<testing::RecordingFeedback>();
};

struct HeaderCase {
  const char* name;
  const char* sessionId;
  const char* userName;
  const char* languageCode;
  HeaderPairs expected;  // without the timestamp, which is checked apart
};

// An empty session or username drops session-id, uid and username instead of sending them empty.
// "language" becomes "zh_hk" for "zh" and "en" for every other code in this table, including
// empty. "lang" carries the code itself, or "en" when the code is empty.
const HeaderCase kHeaderCases[] = {
    {"NoSessionNoLanguage", "", "", "",
     {{"platform", "mac"}, {"language", "en"}, {"lang", "en"}, {"channel", "normal"}, {"union-id", "machine-1"},
      {"version", "122"}, {"oem", "vuvudozezi"}}},
    {"SessionEnglish", "sess-9", "u@example.com", "en",
     {{"session-id", "sess-9"}, {"platform", "mac"}, {"language", "en"}, {"lang", "en"}, {"channel", "normal"},
      {"uid", "u@example.com"}, {"username", "u@example.com"}, {"union-id", "machine-1"}, {"version", "122"},
      {"oem", "vuvudozezi"}}},
    {"SessionChinese", "sess-9", "u@example.com", "zh",
     {{"session-id", "sess-9"}, {"platform", "mac"}, {"language", "zh_hk"}, {"lang", "zh"}, {"channel", "normal"},
      {"uid", "u@example.com"}, {"username", "u@example.com"}, {"union-id", "machine-1"}, {"version", "122"},
      {"oem", "vuvudozezi"}}},
    {"NoSessionVietnamese", "", "", "vi",
     {{"platform", "mac"}, {"language", "en"}, {"lang", "vi"}, {"channel", "normal"}, {"union-id", "machine-1"},
      {"version", "122"}, {"oem", "vuvudozezi"}}},
    {"NoSessionIndonesian", "", "", "id",
     {{"platform", "mac"}, {"language", "en"}, {"lang", "id"}, {"channel", "normal"}, {"union-id", "machine-1"},
      {"version", "122"}, {"oem", "vuvudozezi"}}},
};

class CommonHeaders : public Wire, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CommonHeaders, SentInOrderWithoutEmptyOnes) {
  const HeaderCase& c = GetParam();
  // The fields are, in order: session id, user name (sent as uid and username), language code,
  // union-id, version and timestamp.
  context_->values = {c.sessionId, c.userName, c.languageCode, "machine-1", "122", 1700000000};
  const auto recorded = postAndRecord({});
  HeaderPairs common;
  for (const auto& header : recorded.headers) {
    if (kCommonHeaderNames.count(header.first) != 0) common.push_back(header);
  }
  ASSERT_FALSE(common.empty());
  // The timestamp is the last common header. It is checked and removed so the remaining headers
  // can be compared with the case's expected list.
  EXPECT_EQ(common.back(), std::make_pair(std::string("timestamp"), std::string("1700000000")));
  common.pop_back();
  EXPECT_EQ(common, c.expected);
  EXPECT_EQ(recorded.header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
  EXPECT_EQ(recorded.method, "POST");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommonHeaders, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Headers are rebuilt for each request. The first post has no session-id, and the second picks up
// the new session, timestamp and language.
TEST_F(Wire, HeadersAreComputedAfreshForEachRequest) {
  context_->values = {"", "", "", "m", "122", 1};
  EXPECT_EQ(postAndRecord({}).header("session-id"), std::nullopt);
  context_->values = {"s2", "u2", "zh", "m", "122", 2};
  const auto second = postAndRecord({});
  EXPECT_EQ(second.header("session-id"), "s2");
  EXPECT_EQ(second.header("timestamp"), "2");
  EXPECT_EQ(second.header("language"), "zh_hk");
}

// A value containing CR LF is dropped entirely, so neither uid nor the would-be X-Injected header
// appears. Other headers such as platform are still sent.
TEST_F(Wire, HeaderValueWithLineBreakIsNotSent) {
  context_->values = {"", "evil\r\nX-Injected: 1", "", "m", "122", 1};
  const auto recorded = postAndRecord({});
  EXPECT_EQ(recorded.header("uid"), std::nullopt);
  EXPECT_EQ(recorded.header("X-Injected"), std::nullopt);
  EXPECT_EQ(recorded.header("platform"), "mac");
}

TEST_F(Wire, FormBodyKeepsParameterOrderAndEscapes) {
  FormParams params;
  // add chains, and integers are sent as decimal text. In the body, space becomes %20, + becomes
  // %2B, & becomes %26, = becomes %3D, / becomes %2F, ü becomes its UTF-8 bytes %C3%BC and %
  // becomes %25. The empty pwd is sent as a bare name.
  params.add("user", "a b+c&d=e/ü").add("pwd", "").add("num", 100).add("type", 0).add("remark", "50%");
  const auto recorded = postAndRecord(params);
  EXPECT_EQ(recorded.body, "user=a%20b%2Bc%26d%3De%2F%C3%BC&pwd&num=100&type=0&remark=50%25");
  const HeaderPairs expected = {{"user", "a b+c&d=e/ü"}, {"pwd", ""}, {"num", "100"}, {"type", "0"}, {"remark", "50%"}};
  EXPECT_EQ(recorded.form(), expected);
}

TEST_F(Wire, UpToFiveRedirectsAreFollowed) {
  // Five 302 answers chain /hop1 through /hop5 to /final. That makes six requests in total, which
  // is within the redirect limit.
  for (int i = 1; i <= 5; ++i) {
    testing::ScriptedAnswer hop;
    hop.status = 302;
    hop.contentType = "text/plain";
    hop.location = i < 5 ? "/hop" + std::to_string(i + 1) : "/final";
    server_.answer("/hop" + std::to_string(i), hop);
  }
  server_.answerEnvelope("/final", {{"code", 0}, {"data", "arrived"}});
  Request request(std::make_shared<HttpRequest>(context_, HttpOptions{}), feedback_);
  std::optional<json> value;
  bool completed = false;
  request.post("/hop1", {{"k", "v"}}, server_.baseUrl(), [&](const std::optional<json>& v) { value = v; }, {}, false,
               [&](const std::optional<json>&) { completed = true; });
  ASSERT_TRUE(testing::runUntil([&] { return completed; }));
  EXPECT_EQ(value, json("arrived"));
  EXPECT_EQ(server_.requestCount(), 6u);
  // The library follows a redirected POST as a GET without the form body,
  // so credentials are not carried to the new location.
  const auto final = server_.lastRequestTo("/final");
  ASSERT_TRUE(final.has_value());
  EXPECT_EQ(final->method, "GET");
  EXPECT_EQ(final->body, "");
}

// A 307 is not followed. Only one request is made, and the 307 answer's own body is parsed as an
// ordinary envelope.
TEST_F(Wire, TemporaryRedirectOfAPostIsHandedToTheEnvelopeRules) {
  testing::ScriptedAnswer moved;
  moved.status = 307;
  moved.location = "/elsewhere";
  moved.body = R"({"code":0,"data":"from the redirect answer"})";
  server_.answer("/api/config", moved);
  Request request(std::make_shared<HttpRequest>(context_, HttpOptions{}), feedback_);
  std::optional<json> value;
  bool completed = false;
  request.post("/api/config", {{"k", "v"}}, server_.baseUrl(), [&](const std::optional<json>& v) { value = v; }, {},
               false, [&](const std::optional<json>&) { completed = true; });
  ASSERT_TRUE(testing::runUntil([&] { return completed; }));
  EXPECT_EQ(value, json("from the redirect answer"));
  EXPECT_EQ(server_.requestCount(), 1u);
}

// Both posts ask for the indicator, and the slow answer is held back 400 ms. The fast answer
// therefore finishes first, even though it was sent second.
TEST_F(Wire, ConcurrentAnswersArriveInArrivalOrderWithTheirOwnIndicator) {
  testing::ScriptedAnswer slow;
  slow.body = R"({"code":0,"data":"slow"})";
  slow.delay = 400ms;
  server_.answer("/slow", slow);
  server_.answerEnvelope("/fast", {{"code", 0}, {"data", "fast"}});
  Request request(std::make_shared<HttpRequest>(context_, HttpOptions{}), feedback_);
  std::vector<std::string>& events = feedback_->events;
  int completed = 0;
  auto record = [&](const std::optional<json>& v) { events.push_back("success " + v.value_or(json()).get<std::string>()); };
  request.post("/slow", {}, server_.baseUrl(), record, {}, true, [&](const std::optional<json>&) { ++completed; });
  request.post("/fast", {}, server_.baseUrl(), record, {}, true, [&](const std::optional<json>&) { ++completed; });
  ASSERT_TRUE(testing::runUntil([&] { return completed == 2; }));
  // Each request dismisses the shared indicator before its own handling.
  const std::vector<std::string> expected = {"loading", "loading", "dismiss", "success fast", "dismiss", "success slow"};
  EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace orvex
