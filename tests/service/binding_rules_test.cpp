// Charging, extraction records and favourites.
#include <chrono>
#include <thread>

#include "service_fixture.hpp"

namespace orvex::service::test {
namespace {

class BindingRules : public ServiceFixture {};

// Collects each entry's "sn" in list order, so comparing the result checks both which lines appear
// and their order.
std::vector<std::string> snsOf(const nlohmann::json& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry["sn"].get<std::string>());
  return out;
}

// The account starts with two IPs. Binding a new line charges one (2 to 1), and rebinding the same
// line within 24 hours by either type is free. b's first bind takes the last IP (1 to 0). c, never
// bound, is refused with code 10. b stays free at a balance of zero because it was already bound.
TEST_F(BindingRules, NewLineCostsOneRebindWithin24HoursIsFreeAndZeroRefuses) {
  const SignedIn who = newAccount(2);
  const auto lines = someLines(who, {{"num", "3"}});
  ASSERT_EQ(lines.size(), 3u);
  const std::string a = lines[0]["sn"], b = lines[1]["sn"], c = lines[2]["sn"];
  // One bind attempt: line, bind type (0 client, 1 engine API), expected code, whether it is
  // charged, and the balance expected afterwards.
  struct Step {
    std::string sn;
    int type;
    int code;
    bool charged;
    int balanceAfter;
  };
  const std::vector<Step> steps = {
      {a, 0, 0, true, 1},   // new line: one IP
      {a, 0, 0, false, 1},  // again within 24 h: free
      {a, 1, 0, false, 1},  // also free through the engine's API
      {b, 1, 0, true, 0},
      {c, 0, 10, false, 0},  // balance used up
      {b, 0, 0, false, 0},   // still free at 0
  };
  // Each step also asks the balance endpoint separately, so the balance stored by the service must
  // match the ip_num that the bind answer reports.
  for (const auto& step : steps) {
    const Answer answer = bind(who, step.sn, step.type);
    ASSERT_EQ(answer.code(), step.code) << step.sn << " " << answer.body;
    if (step.code == 0) {
      EXPECT_EQ(answer.data()["charged"], step.charged) << step.sn;
      EXPECT_EQ(answer.data()["ip_num"], step.balanceAfter) << step.sn;
      EXPECT_EQ(answer.data()["sn"], step.sn);
      EXPECT_FALSE(answer.data()["proxy_pass"].get<std::string>().empty());
    } else {
      EXPECT_EQ(answer.body["msg"], "Your IP number has been used up, please renew.");
    }
    EXPECT_EQ(post("/api/get_ip_balance", {}, who.sessionId).data()["ip_num"], step.balanceAfter);
  }
  // Type 0: one entry per line bound from the client, newest last; type 1: the engine's extractions.
  const Answer today = post("/api/get_today_info", {{"username", scramble(who.email)}, {"type", "0"}}, who.sessionId);
  ASSERT_EQ(today.code(), 0);
  // a was bound twice with type 0 and b once, yet each appears once. c's refused bind leaves no
  // entry.
  EXPECT_EQ(snsOf(today.data()), (std::vector<std::string>{a, b}));
  const Answer history = post("/api/get_today_info", {{"username", scramble(who.email)}, {"type", "1"}}, who.sessionId);
  ASSERT_EQ(history.code(), 0);
  // a and b each appear once here because steps three and four bound them through the engine's
  // API.
  EXPECT_EQ(snsOf(history.data()), (std::vector<std::string>{a, b}));
  for (const auto& entry : today.data()) {
    for (const char* key : {"sn", "server", "ip", "country", "state", "city", "postal"}) EXPECT_TRUE(entry[key].is_string()) << key;
    EXPECT_TRUE(entry["bind_time"].is_number_integer());
    EXPECT_EQ(entry["status"], "Online");
  }
}

// Binding the same line twice must not reuse the earlier proxy user or password.
TEST_F(BindingRules, EachBindIssuesAFreshCredential) {
  const SignedIn who = newAccount(1);
  const std::string sn = someLines(who, {{"num", "1"}})[0]["sn"];
  const Answer first = bind(who, sn, 0);
  const Answer second = bind(who, sn, 0);
  ASSERT_EQ(first.code(), 0);
  ASSERT_EQ(second.code(), 0);
  EXPECT_NE(first.data()["proxy_user"], second.data()["proxy_user"]);
  EXPECT_NE(first.data()["proxy_pass"], second.data()["proxy_pass"]);
  // The proxy secret is separate from the account password, so a leaked proxy credential does not
  // reveal the login.
  EXPECT_NE(first.data()["proxy_pass"], who.password);
}

// The account starts with five IPs; the first successful bind of sn below uses one of them.
TEST_F(BindingRules, BindRefusesBadCredentialsUnknownAndOfflineLines) {
  const SignedIn who = newAccount(5);
  const auto lines = someLines(who, {{"num", "2"}});
  ASSERT_EQ(lines.size(), 2u);
  const std::string sn = lines[0]["sn"];
  // The scrambled clear password works the same as the login's "pwd".
  EXPECT_EQ(post("/engine/bind", {{"user", scramble(who.email)}, {"pwd", scramble(who.password)}, {"sn", sn}, {"type", "0"}}).code(), 0);
  EXPECT_EQ(post("/engine/bind", {{"user", scramble(who.email)}, {"pwd", scramble("wrong")}, {"sn", sn}, {"type", "0"}}).code(), 401);
  // Unscrambled user and pwd are refused just like a wrong password, so the engine endpoint only
  // accepts the scrambled form.
  EXPECT_EQ(post("/engine/bind", {{"user", who.email}, {"pwd", who.password}, {"sn", sn}, {"type", "0"}}).code(), 401);
  // An SN that names no line gives code 4 rather than 401, so this failure is told apart from a
  // credential failure.
  EXPECT_EQ(bind(who, "L999999999", 0).code(), 4);

  // Going offline shows in the favourites and refuses binding without charging.
  const std::string offline = lines[1]["sn"];
  // The line is added as a favourite before it goes offline, so the favourites list can report the
  // change.
  ASSERT_EQ(post("/api/add_collect_ip", {{"ip", lines[1]["ip"]}, {"sn", offline}}, who.sessionId).code(), 0);
  ASSERT_EQ(admin({"mark-offline", offline}), 0);
  std::string status;
  // Polls up to 50 times at 100 ms (about five seconds) until the status change shows.
  for (int i = 0; i < 50 && status != "Offline"; ++i) {  // the running service notices within a second or two
    const Answer favourites = post("/api/fetch_collect_ips", {{"username", scramble(who.email)}}, who.sessionId);
    // Index 0 is the only favourite this account holds.
    status = favourites.data()[0]["status"];
    if (status != "Offline") std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(status, "Offline");
  EXPECT_EQ(bind(who, offline, 0).code(), 5);
  // 4 is the starting 5 minus the one charge for sn above; the refused offline bind took nothing.
  EXPECT_EQ(post("/api/get_ip_balance", {}, who.sessionId).data()["ip_num"], 4);
  // An offline line must not appear in any search answer, even one asking for up to 1000 lines.
  for (const auto& line : someLines(who, {{"num", "1000"}})) EXPECT_NE(line["sn"], offline);
  // Puts the line back online so the pool is left as it was found.
  ASSERT_EQ(admin({"mark-online", offline}), 0);
}

TEST_F(BindingRules, FavouritesKeepRemarksPerAccount) {
  // Both accounts have a balance of zero, which shows that favourites need no IP balance.
  const SignedIn who = newAccount(0);
  const SignedIn other = newAccount(0);
  const auto line = someLines(who, {{"num", "1"}})[0];
  const std::string sn = line["sn"], ip = line["ip"];
  // The remark mixes non-ASCII text, single quotes, a semicolon and "--", so it must round-trip
  // byte for byte through storage.
  const std::string remark = "Büro 東京 'quoted'; --";
  auto fetch = [&](const SignedIn& s) {
    return post("/api/fetch_collect_ips", {{"username", scramble(s.email)}}, s.sessionId);
  };
  EXPECT_EQ(fetch(who).data(), nlohmann::json::array());
  EXPECT_EQ(post("/api/add_collect_ip", {{"ip", ip}, {"sn", sn}}, who.sessionId).code(), 0);
  // Adding the same ip and sn pair again is a conflict (409), not a second entry.
  EXPECT_EQ(post("/api/add_collect_ip", {{"ip", ip}, {"sn", sn}}, who.sessionId).code(), 409);
  // An ip that does not belong to the given sn is refused with code 4.
  EXPECT_EQ(post("/api/add_collect_ip", {{"ip", "1.2.3.4"}, {"sn", sn}}, who.sessionId).code(), 4);
  EXPECT_EQ(post("/api/update_collect_ip", {{"ip", ip}, {"remark", remark}, {"sn", sn}}, who.sessionId).code(), 0);
  const Answer mine = fetch(who);
  ASSERT_EQ(mine.data().size(), 1u);
  EXPECT_EQ(mine.data()[0]["remark"], remark);
  EXPECT_EQ(mine.data()[0]["status"], "Online");
  EXPECT_TRUE(mine.data()[0]["bind_time"].is_number_integer());
  EXPECT_EQ(fetch(other).data(), nlohmann::json::array());  // never another account's data
  // Another account cannot change or delete this favourite; it gets the same code 4 as for a
  // favourite that does not exist.
  EXPECT_EQ(post("/api/update_collect_ip", {{"ip", ip}, {"remark", "x"}, {"sn", sn}}, other.sessionId).code(), 4);
  EXPECT_EQ(post("/api/del_collect_ip", {{"ip", ip}, {"sn", sn}}, other.sessionId).code(), 4);
  EXPECT_EQ(post("/api/del_collect_ip", {{"ip", ip}, {"sn", sn}}, who.sessionId).code(), 0);
  EXPECT_EQ(fetch(who).data(), nlohmann::json::array());
}

}  // namespace
}  // namespace orvex::service::test
