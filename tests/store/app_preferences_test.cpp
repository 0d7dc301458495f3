// Typed accessors: the keys and encodings other modules rely on, the list
// operations, and stored values of the wrong shape.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "orvex/records/record_list.hpp"
#include "orvex/store/app_preferences.hpp"
#include "temp_directory.hpp"

namespace orvex {
namespace {

using nlohmann::json;
using test::TempDirectory;

TodayListModel line(const std::string& sn) {
  TodayListModel record;
  record.sn = sn;
  record.server = "srv";
  record.ip = "198.51.100." + std::to_string(sn.size());
  record.bindTime = "1700000000";
  record.country = "US";
  record.state = "TX";
  record.city = "Austin";
  record.postal = "73301";
  record.status = "Online";
  record.usable = true;
  return record;
}

// An absent list and an empty list both give an empty vector here, so tests that must tell them
// apart check the optional directly.
std::vector<std::string> snsOf(const std::optional<std::vector<TodayListModel>>& list) {
  std::vector<std::string> sns;
  if (list) {
    for (const auto& record : *list) sns.push_back(record.sn);
  }
  return sns;
}

class AppPreferencesTest : public ::testing::Test {
 protected:
  TempDirectory temp_;
  PreferencesStore store_{temp_.storeDir()};
  // Members are built in declaration order: the store needs the temp directory, and prefs needs
  // the store. The UUID generator always returns the same 16 characters.
  AppPreferences prefs_{store_, [] { return std::string("0123456789abcdef"); }};
};

TEST_F(AppPreferencesTest, FreshStoreHasDefaults) {
  EXPECT_FALSE(prefs_.getIsLogin());
  EXPECT_FALSE(prefs_.getLoginModel());
  EXPECT_FALSE(prefs_.getLanguageModel());
  EXPECT_FALSE(prefs_.getAutoRefreshModel());
  EXPECT_FALSE(prefs_.getTodayList());
  EXPECT_FALSE(prefs_.getApiHistoryList());
  EXPECT_FALSE(prefs_.getPortForwardList());
  // A text key never written also reads as nullopt.
  EXPECT_FALSE(prefs_.getText(pref_keys::kPostalJson));
}

TEST_F(AppPreferencesTest, AddTodayListOnEmptyStoreCreatesOneElementArray) {
  prefs_.addTodayList(line("A"));
  // The raw store is read under the literal key "TodayListData", so the stored key name is pinned
  // as well as the JSON layout.
  auto stored = json::parse(store_.getText("TodayListData").value());
  ASSERT_TRUE(stored.is_array());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["sn"], "A");
  EXPECT_EQ(stored[0]["status"], "Online");
  prefs_.addTodayList(line("B"));
  // New records go to the front: B added after A comes first.
  EXPECT_EQ(snsOf(prefs_.getTodayList()), (std::vector<std::string>{"B", "A"}));
  prefs_.addTodayList(line("A"));  // no de-duplication
  // The same sn added twice is kept twice, again at the front.
  EXPECT_EQ(snsOf(prefs_.getTodayList()), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(AppPreferencesTest, AddApiHistoryPutsLastGivenFirst) {
  prefs_.updateApiHistoryList({line("X")});
  // A batch goes in front in reverse: A,B,C added onto X gives C,B,A,X. The empty batch after it
  // changes nothing.
  prefs_.addApiHistoryList({line("A"), line("B"), line("C")});
  EXPECT_EQ(snsOf(prefs_.getApiHistoryList()),
            (std::vector<std::string>{"C", "B", "A", "X"}));
  prefs_.addApiHistoryList({});
  EXPECT_EQ(snsOf(prefs_.getApiHistoryList()).size(), 4u);
}

TEST_F(AppPreferencesTest, UpdateListsReplaceInGivenOrder) {
  prefs_.addTodayList(line("old"));
  prefs_.updateTodayList({line("B"), line("A"), line("C")});
  EXPECT_EQ(snsOf(prefs_.getTodayList()), (std::vector<std::string>{"B", "A", "C"}));
  // An empty update stores "[]", which reads back as a present, empty list rather than as absent.
  prefs_.updateTodayList({});
  ASSERT_TRUE(prefs_.getTodayList());
  EXPECT_TRUE(prefs_.getTodayList()->empty());
  EXPECT_EQ(store_.getText("TodayListData"), "[]");
}

TEST_F(AppPreferencesTest, StoredListRecordsLoseSelectionAndServerRegion) {
  auto record = line("A");
  record.isSelected = true;
  record.serverRegion = "eu";
  prefs_.addTodayList(record);
  // isSelected and serverRegion are not written, so they come back false and empty while usable
  // survives.
  auto back = prefs_.getTodayList().value().at(0);
  EXPECT_FALSE(back.isSelected);
  EXPECT_FALSE(back.serverRegion);
  EXPECT_EQ(back.usable, true);
}

TEST_F(AppPreferencesTest, LoginModelSavedThenRemoved) {
  LoginModel login;
  login.sessionId = "session";
  // Empty account members come back as their written defaults.
  login.info = LoginInfoModel{"a@example.com", "alice", "scrambled", 3, "", 0, 0.0};
  prefs_.saveLoginModel(login);
  prefs_.saveIsLogin(true);
  EXPECT_EQ(prefs_.getLoginModel(), login);
  EXPECT_TRUE(prefs_.getIsLogin());
  EXPECT_EQ(json::parse(store_.getText("LoginModel").value())["info"]["username"], "alice");

  // Saving nullopt removes the key instead of storing a null. Saving IsLogin false still keeps a
  // bool false in the store.
  prefs_.saveLoginModel(std::nullopt);
  prefs_.saveIsLogin(false);
  EXPECT_FALSE(store_.contains("LoginModel"));
  EXPECT_FALSE(prefs_.getLoginModel());
  EXPECT_FALSE(prefs_.getIsLogin());
  EXPECT_EQ(store_.getBool("IsLogin"), false);
}

TEST_F(AppPreferencesTest, LanguageAndAutoRefreshUseTheirRecordKeys) {
  auto chinese = SettingLanguageModel::offeredLanguages()[1];
  prefs_.saveLanguageModel(chinese);
  // The stored JSON keeps the field order name, languageCode, countryCode, and the text is written
  // unescaped.
  EXPECT_EQ(store_.getText("LanguageModel"),
            R"({"name":"中文繁體","languageCode":"zh","countryCode":"tw"})");
  EXPECT_EQ(prefs_.getLanguageModel(), chinese);

  prefs_.saveAutoRefreshModel({true, 10});
  EXPECT_EQ(store_.getText("AutoRefreshModel"), R"({"isAutoRefresh":true,"refreshTime":10})");
  EXPECT_EQ(prefs_.getAutoRefreshModel(), (AutoRefreshModel{true, 10}));
}

TEST_F(AppPreferencesTest, UuidIsStoredAndStable) {
  EXPECT_EQ(prefs_.getUUID(), "0123456789abcdef");
  EXPECT_EQ(prefs_.getUUID(), "0123456789abcdef");
  // The value is kept in the store under the key "uuid".
  EXPECT_EQ(store_.getText("uuid"), "0123456789abcdef");
}

TEST_F(AppPreferencesTest, TextKeysAndPortTable) {
  prefs_.saveText(pref_keys::kLimitCountry, "US,DE");
  prefs_.saveText(pref_keys::kBeginPort, "30000");
  // kLimitCountry maps to the key "Limit Country", space included.
  EXPECT_EQ(store_.getText("Limit Country"), "US,DE");
  EXPECT_EQ(prefs_.getText(pref_keys::kBeginPort), "30000");
  prefs_.removeKey(pref_keys::kBeginPort);
  EXPECT_FALSE(prefs_.getText(pref_keys::kBeginPort));

  PortForwardModel row;
  row.type = 1;
  row.port = "30000";
  row.bindIP = "203.0.113.5";
  // The second row has only type and port set; it reads back with isUsed() false.
  prefs_.savePortForwardList({row, PortForwardModel{0, "30001", {}, {}, {}, {}, {}, {}}});
  auto rows = prefs_.getPortForwardList();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(rows->at(0), row);
  EXPECT_FALSE(rows->at(1).isUsed());
}

TEST_F(AppPreferencesTest, WrongShapedValuesCountAsAbsent) {
  using Put = std::function<void(PreferencesStore&)>;
  using Read = std::function<bool(const AppPreferences&)>;  // true: a value was read
  // Each reader returns true only when its getter produced a value. For IsLogin this means the
  // stored bool must be true.
  const Read autoRefresh = [](const auto& p) { return p.getAutoRefreshModel().has_value(); };
  const Read login = [](const auto& p) { return p.getLoginModel().has_value(); };
  const Read language = [](const auto& p) { return p.getLanguageModel().has_value(); };
  const Read today = [](const auto& p) { return p.getTodayList().has_value(); };
  const Read history = [](const auto& p) { return p.getApiHistoryList().has_value(); };
  const Read ports = [](const auto& p) { return p.getPortForwardList().has_value(); };
  const Read isLogin = [](const auto& p) { return p.getIsLogin(); };
  const Read beginPort = [](const auto& p) { return p.getText("BeginPort").has_value(); };
  struct Case {
    std::string key;
    std::variant<std::string, bool> stored;
    Read read;
  };
  // Each case writes one bad value under a real key. The cases cover text that is not JSON, an
  // object missing a needed member, an object where an array belongs, array items lacking fields,
  // a truncated array, text where a bool belongs and a bool where text belongs.
  const std::vector<Case> cases = {
      {"AutoRefreshModel", "not json", autoRefresh},
      {"AutoRefreshModel", R"({"refreshTime":5})", autoRefresh},
      {"AutoRefreshModel", true, autoRefresh},
      {"LoginModel", "[1,2]", login},
      {"LoginModel", R"({"info":{"email":"x"}})", login},
      {"LanguageModel", R"({"name":"English"})", language},
      {"TodayListData", R"({"sn":"A"})", today},
      {"TodayListData", R"([{"sn":"A"}])", today},
      {"ApiHistoryList", "[1", history},
      {"PortForwardListData", R"([{"type":0}])", ports},
      {"IsLogin", "true", isLogin},
      {"BeginPort", true, beginPort},
  };
  for (const auto& c : cases) {
    if (const auto* text = std::get_if<std::string>(&c.stored)) {
      store_.setText(c.key, *text);
    } else {
      store_.setBool(c.key, std::get<bool>(c.stored));
    }
    EXPECT_FALSE(c.read(prefs_)) << c.key;
    // Removing the key after each case lets the next case start from an empty key.
    store_.remove(c.key);
  }
  // The same getters do read well-formed values.
  prefs_.saveAutoRefreshModel({});
  prefs_.saveLoginModel(LoginModel{});
  prefs_.saveLanguageModel(SettingLanguageModel::offeredLanguages()[0]);
  prefs_.updateTodayList({});
  prefs_.updateApiHistoryList({});
  prefs_.savePortForwardList({});
  prefs_.saveIsLogin(true);
  prefs_.saveText("BeginPort", "30000");
  // After valid saves, the same readers must all succeed. saveIsLogin(true) is needed because the
  // IsLogin reader returns the stored flag itself.
  for (const auto& c : cases) EXPECT_TRUE(c.read(prefs_)) << c.key;
}

TEST_F(AppPreferencesTest, AddingToAWrongShapedListStartsAFreshOne) {
  store_.setText("TodayListData", "garbage");
  // Unparseable stored text is replaced, not appended to, so the list holds only the new record.
  prefs_.addTodayList(line("A"));
  EXPECT_EQ(snsOf(prefs_.getTodayList()), (std::vector<std::string>{"A"}));
}

TEST_F(AppPreferencesTest, StoredListTextIsAlwaysTheFullEncoding) {
  // Whatever path an operation takes, the stored text must be exactly what
  // encoding the whole list gives, and reads must follow writes made
  // directly to the store.
  std::vector<TodayListModel> expected;
  auto check = [&](const char* step) {
    // The stored text must equal writeList of the expected list exactly, and the getter must
    // return that same list.
    EXPECT_EQ(store_.getText("ApiHistoryList"), writeList(expected).dump()) << step;
    EXPECT_EQ(prefs_.getApiHistoryList(), expected) << step;
  };
  prefs_.addApiHistoryList({line("A")});
  expected = {line("A")};
  check("first add");
  prefs_.addApiHistoryList({line("B"), line("C")});
  // Putting C,B in front matches the reversed order in which a batch is added.
  expected.insert(expected.begin(), {line("C"), line("B")});
  check("second add");
  prefs_.addApiHistoryList({});
  check("empty add");
  // A direct store write must show up in the next read and the next add, so the list cannot be
  // served from a stale copy.
  store_.setText("ApiHistoryList", writeList(std::vector<TodayListModel>{line("Z")}).dump());
  expected = {line("Z")};
  check("written behind its back");
  prefs_.addApiHistoryList({line("D")});
  expected.insert(expected.begin(), line("D"));
  check("add after outside write");
  prefs_.updateApiHistoryList({});
  prefs_.addApiHistoryList({line("E")});
  expected = {line("E")};
  check("add to emptied list");
  store_.remove("ApiHistoryList");
  EXPECT_FALSE(prefs_.getApiHistoryList());
  // An empty add on an absent key still writes the encoding of an empty list, so the list becomes
  // present and empty.
  prefs_.addApiHistoryList({});
  expected = {};
  check("empty add on absent key");
}

// Both the update path and the add path must drop the reader-only members. The raw text must not
// even contain the server_region field name.
TEST_F(AppPreferencesTest, ListsReadBackWithoutReaderOnlyMembers) {
  auto record = line("A");
  record.serverRegion = "eu";
  record.isSelected = true;
  prefs_.updateTodayList({record});
  prefs_.addTodayList(record);
  for (const auto& back : prefs_.getTodayList().value()) {
    EXPECT_FALSE(back.serverRegion);
    EXPECT_FALSE(back.isSelected);
  }
  PreferencesStore::Value text = store_.getText("TodayListData").value();
  EXPECT_EQ(std::get<std::string>(text).find("server_region"), std::string::npos);
}

TEST(AppPreferencesPersistence, EverythingSurvivesReopening) {
  TempDirectory temp;
  LoginModel login;
  login.sessionId = "s";
  {
    PreferencesStore store{temp.storeDir()};
    AppPreferences prefs{store, [] { return std::string("id"); }};
    prefs.saveLoginModel(login);
    prefs.saveIsLogin(true);
    prefs.addTodayList(line("A"));
    prefs.addApiHistoryList({line("H")});
    prefs.saveAutoRefreshModel({true, 7});
  }
  PreferencesStore store{temp.storeDir()};
  AppPreferences prefs{store, [] { return std::string("id"); }};
  EXPECT_EQ(prefs.getLoginModel(), login);
  EXPECT_TRUE(prefs.getIsLogin());
  EXPECT_EQ(snsOf(prefs.getTodayList()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(snsOf(prefs.getApiHistoryList()), (std::vector<std::string>{"H"}));
  EXPECT_EQ(prefs.getAutoRefreshModel(), (AutoRefreshModel{true, 7}));
}

}  // namespace
}  // namespace orvex
