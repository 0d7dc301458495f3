// The endpoint catalogue: for every operation the request it sends (base,
// path, parameters in order, loading indicator), what a failure shows, and
// how the payload reaches the success callback.
#include <functional>
#include <optional>

#include "catalogue_fixture.hpp"

namespace orvex {
namespace {

using Invoke = std::function<void(RequestRepository&, Seen&)>;

// Gives "login", then the session id or "-", then the account username or "-" when info is absent.
// Register's payload has no info, so it yields "login s8 -".
std::string describe(const LoginModel& m) {
  return "login " + m.sessionId.value_or("-") + " " + (m.info ? m.info->username : "-");
}
// Gives "list" followed by each record's sn. An empty list is just "list", which is how
// ApiHistory's null payload shows up.
template <typename Record>
std::string describeList(const std::vector<Record>& list) {
  std::string out = "list";
  for (const auto& r : list) out += " " + r.sn;
  return out;
}
// Captures seen by reference, so the Seen must outlive the request. Each failure is recorded as
// "code message".
Request::Fail recordFail(Seen& seen) {
  return [&seen](int code, const std::string& message) { seen.fails.push_back(std::to_string(code) + " " + message); };
}

// One row per operation. base names the scripted server that should get the request; the other
// server must record none. failure decides how a code-7 envelope must surface. invoke calls the
// operation and records into Seen.
struct CatalogueCase {
  const char* name;
  const char* path;
  Base base;
  HeaderPairs params;  // expected form fields, in order
  bool loading;        // the call as invoked shows the loading indicator
  FailureColumn failure;
  nlohmann::ordered_json payload;  // answered with code 0, keys in the order given
  std::vector<std::string> results;  // what success received
  Invoke invoke;
};

const json kLine = {{"ip", "1.2.3.4"}, {"country", "US"}, {"city", "NYC"}, {"sn", "L1"},
                    {"server", "s1"},   {"state", "NY"}};
const json kToday = {{"sn", "T1"},      {"server", "s"},  {"ip", "5.6.7.8"}, {"bind_time", 1700000000},
                     {"country", "US"}, {"state", "NY"},  {"city", "NYC"},   {"postal", "10001"}};

// The payloads show how each operation converts data. AddFavourite hands the raw JSON through,
// RemoveFavourite turns null into nothing, and FavouriteRemark dumps a bare 1 as "1". ApiHistory
// passes false for loading, so it shows no indicator, while TodayList passes true.
const CatalogueCase kCases[] = {
    {"Login", "/api/login", Base::Service, {{"username", "a@b.c"}, {"password", "pw"}}, true, FailureColumn::Caller,
     {{"session_id", "s9"}, {"info", {{"email", "a@b.c"}, {"username", "a"}, {"pwd", "x"}, {"ip_nums", 1}}}},
     {"login s9 a"},
     [](RequestRepository& r, Seen& s) {
       r.login("a@b.c", "pw", [&s](const LoginModel& m) { s.results.push_back(describe(m)); }, recordFail(s));
     }},
    {"Register", "/api/register", Base::Service, {{"email", "a@b.c"}, {"password", "pw"}}, true,
     FailureColumn::ToastOnly, {{"session_id", "s8"}}, {"login s8 -"},
     [](RequestRepository& r, Seen& s) {
       r.userRegister("a@b.c", "pw", [&s](const LoginModel& m) { s.results.push_back(describe(m)); });
     }},
    {"Logout", "/api/logout", Base::Service, {}, false, FailureColumn::ToastOnly, nullptr, {"done"},
     [](RequestRepository& r, Seen& s) { r.logout([&s] { s.results.push_back("done"); }); }},
    {"IpBalance", "/api/get_ip_balance", Base::Service, {{"session-id", "sess-1"}}, true, FailureColumn::Caller,
     {{"ip_num", 42}}, {"42"},
     [](RequestRepository& r, Seen& s) {
       // Success receives the plain integer. The completion callback receives an optional, which
       // is recorded separately in seen.completions.
       r.getIpsNumberRequest([&s](std::int64_t n) { s.results.push_back(std::to_string(n)); }, recordFail(s), true,
                             [&s](std::optional<std::int64_t> n) {
                               s.completions.push_back(n ? std::to_string(*n) : "nothing");
                             });
     }},
    {"TodayList", "/api/get_today_info", Base::Service, {{"username", kScrambled}, {"type", "0"}}, true,
     FailureColumn::Caller, json::array({kToday}), {"list T1"},
     [](RequestRepository& r, Seen& s) {
       r.getTodayListRequest(
           0, [&s](const std::vector<TodayListModel>& l) { s.results.push_back(describeList(l)); }, recordFail(s),
           true);
     }},
    {"ApiHistory", "/api/get_today_info", Base::Service, {{"username", kScrambled}, {"type", "1"}}, false,
     FailureColumn::Caller, nullptr, {"list"},
     [](RequestRepository& r, Seen& s) {
       r.getTodayListRequest(
           1, [&s](const std::vector<TodayListModel>& l) { s.results.push_back(describeList(l)); }, recordFail(s),
           false);
     }},
    {"Favourites", "/api/fetch_collect_ips", Base::Service, {{"username", kScrambled}}, true, FailureColumn::Caller,
     json::array({kToday}), {"list T1"},
     [](RequestRepository& r, Seen& s) {
       r.getCollectListRequest(
           [&s](const std::vector<FavoriteListModel>& l) { s.results.push_back(describeList(l)); }, recordFail(s),
           true);
     }},
    {"AddFavourite", "/api/add_collect_ip", Base::Service, {{"ip", "1.2.3.4"}, {"sn", "L1"}}, false,
     FailureColumn::ToastOnly, {{"ok", 1}}, {R"({"ok":1})"},
     [](RequestRepository& r, Seen& s) {
       r.addCollectRequest("1.2.3.4", "L1", [&s](const auto& v) { s.results.push_back(v ? v->dump() : "nothing"); });
     }},
    {"RemoveFavourite", "/api/del_collect_ip", Base::Service, {{"ip", "1.2.3.4"}, {"sn", "L1"}}, false,
     FailureColumn::ToastOnly, nullptr, {"nothing"},
     [](RequestRepository& r, Seen& s) {
       r.delCollectRequest("1.2.3.4", "L1", [&s](const auto& v) { s.results.push_back(v ? v->dump() : "nothing"); });
     }},
    {"FavouriteRemark", "/api/update_collect_ip", Base::Service, {{"ip", "1.2.3.4"}, {"remark", "my note"}, {"sn", "L1"}},
     false, FailureColumn::Silent, 1, {"1"},
     [](RequestRepository& r, Seen& s) {
       r.addCollectRemarkRequest("1.2.3.4", "my note", "L1",
                                 [&s](const auto& v) { s.results.push_back(v ? v->dump() : "nothing"); });
     }},
    {"CheckIp", "/api/check_ip", Base::Service, {}, true, FailureColumn::Caller, {{"ip", "9.9.9.9"}}, {"9.9.9.9"},
     [](RequestRepository& r, Seen& s) {
       r.checkIpRequest([&s](const std::string& ip) { s.results.push_back(ip); }, recordFail(s), true);
     }},
    {"Feedback", "/api/feedback", Base::Service, {{"name", "Al"}, {"content", "hi there"}, {"email", "a@b.c"}}, false,
     FailureColumn::ToastOnly, nullptr, {"done"},
     [](RequestRepository& r, Seen& s) {
       r.feedbackRequest("Al", "hi there", "a@b.c", [&s] { s.results.push_back("done"); });
     }},
    {"CheckUpdate", "/api/check_update", Base::Service, {{"version", "122"}}, false, FailureColumn::Caller,
     {{"desc", "notes"}, {"down_url", "https://dl"}, {"force_update", "1"}}, {"update notes"},
     [](RequestRepository& r, Seen& s) {
       r.checkUpdateRequest(
           [&s](const std::optional<UpdateModel>& u) {
             s.results.push_back(u ? "update " + u->desc.value_or("-") : "no update");
           },
           recordFail(s));
     }},
    {"Popup", "/api/advert", Base::Service, {{"pos", "1"}}, false, FailureColumn::Caller,
     {{"img", "https://img"}, {"jump_url", "https://go"}}, {"popup https://img"},
     [](RequestRepository& r, Seen& s) {
       r.popupRequest(
           [&s](const std::optional<PopupModel>& p) {
             s.results.push_back(p ? "popup " + p->img.value_or("-") : "no popup");
           },
           recordFail(s));
     }},
    {"Config", "/api/config", Base::Service, {}, false, FailureColumn::Caller, {{"flush_today", 60}, {"email", "x@y"}},
     {"config 60"},
     [](RequestRepository& r, Seen& s) {
       r.configRequest(
           [&s](const ConfigModel& c) { s.results.push_back("config " + std::to_string(c.flushToday.value_or(-1))); },
           recordFail(s));
     }},
    {"PartnerInfo", "/api/get_partner_info", Base::Service, {}, false, FailureColumn::ToastOnly, {{"any", 1}},
     {"done"}, [](RequestRepository& r, Seen& s) { r.partnerInfoRequest([&s] { s.results.push_back("done"); }); }},
    {"LineList", "/i/get_line_list", Base::Resource,
     {{"user", kScrambled}, {"pwd", "stored-scrambled-pwd"}, {"country", "US"}, {"state", "NY"}, {"city", ""},
      {"isp", "AS7"}, {"postal", ""}, {"startip", "1.0.0.0"}, {"endip", "255.255.255.255"}, {"num", "100"}},
     true, FailureColumn::Caller, json::array({kLine}), {"list L1"},
     [](RequestRepository& r, Seen& s) {
       FilterModel filter;
       filter.country = "US";
       filter.state = "NY";
       filter.isp = "AS7";
       filter.ispName = "not sent";
       filter.startIp = "1.0.0.0";
       r.getLineListRequest(
           filter, [&s](const std::vector<LineModel>& l) { s.results.push_back(describeList(l)); }, recordFail(s),
           true, [&s](const auto& l) { s.completions.push_back(l ? describeList(*l) : "nothing"); });
     }},
    {"CountryList", "/i/get_area_list", Base::Resource, {}, false, FailureColumn::Silent,
     json::array({{{"code", "US"}, {"name", "United States"}}}), {"done"},
     [](RequestRepository& r, Seen& s) { r.getCountryListRequest([&s] { s.results.push_back("done"); }); }},
    {"IspList", "/i/get_asn_list", Base::Resource, {}, false, FailureColumn::Silent,
     // Countries keep the answer's order, not the alphabet's.
     {{"US", json::array({{{"asn", "AS7"}}})}, {"DE", json::array({{{"asn", "AS8"}}})}},
     {R"({"ispMap":{"US":[{"asn":"AS7"}],"DE":[{"asn":"AS8"}]},"ansList":[{"AS7":"Seven Net"},{"AS8":"AS8"}]})"},
     [](RequestRepository& r, Seen& s) {
       // The ansList comes from the asn.txt written in SetUp. AS7 takes the name "Seven Net", and
       // AS8, which has no comma, uses its own code as its name.
       r.getIspListRequest([&s](const IspListResult& result) { s.results.push_back(result.toJson().dump()); });
     }},
};

class CatalogueOperation : public Catalogue, public ::testing::WithParamInterface<CatalogueCase> {
 protected:
  // Each case starts signed in, so session and stored-account fields are present. The ASSERT on
  // writing asn.txt aborts the case, because IspList's expected output depends on that file.
  void SetUp() override {
    Catalogue::SetUp();
    signIn();
    ASSERT_TRUE(g_file_set_contents((dir_.path() + "/asn.txt").c_str(), "AS7,US,Seven Net\nAS8\n", -1, nullptr));
  }
};

TEST_P(CatalogueOperation, SendsItsRequestAndConvertsThePayload) {
  const CatalogueCase& c = GetParam();
  // The payload is answered under ret_data rather than data, so every operation is also checked to
  // read ret_data as its payload.
  answer(c.path, {{"code", 0}, {"ret_data", c.payload}});
  Seen seen;
  c.invoke(*repository_, seen);
  ASSERT_TRUE(waitForRequests(1));
  settle();

  // A request sent to the wrong base shows up as a non-zero count on the other server.
  testing::ScriptedServer& expectedServer = c.base == Base::Service ? service_ : resource_;
  testing::ScriptedServer& otherServer = c.base == Base::Service ? resource_ : service_;
  EXPECT_EQ(otherServer.requestCount(), 0u);
  auto recorded = expectedServer.lastRequestTo(c.path);
  ASSERT_TRUE(recorded.has_value());
  EXPECT_EQ(recorded->method, "POST");
  // form() decodes the body into ordered pairs, and they are compared position by position, so
  // parameter order is part of the check.
  HeaderPairs form = recorded->form();
  ASSERT_EQ(form.size(), c.params.size()) << recorded->body;
  for (std::size_t i = 0; i < form.size(); ++i) {
    EXPECT_EQ(form[i].first, c.params[i].first);
    // Fields expected as kScrambled are not compared as text. They must decrypt to the signed-in
    // name "alice".
    if (c.params[i].second == kScrambled) {
      EXPECT_EQ(crypto_.decryptPayload(form[i].second), std::optional<std::string>("alice")) << form[i].first;
    } else {
      EXPECT_EQ(form[i].second, c.params[i].second) << form[i].first;
    }
  }
  EXPECT_EQ(seen.results, c.results);
  EXPECT_TRUE(seen.fails.empty());
  const std::vector<std::string> loadingEvents = {"loading", "dismiss"};
  // The indicator events must be exactly "loading" then "dismiss" when the call asked for loading,
  // and none otherwise.
  EXPECT_EQ(feedback_->events, c.loading ? loadingEvents : std::vector<std::string>{});
}

TEST_P(CatalogueOperation, ServiceFailureFollowsItsFailureColumn) {
  const CatalogueCase& c = GetParam();
  // Code 7 is a service refusal. Caller cases must get both the fail callback and an "error:"
  // toast, ToastOnly cases only the toast, and Silent cases neither. results stays empty in every
  // column.
  answer(c.path, {{"code", 7}, {"msg", "refused by service"}});
  Seen seen;
  c.invoke(*repository_, seen);
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_TRUE(seen.results.empty());
  std::vector<std::string> toasts;
  for (const auto& event : feedback_->events) {
    if (event != "loading" && event != "dismiss") toasts.push_back(event);
  }
  switch (c.failure) {
    case FailureColumn::Caller:
      EXPECT_EQ(seen.fails, std::vector<std::string>{"7 refused by service"});
      EXPECT_EQ(toasts, std::vector<std::string>{"error: refused by service"});
      break;
    case FailureColumn::ToastOnly:
      EXPECT_EQ(toasts, std::vector<std::string>{"error: refused by service"});
      break;
    case FailureColumn::Silent:
      EXPECT_TRUE(toasts.empty());
      break;
  }
  // Operations that complete with a value complete with nothing.
  for (const auto& completion : seen.completions) EXPECT_EQ(completion, "nothing");
}

INSTANTIATE_TEST_SUITE_P(Operations, CatalogueOperation, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvex
