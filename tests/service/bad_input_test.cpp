// Hostile and malformed requests: a clear envelope error, nothing stored, the service keeps serving.
#include "database.hpp"
#include "service_fixture.hpp"

namespace orvex::service::test {
namespace {

// snapshot counts the rows of each table a request could write, in a fixed order, so two snapshots
// are equal only if no rows were added or removed.
class BadInput : public ServiceFixture {
 protected:
  // Rows of every table a request could write to.
  static std::vector<std::int64_t> snapshot() {
    std::vector<std::int64_t> counts;
    auto db = Database::open(dataDir() + "/service.sqlite3", nullptr);
    for (const char* table : {"accounts", "sessions", "extractions", "favorites", "feedback", "lines", "settings"}) {
      Statement s(db->handle(), std::string("SELECT COUNT(*) FROM ") + table);
      counts.push_back(s.step() == SQLITE_ROW ? s.integer(0) : -1);
    }
    return counts;
  }
};

// Form content type for the posted bodies; only the JSON case sends something else.
constexpr const char* kForm = "application/x-www-form-urlencoded;charset=utf-8";

// Each raw body is posted as given. The test checks the HTTP status, the envelope code, and that
// msg is a non-empty text. Some errors also set the HTTP status, while others answer 200 and carry
// the error only in code.
TEST_F(BadInput, MalformedRequestsGetEnvelopeErrorsAndStoreNothing) {
  const SignedIn who = newAccount(5);
  const std::string user = httplib::detail::encode_query_param(scramble(who.email));
  const std::string pwd = httplib::detail::encode_query_param(who.scrambledPwd);
  const std::string creds = "user=" + user + "&pwd=" + pwd;
  struct Case {
    std::string name, path, body, contentType;
    int status;
    int code;
  };
  // The SQL-shaped sn is treated as just an unknown sn, giving code 4. The long remark gets 401
  // because no session is sent.
  const std::vector<Case> cases = {
      {"unknown path", "/api/unknown", "a=1", kForm, 404, 404},
      {"oversized form", "/api/feedback", "content=" + std::string(20000, 'x'), kForm, 413, 413},
      {"invalid UTF-8 e-mail", "/api/register", "email=%FF%FE%40x.test&password=secret1", kForm, 400, 400},
      {"invalid UTF-8 feedback", "/api/feedback", "name=a&content=%C3%28&email=a%40b.c", kForm, 400, 400},
      {"NUL in a field", "/api/feedback", "name=a%00b&content=hi", kForm, 400, 400},
      {"JSON instead of a form", "/api/register", R"({"email":"j@example.test","password":"secret1"})", "application/json", 400, 400},
      {"SQL in e-mail", "/api/register", "email=x%27)%3B%20DROP%20TABLE%20accounts%3B--%40example.test&password=secret1", kForm, 200, 400},
      {"SQL in login", "/api/login", "username=%27%20OR%20%271%27%3D%271&password=%27%20OR%20%271%27%3D%271", kForm, 200, 401},
      {"bind without credentials", "/engine/bind", "sn=L100000001&type=0", kForm, 200, 401},
      {"bind unknown sn with SQL", "/engine/bind", creds + "&sn=%27%3B%20DELETE%20FROM%20lines%3B--&type=0", kForm, 200, 4},
      {"bind bad type", "/engine/bind", creds + "&sn=L100000001&type=7", kForm, 200, 400},
      {"bind without type", "/engine/bind", creds + "&sn=L100000001", kForm, 200, 400},
      {"update remark too long", "/api/update_collect_ip", "ip=1.1.1.1&sn=L100000001&remark=" + std::string(700, 'r'), kForm, 200, 401},
      {"check_update bad version", "/api/check_update", "version=12a", kForm, 200, 400},
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    const Answer answer = postRaw(c.path, c.body, c.contentType);
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.code(), c.code) << c.name << ": " << answer.body;
    EXPECT_TRUE(answer.body.is_object() && answer.body["msg"].is_string() && !answer.body["msg"].get<std::string>().empty()) << c.name;
  }
  // Equal snapshots show that none of the requests, including the SQL-shaped ones, changed any
  // table's row count.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(post("/api/config", {}).code(), 0);  // still serving
}

// GET on a POST-only API call and POST on a page both get 405, as the HTTP status and as the code.
TEST_F(BadInput, WrongMethodsAreRefused) {
  struct Case {
    std::string path;
    bool usePost;
    int code;
  };
  for (const auto& c : std::vector<Case>{{"/api/login", false, 405}, {"/api/config", false, 405}, {"/helpcenter", true, 405}}) {
    const Answer answer = c.usePost ? postRaw(c.path, "", kForm) : get(c.path);
    EXPECT_EQ(answer.code(), c.code) << c.path;
    EXPECT_EQ(answer.status, 405) << c.path;
  }
}

// Line queries authenticate with scrambled user and pwd parameters. A non-numeric num, num 0 or
// 1001, a malformed start address, or an end address below the start gets 400.
TEST_F(BadInput, LineQueriesRejectBadFiltersAndTreatSqlAsPlainText) {
  const SignedIn who = newAccount(0);
  auto query = [&](httplib::Params filter) {
    filter.emplace("user", scramble(who.email));
    filter.emplace("pwd", who.scrambledPwd);
    return resource("/i/get_line_list", filter);
  };
  struct Case {
    httplib::Params filter;
    int code;
  };
  const std::vector<Case> cases = {
      {{{"num", "abc"}}, 400},
      {{{"num", "0"}}, 400},
      {{{"num", "1001"}}, 400},
      {{{"startip", "300.1.1.1"}}, 400},
      {{{"startip", "1.2.3"}}, 400},
      {{{"startip", "10.0.0.1"}, {"endip", "9.255.255.255"}}, 400},
      {{{"country", "US' OR 1=1 --"}}, 0},
      {{{"city", "\xE6\x9D\xB1\xE4\xBA\xAC"}}, 0},
  };
  // Accepted filters match no line, so the answer is an empty array; the quoted SQL and the
  // non-ASCII city are matched as ordinary text.
  for (const auto& c : cases) {
    const Answer answer = query(c.filter);
    // Failures are labelled with the first filter value.
    EXPECT_EQ(answer.code(), c.code) << c.filter.begin()->second << ": " << answer.body;
    if (c.code == 0) EXPECT_EQ(answer.data(), nlohmann::json::array());
  }
  // Missing or wrong credentials.
  EXPECT_EQ(resource("/i/get_line_list", {{"country", "US"}}).code(), 401);
  EXPECT_EQ(resource("/i/get_line_list", {{"user", scramble(who.email)}, {"pwd", scramble("nope")}}).code(), 401);
}

}  // namespace
}  // namespace orvex::service::test
