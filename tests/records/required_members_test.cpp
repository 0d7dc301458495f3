// Which members make a reader reject an object: for every record, each
// listed member is removed, set to null and set to a value of another type;
// the object must be rejected exactly when the member is required.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "orvex/records/records.hpp"
#include "record_samples.hpp"

namespace orvex {
namespace {

using nlohmann::json;

// One record type under test. accepts wraps its reader, sample is a complete object it accepts,
// and required lists the members whose absence, null or wrong type must reject the object.
struct RecordCase {
  std::string record;
  std::function<bool(const json&)> accepts;
  json sample;
  std::set<std::string> required;
  // Nested records and lists: optional, but a present value that is not a
  // valid record (or list of them) rejects the owner.
  std::set<std::string> nested = {};
};

// Turns a record's reader into a yes-or-no check that is true when fromJson produced a value.
template <typename T>
std::function<bool(const json&)> acceptsWith() {
  return [](const json& value) { return T::fromJson(value).has_value(); };
}

// A value of a type the member does not take (texts that look like numbers
// or booleans are still texts).
json wrongTypeFor(const std::string& key, const json& value) {
  if (key == "bind_time") return json::array();  // takes numbers and texts
  if (value.is_boolean()) return "true";
  // Booleans become a text, integers a fractional number, and objects or arrays an integer;
  // anything else, including texts and fractional numbers, becomes a one-element array. For
  // example, ip_nums 12 is replaced by 12.5.
  if (value.is_number_integer()) return 12.5;
  if (value.is_structured()) return 42;
  return json::array({1});
}

// Members of a sample that appear in neither required nor nested must still be accepted when
// removed, nulled or mistyped. LoginModel's info is nested, not required, and IspModel,
// ConfigModel, UpdateModel and PopupModel require nothing.
std::vector<RecordCase> recordCases() {
  using namespace orvex::test;
  return {
      {"LoginInfoModel", acceptsWith<LoginInfoModel>(), loginInfoSample(),
       {"email", "username", "pwd", "ip_nums"}},
      {"LoginModel", acceptsWith<LoginModel>(),
       json{{"info", loginInfoSample()}, {"inviter_url", "u"}, {"ip", "1.2.3.4"},
            {"pay_desk_url", "p"}, {"s", "s"}, {"session_id", "x"}, {"referral_url", "r"}},
       {},
       {"info"}},
      {"LineModel", acceptsWith<LineModel>(), lineSample(),
       {"ip", "country", "city", "sn", "server", "state"}},
      {"TodayListModel", acceptsWith<TodayListModel>(), todaySample(),
       {"sn", "server", "ip", "bind_time", "country", "state", "city", "postal"}},
      {"FavoriteListModel", acceptsWith<FavoriteListModel>(), favoriteSample(),
       {"sn", "server", "ip", "country", "state", "city", "postal", "bind_time"}},
      {"UsedListModel", acceptsWith<UsedListModel>(), usedSample(),
       {"id", "code", "ip", "country", "state", "city", "expire_time", "is_expire",
        "create_time", "forward"}},
      {"PortForwardModel", acceptsWith<PortForwardModel>(), test::portForwardSample(), {"port"},
       {"lineModel", "todayListModel", "favoriteListModel", "usedListModel"}},
      {"CountryModel", acceptsWith<CountryModel>(),
       json{{"code", "US"}, {"name", "United States"}, {"state_list", json::array()}},
       {"code", "name"},
       {"state_list"}},
      {"StateModel", acceptsWith<StateModel>(),
       json{{"code", "TX"}, {"name", "Texas"}, {"city_list", json::array()}}, {"code", "name"},
       {"city_list"}},
      {"CityModel", acceptsWith<CityModel>(), json{{"code", "AUS"}, {"name", "Austin"}},
       {"code", "name"}},
      {"IspModel", acceptsWith<IspModel>(), json{{"code", "7922"}, {"name", "Comcast"}}, {}},
      {"PostalModel", acceptsWith<PostalModel>(), json{{"name", "73301"}}, {"name"}},
      {"AutoRefreshModel", acceptsWith<AutoRefreshModel>(),
       json{{"isAutoRefresh", true}, {"refreshTime", 10}}, {"isAutoRefresh"}},
      {"SettingLanguageModel", acceptsWith<SettingLanguageModel>(),
       json{{"name", "English"}, {"languageCode", "en"}, {"countryCode", ""}},
       {"name", "languageCode", "countryCode"}},
      {"ConfigModel", acceptsWith<ConfigModel>(),
       json{{"email", "help@example.com"}, {"flush_country", 600}, {"api_show", true}}, {}},
      {"UpdateModel", acceptsWith<UpdateModel>(), json{{"desc", "<p>x</p>"}, {"version", 123}}, {}},
      {"PopupModel", acceptsWith<PopupModel>(), json{{"id", 1}, {"img", "http://i"}}, {}},
  };
}

// This is the baseline: without it, the rejection checks below could pass merely because a sample
// was invalid to begin with.
TEST(RequiredMembers, CompleteSamplesAreAccepted) {
  for (const auto& c : recordCases()) EXPECT_TRUE(c.accepts(c.sample)) << c.record;
}

// For each member, three altered copies of the sample are made (removed, null, mistyped), and each
// one's acceptance is compared with the member's required and nested status.
TEST(RequiredMembers, AbsentNullOrMistypedMemberRejectsExactlyWhenRequired) {
  for (const auto& c : recordCases()) {
    for (const auto& [key, value] : c.sample.items()) {
      const bool required = c.required.count(key) > 0;
      json absent = c.sample;
      absent.erase(key);
      json null = c.sample;
      null[key] = nullptr;
      json mistyped = c.sample;
      mistyped[key] = wrongTypeFor(key, value);
      EXPECT_EQ(c.accepts(absent), !required) << c.record << " without " << key;
      EXPECT_EQ(c.accepts(null), !required) << c.record << " with null " << key;
      // A nested member may be absent or null, but a present value of the wrong type rejects the
      // owner just as a required one does. For example, lineModel set to 42 rejects a
      // PortForwardModel.
      const bool strictType = required || c.nested.count(key) > 0;
      EXPECT_EQ(c.accepts(mistyped), !strictType) << c.record << " with mistyped " << key;
    }
    // Guards the table itself: a required member missing from a sample would never be exercised by
    // the loop above.
    for (const auto& key : c.required) {
      EXPECT_TRUE(c.sample.contains(key)) << c.record << " sample lacks " << key;
    }
  }
}

// The list includes null and an empty array, so every reader must check that it has an object
// before looking up keys.
TEST(RequiredMembers, NonObjectsAreRejectedByEveryReader) {
  const json notObjects[] = {json(nullptr), json(1), json("text"), json::array(), json(true)};
  for (const auto& c : recordCases()) {
    for (const auto& value : notObjects) EXPECT_FALSE(c.accepts(value)) << c.record << value;
  }
}

// Each case is taken by copy so its sample can be changed; an extra array-valued key must not
// alter the outcome.
TEST(RequiredMembers, UnknownKeysAreIgnored) {
  for (auto c : recordCases()) {
    c.sample["not_a_member"] = json::array({1, 2});
    EXPECT_TRUE(c.accepts(c.sample)) << c.record;
  }
}

// postal is given a number and expireTime a text, neither of the type they take. As optional
// members they read as empty, and the record is still accepted.
TEST(RequiredMembers, MistypedOptionalMemberReadsAsEmpty) {
  auto line = test::lineSample();
  line["postal"] = 73301;
  line["expireTime"] = "soon";
  auto read = LineModel::fromJson(line);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->postal);
  EXPECT_FALSE(read->expireTime);
}

}  // namespace
}  // namespace orvex
