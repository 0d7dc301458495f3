// The catalogue's special answers: empty and rejected payloads, the values
// some operations complete with, the address-range rule, the cached area
// list and the ASN list.
#include <optional>

#include "catalogue_fixture.hpp"
#include "orvex/common/deployment_settings.hpp"
#include "orvex/http/net_error.hpp"

namespace orvex {
namespace {

TEST(LineQueryRange, EmptyEndDefaultsOnceTheOtherIsGiven) {
  struct Case {
    const char* start;
    const char* end;
    std::pair<std::string, std::string> sent;
  };
  const Case cases[] = {
      {"", "", {"", ""}},
      {"1.2.3.4", "", {"1.2.3.4", "255.255.255.255"}},
      {"", "9.9.9.9", {"0.0.0.0", "9.9.9.9"}},
      {"1.2.3.4", "9.9.9.9", {"1.2.3.4", "9.9.9.9"}},
  };
  // A fresh FilterModel per case keeps every other field at its default. The streamed start and
  // end values label which case failed.
  for (const auto& c : cases) {
    FilterModel filter;
    filter.startIp = c.start;
    filter.endIp = c.end;
    EXPECT_EQ(lineQueryRange(filter), c.sent) << c.start << " / " << c.end;
  }
}

// Both base URLs and the CA file are copied unchanged from the settings. The ASN path comes from
// the second argument, not from the settings. Only URLs and the CA file were changed here, so the
// 20000 ms timeouts and the limit of 5 redirects are what httpOptionsFrom produces for the default
// settings.
TEST(DeploymentEndpoints, BaseUrlsAndCaComeFromTheSettings) {
  DeploymentSettings settings = DeploymentSettings::defaults();
  settings.serviceApiUrl = "https://svc.example:1";
  settings.resourceApiUrl = "https://res.example:2";
  settings.extraCaFile = "/etc/extra-ca.pem";
  const auto endpoints = RepositoryEndpoints::fromSettings(settings, "/usr/share/asn.txt");
  EXPECT_EQ(endpoints.serviceBaseUrl, "https://svc.example:1");
  EXPECT_EQ(endpoints.resourceBaseUrl, "https://res.example:2");
  EXPECT_EQ(endpoints.asnFilePath, "/usr/share/asn.txt");
  const HttpOptions options = httpOptionsFrom(settings);
  EXPECT_EQ(options.extraCaFile, "/etc/extra-ca.pem");
  EXPECT_EQ(options.connectTimeout, std::chrono::milliseconds(20000));
  EXPECT_EQ(options.sendTimeout, std::chrono::milliseconds(20000));
  EXPECT_EQ(options.receiveTimeout, std::chrono::milliseconds(20000));
  EXPECT_EQ(options.maxRedirects, 5);
}

// parseAsn splits on "\n", drops a trailing "\r" and skips blank lines. The first comma field is
// the ASN and the last field is the name: "AS1,US,One" gives AS1/One and "AS3,Three" gives
// AS3/Three. A line with no comma ("AS2") uses the ASN as its name, and "," yields two empty
// strings. asnListToJson turns each entry into a one-key object. An unreadable file yields an
// empty list and sets the error text.
TEST(AsnTable, ParsesFirstAndLastField) {
  const std::vector<AsnEntry> expected = {{"AS1", "One"}, {"AS2", "AS2"}, {"AS3", "Three"}, {"", ""}};
  EXPECT_EQ(parseAsn("AS1,US,One\nAS2\r\n\nAS3,Three\n,\n"), expected);
  EXPECT_EQ(asnListToJson({{"AS1", "One"}}).dump(), R"([{"AS1":"One"}])");
  std::string error;
  EXPECT_TRUE(loadAsn("/nonexistent/orvex_asn.txt", &error).empty());
  EXPECT_FALSE(error.empty());
}

class CatalogueEdges : public Catalogue {
 protected:
  // Runs the operation, waits until one request has been recorded, then settles so callbacks have
  // run before the test checks anything. The ASSERT inside this void helper returns only from
  // call, so the test body continues after a failed wait.
  void call(const std::function<void()>& invoke) {
    invoke();
    ASSERT_TRUE(waitForRequests(1));
    settle();
  }
};

// With both data and ret_data null, success is still called, with an empty list. size therefore
// becomes 0 instead of staying unset.
TEST_F(CatalogueEdges, TodayListWithNullPayloadIsEmpty) {
  signIn();
  answer("/api/get_today_info", {{"code", 0}, {"ret_data", nullptr}, {"data", nullptr}});
  std::optional<std::size_t> size;
  call([&] { repository_->getTodayListRequest(0, [&](const auto& list) { size = list.size(); }); });
  EXPECT_EQ(size, 0u);
}

// path selects which operation the test invokes; payload is placed under data in an envelope with
// code 0.
struct RejectedCase {
  const char* name;
  const char* path;
  json payload;
};

class RejectedPayload : public CatalogueEdges, public ::testing::WithParamInterface<RejectedCase> {};

// One element without a required member makes the whole answer unusable.
TEST_P(RejectedPayload, SuccessIsNotCalled) {
  signIn();
  const auto& c = GetParam();
  answer(c.path, {{"code", 0}, {"data", c.payload}});
  bool called = false;
  // This is an optional of an optional. The outer one stays empty when the operation has no
  // completion callback or it never ran. An inner nullopt means completion ran with no value.
  std::optional<std::optional<std::string>> completed;
  // Only the branch that matches path runs. Operations that take a completion callback turn a
  // present value into a label, so that a value can be told apart from nothing.
  call([&] {
    const std::string path = c.path;
    if (path == "/api/get_today_info") repository_->getTodayListRequest(0, [&](const auto&) { called = true; });
    if (path == "/api/fetch_collect_ips") repository_->getCollectListRequest([&](const auto&) { called = true; });
    if (path == "/i/get_line_list") {
      repository_->getLineListRequest(FilterModel{}, [&](const auto&) { called = true; }, {}, false,
                                      [&](const auto& lines) { completed = lines ? std::optional<std::string>("lines") : std::nullopt; });
    }
    if (path == "/api/get_ip_balance") {
      repository_->getIpsNumberRequest([&](std::int64_t) { called = true; }, {}, false,
                                       [&](auto n) { completed = n ? std::optional<std::string>("number") : std::nullopt; });
    }
    if (path == "/api/login") repository_->login("a", "b", [&](const auto&) { called = true; }, {});
    if (path == "/i/get_area_list") repository_->getCountryListRequest([&] { called = true; });
    if (path == "/i/get_asn_list") repository_->getIspListRequest([&](const auto&) { called = true; });
    if (path == "/api/check_ip") repository_->checkIpRequest([&](const auto&) { called = true; });
  });
  EXPECT_FALSE(called);
  // Completion is checked only where the operation took a completion callback; there it must have
  // received nothing.
  if (completed.has_value()) EXPECT_EQ(*completed, std::nullopt);
  // An unusable payload shows no toast (sign-in still shows its indicator).
  for (const auto& event : feedback_->events) EXPECT_TRUE(event == "loading" || event == "dismiss") << event;
}

// A complete today element. Favourite and today cases build their rejected variants from it by
// dropping one key.
const json kGoodToday = {{"sn", "T1"},      {"server", "s"}, {"ip", "5.6.7.8"}, {"bind_time", "1"},
                         {"country", "US"}, {"state", "NY"}, {"city", "NYC"},   {"postal", "1"}};
const json kGoodLine = {{"ip", "1.2.3.4"}, {"country", "US"}, {"city", "NYC"}, {"sn", "L1"}, {"server", "s"},
                        {"state", "NY"}};

// The object is taken by value, so erasing a key leaves the shared constants unchanged for the
// other cases.
json without(json object, const char* key) {
  object.erase(key);
  return object;
}

// TodayElementWithoutSn and LineWithoutSn each pair a good element with a bad one, so one bad
// element discards the whole list. Other cases send the wrong type: an object where a list is
// expected, "42" as text for the balance number, or an array for the ISP map. The rest omit a
// member or the payload entirely.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedPayload,
    ::testing::Values(
        RejectedCase{"TodayElementWithoutSn", "/api/get_today_info",
                     json::array({kGoodToday, without(kGoodToday, "sn")})},
        RejectedCase{"TodayNotAList", "/api/get_today_info", json{{"sn", "x"}}},
        RejectedCase{"FavouriteWithoutPostal", "/api/fetch_collect_ips", json::array({without(kGoodToday, "postal")})},
        RejectedCase{"LineWithoutSn", "/i/get_line_list", json::array({kGoodLine, without(kGoodLine, "sn")})},
        RejectedCase{"LinesAbsent", "/i/get_line_list", nullptr},
        RejectedCase{"BalanceAsText", "/api/get_ip_balance", json{{"ip_num", "42"}}},
        RejectedCase{"BalanceMissing", "/api/get_ip_balance", json::object()},
        RejectedCase{"LoginWithBrokenAccount", "/api/login", json{{"info", {{"email", "a"}}}}},
        RejectedCase{"AreaListWithNamelessCountry", "/i/get_area_list", json::array({{{"code", "US"}}})},
        RejectedCase{"IspMapNotAnObject", "/i/get_asn_list", json::array()},
        RejectedCase{"CheckIpWithoutIp", "/api/check_ip", json{{"addr", "1.1.1.1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both requests are issued before the loop runs, so they are in flight together. done counts
// completions, and runUntil waits for both of them. 17 is the answered ip_num, and 1 is the size
// of the single-line list.
TEST_F(CatalogueEdges, BalanceAndLinesCompleteWithTheirValue) {
  signIn();
  answer("/api/get_ip_balance", {{"code", 0}, {"data", {{"ip_num", 17}}}});
  answer("/i/get_line_list", {{"code", 0}, {"data", json::array({kGoodLine})}});
  std::optional<std::int64_t> balance;
  std::optional<std::size_t> lines;
  int done = 0;
  repository_->getIpsNumberRequest({}, {}, false, [&](auto n) {
    balance = n;
    ++done;
  });
  repository_->getLineListRequest(FilterModel{}, {}, {}, false, [&](const auto& l) {
    if (l) lines = l->size();
    ++done;
  });
  ASSERT_TRUE(testing::runUntil([&] { return done == 2; }));
  EXPECT_EQ(balance, 17);
  EXPECT_EQ(lines, 1u);
}

// A separate repository with its own HttpRequest lets receiveTimeout be 200 ms while the scripted
// answer is delayed 3 s, so the request times out while receiving. Its endpoints leave the ASN
// path empty.
TEST_F(CatalogueEdges, TransportFailureCompletesWithNothingAndTimeOutIsReported) {
  signIn();
  testing::ScriptedAnswer late;
  late.body = R"({"code":0,"data":{"ip_num":1}})";
  late.delay = std::chrono::seconds(3);
  service_.answer("/api/get_ip_balance", late);
  HttpOptions quick;
  quick.receiveTimeout = std::chrono::milliseconds(200);
  auto http = std::make_shared<HttpRequest>(std::make_shared<testing::FixedRequestContext>(), quick);
  RequestRepository repository(std::make_shared<Request>(http, feedback_), *prefs_, crypto_,
                               RepositoryEndpoints{service_.baseUrl(), resource_.baseUrl(), ""});
  std::optional<int> failCode;
  bool completed = false;
  // value starts at 99, so the later check for nullopt shows that completion overwrote it.
  std::optional<std::int64_t> value = 99;
  ::testing::internal::CaptureStdout();
  // The failure log goes to stdout, which is captured here so the masked session parameter can be
  // checked. The fail callback is given the code, and completion runs once the request has given
  // up.
  repository.getIpsNumberRequest({}, [&](int code, const std::string&) { failCode = code; }, false, [&](auto n) {
    completed = true;
    value = n;
  });
  ASSERT_TRUE(testing::runUntil([&] { return completed; }));
  const std::string log = ::testing::internal::GetCapturedStdout();
  // The receive timeout reaches the caller as kConnectionTimedOut, and completion receives no
  // value.
  EXPECT_EQ(failCode, kConnectionTimedOut);
  EXPECT_EQ(value, std::nullopt);
  // The session identifier parameter is masked in the failure log.
  EXPECT_NE(log.find("{session-id: ***}"), std::string::npos) << log;
  EXPECT_EQ(log.find("sess-1"), std::string::npos);
}

// No signIn here, so there is no session or stored account. The credential parameters are still
// sent but are empty, and the form encoder writes empty fields as bare names. That makes the whole
// balance body just "session-id".
TEST_F(CatalogueEdges, WithoutSessionTheCredentialFieldsAreBare) {
  answer("/api/get_ip_balance", {{"code", 0}, {"data", {{"ip_num", 1}}}});
  answer("/i/get_line_list", {{"code", 0}, {"data", json::array()}});
  call([&] { repository_->getIpsNumberRequest({}); });
  call([&] { repository_->getLineListRequest(FilterModel{}, {}); });
  EXPECT_EQ(service_.lastRequestTo("/api/get_ip_balance")->body, "session-id");
  const auto lineQuery = resource_.lastRequestTo("/i/get_line_list");
  ASSERT_TRUE(lineQuery.has_value());
  // "user" is the scrambled empty name; everything else is bare.
  EXPECT_NE(lineQuery->body.find("&pwd&country&state&city&isp&postal&startip&endip&num=100"), std::string::npos)
      << lineQuery->body;
}

// A good area list is stored as its dump under "area_json". A later answer whose data is a string
// is rejected and leaves the stored text unchanged. The first check is an ASSERT because the
// second check depends on that stored value.
TEST_F(CatalogueEdges, AreaListIsStoredAndABadOneKeepsTheCache) {
  const json good = json::array({{{"code", "US"}, {"name", "United States"}, {"state_list", json::array()}}});
  answer("/i/get_area_list", {{"code", 0}, {"data", good}});
  call([&] { repository_->getCountryListRequest({}); });
  ASSERT_EQ(prefs_->getText("area_json"), good.dump());

  answer("/i/get_area_list", {{"code", 0}, {"data", "garbage"}});
  call([&] { repository_->getCountryListRequest({}); });
  EXPECT_EQ(prefs_->getText("area_json"), good.dump());
}

// envelope is sent as it is, so each case chooses its own code, message and payload.
struct NoValueCase {
  const char* name;
  const char* path;
  json envelope;
};

class AnswersMeaningNothing : public CatalogueEdges, public ::testing::WithParamInterface<NoValueCase> {};

// Each envelope here counts as "no value". Popup and update call success with nothing, logout
// calls its callback, fail is never called, and no toast or indicator is shown. seen gets "none"
// for that outcome and "fail N" if fail runs.
TEST_P(AnswersMeaningNothing, SuccessWithNothingAndNoToast) {
  const auto& c = GetParam();
  answer(c.path, c.envelope);
  std::vector<std::string> seen;
  auto fail = [&](int code, const std::string&) { seen.push_back("fail " + std::to_string(code)); };
  call([&] {
    const std::string path = c.path;
    if (path == "/api/advert") {
      repository_->popupRequest([&](const auto& p) { seen.push_back(p ? "popup" : "none"); }, fail);
    } else if (path == "/api/check_update") {
      repository_->checkUpdateRequest([&](const auto& u) { seen.push_back(u ? "update" : "none"); }, fail);
    } else if (path == "/api/logout") {
      repository_->logout([&] { seen.push_back("none"); });
    }
  });
  EXPECT_EQ(seen, std::vector<std::string>{"none"});
  EXPECT_TRUE(feedback_->events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswersMeaningNothing,
    ::testing::Values(NoValueCase{"PopupMinusOne", "/api/advert", {{"code", -1}, {"msg", "none"}}},
                      NoValueCase{"PopupEmptyPayload", "/api/advert", {{"code", 0}, {"data", ""}}},
                      NoValueCase{"UpdateCode2", "/api/check_update", {{"code", 2}, {"msg", "latest"}}},
                      NoValueCase{"UpdateCode3", "/api/check_update", {{"code", 3}, {"msg", "latest"}}},
                      NoValueCase{"UpdateCode1EmptyPayload", "/api/check_update", {{"code", 1}, {"msg", "x"}}},
                      NoValueCase{"LogoutCode1", "/api/logout", {{"code", 1}, {"msg", "bye"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the advert, code -1 from check_ip goes to fail. The recorded "-1" shows that the message
// reaching fail is empty, not the envelope's "blocked", and no toast is shown.
TEST_F(CatalogueEdges, CheckIpMinusOneCallsFailWithoutToast) {
  answer("/api/check_ip", {{"code", -1}, {"msg", "blocked"}});
  std::vector<std::string> fails;
  call([&] {
    repository_->checkIpRequest({}, [&](int code, const std::string& m) { fails.push_back(std::to_string(code) + m); });
  });
  EXPECT_EQ(fails, std::vector<std::string>{"-1"});
  EXPECT_TRUE(feedback_->events.empty());
}

}  // namespace
}  // namespace orvex
