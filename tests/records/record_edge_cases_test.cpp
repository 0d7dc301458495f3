// Conversions and cases of the records the rest of the client depends on:
// bind times, numbers, nesting, round trips, catalogue records, lists.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "orvex/records/records.hpp"
#include "record_samples.hpp"

namespace orvex {
namespace {

using nlohmann::json;

// Writes the record to JSON text and parses it back before fromJson, so the check covers what
// survives serialisation, not only the in-memory value.
template <typename T>
std::optional<T> roundTrip(const T& record) {
  return T::fromJson(json::parse(record.toJson().dump()));
}

// bind_time accepts numbers or strings; strings are kept verbatim, while numbers become whole
// decimal text truncated toward zero, e.g. −2.5 gives "-2" and −0.5 gives "0".
TEST(BindTime, NumbersBecomeDecimalTextWithoutFractionOrExponent) {
  struct Case {
    std::string jsonText;
    std::string expected;
  };
  const Case cases[] = {
      {"1700000000", "1700000000"},
      {"\"1700000000\"", "1700000000"},
      {"\"not a time\"", "not a time"},
      {"\"\"", ""},
      {"0", "0"},
      {"-5", "-5"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1700000000.9", "1700000000"},
      {"1.7e9", "1700000000"},
      {"-2.5", "-2"},
      {"-0.5", "0"},
      {"1e20", "100000000000000000000"},
  };
  for (const auto& c : cases) {
    // Today and favourite records must convert bind_time identically.
    auto object = test::todaySample();
    object["bind_time"] = json::parse(c.jsonText);
    auto today = TodayListModel::fromJson(object);
    ASSERT_TRUE(today) << c.jsonText;
    EXPECT_EQ(today->bindTime, c.expected) << c.jsonText;
    auto favoriteObject = test::favoriteSample();
    favoriteObject["bind_time"] = json::parse(c.jsonText);
    auto favorite = FavoriteListModel::fromJson(favoriteObject);
    ASSERT_TRUE(favorite) << c.jsonText;
    EXPECT_EQ(favorite->bindTime, c.expected) << c.jsonText;
  }
}

// 1e300 prints as "1" followed by 300 digits, 301 characters; only the first 16 digits are
// checked, because the nearest double is not exactly 10^300 and its later digits are not zeros.
TEST(BindTime, HugeFloatsPrintEveryDigitWithoutExponent) {
  auto object = test::todaySample();
  object["bind_time"] = 1e300;
  auto today = TodayListModel::fromJson(object);
  ASSERT_TRUE(today);
  EXPECT_EQ(today->bindTime.size(), 301u);
  EXPECT_EQ(today->bindTime.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_TRUE(today->bindTime.starts_with("1000000000000000"));
  object["bind_time"] = -1e300;
  EXPECT_TRUE(TodayListModel::fromJson(object)->bindTime.starts_with("-1000000000000000"));
}

// ip_nums must be a JSON integer within int64: 7.0, 2^63 and the string "7" all make fromJson
// reject the whole record.
TEST(Numbers, IntegersMustBeWholeAndFitIn64Bits) {
  struct Case {
    const char* jsonText;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"7", 7},
      {"-7", -7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::nullopt},
      {"7.5", std::nullopt},
      {"7.0", std::nullopt},
      {"\"7\"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto object = test::loginInfoSample();
    object["ip_nums"] = json::parse(c.jsonText);
    auto info = LoginInfoModel::fromJson(object);
    ASSERT_EQ(info.has_value(), c.expected.has_value()) << c.jsonText;
    // The assertion above guarantees expected holds a value whenever info does.
    if (info) EXPECT_EQ(info->ipNums, *c.expected) << c.jsonText;
  }
}

// Unlike ip_nums, these fields take both integers and fractions as doubles.
TEST(Numbers, MoneyAndExpiryAcceptAnyNumber) {
  auto info = test::loginInfoSample();
  info["total_money"] = 42;
  EXPECT_DOUBLE_EQ(LoginInfoModel::fromJson(info)->totalMoney.value(), 42.0);
  info["total_money"] = 0.25;
  EXPECT_DOUBLE_EQ(LoginInfoModel::fromJson(info)->totalMoney.value(), 0.25);
  auto today = test::todaySample();
  today["expire_time"] = 1700000000;
  EXPECT_DOUBLE_EQ(TodayListModel::fromJson(today)->expireTime.value(), 1700000000.0);
}

// sn is required, while a missing postal reads as an empty optional and is written back as an
// empty string.
TEST(LineRecord, WithoutSnIsRejectedWithoutPostalReadsEmptyAndWritesBlank) {
  auto noSn = test::lineSample();
  noSn.erase("sn");
  EXPECT_FALSE(LineModel::fromJson(noSn));

  auto noPostal = test::lineSample();
  noPostal.erase("postal");
  auto line = LineModel::fromJson(noPostal);
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->postal);
  EXPECT_EQ(line->toJson()["postal"], "");
}

// serverRegion is read but not written, so after a round trip it is the only field that differs.
TEST(TodayRecord, RoundTripKeepsLineDataAndLosesServerRegion) {
  auto read = TodayListModel::fromJson(test::todaySample());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->serverRegion, "eu-central");
  auto again = roundTrip(*read);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ping, "61");
  EXPECT_EQ(again->code, "DE");
  EXPECT_EQ(again->isp, "ExampleTel");
  EXPECT_EQ(again->forward, "fw");
  EXPECT_FALSE(again->serverRegion);
  auto withoutRegion = *read;
  withoutRegion.serverRegion.reset();
  EXPECT_EQ(*again, withoutRegion);
}

// The written favourite must carry "ping" once; a duplicate member in the text would make its
// value depend on the parser.
TEST(FavoriteRecord, WrittenFavouriteHoldsPingOnce) {
  auto favorite = FavoriteListModel::fromJson(test::favoriteSample());
  ASSERT_TRUE(favorite);
  auto text = favorite->toJson().dump();
  auto first = text.find("\"ping\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("\"ping\"", first + 1), std::string::npos);
  EXPECT_EQ(favorite->toJson()["ping"], "33");
}

TEST(RoundTrips, StoredRecordsReadBackEqual) {
  auto line = LineModel::fromJson(test::lineSample());
  auto used = UsedListModel::fromJson(test::usedSample());
  auto row = PortForwardModel::fromJson(test::portForwardSample());
  auto info = LoginInfoModel::fromJson(test::loginInfoSample());
  ASSERT_TRUE(line && used && row && info);
  // Both sides are optionals, so a rejected round trip also fails the comparison.
  EXPECT_EQ(roundTrip(*line), line);
  EXPECT_EQ(roundTrip(*used), used);
  EXPECT_EQ(roundTrip(*info), info);
  LoginModel login{info, "i", "203.0.113.2", "https://pay", "s", "session", "ref"};
  EXPECT_EQ(roundTrip(login), login);
  auto rowAgain = roundTrip(*row);
  ASSERT_TRUE(rowAgain);
  EXPECT_EQ(rowAgain->port, "30001");
  // Nested records inside a port-forward row survive the round trip whole.
  EXPECT_EQ(rowAgain->lineModel, line);
  EXPECT_EQ(rowAgain->usedListModel, used);
  EXPECT_EQ(rowAgain->todayListModel->sn, "sn-2");
  AutoRefreshModel refresh{true, 15};
  EXPECT_EQ(roundTrip(refresh), refresh);
  for (const auto& language : SettingLanguageModel::offeredLanguages()) {
    EXPECT_EQ(roundTrip(language), language);
  }
}

// A login without info still reads, but an info that fails to read rejects the whole login.
TEST(LoginRecord, WithoutInfoHasNoAccountAndBadInfoRejects) {
  auto login = LoginModel::fromJson(json{{"session_id", "abc"}});
  ASSERT_TRUE(login);
  EXPECT_FALSE(login->info);
  EXPECT_EQ(login->sessionId, "abc");
  EXPECT_TRUE(LoginModel::fromJson(json::object())->isEmpty());
  auto badInfo = test::loginInfoSample();
  badInfo.erase("pwd");
  EXPECT_FALSE(LoginModel::fromJson(json{{"info", badInfo}}));
}

// A nested record that fails to read rejects its row, while an explicit null only leaves that slot
// empty; isUsed turns false once bindIP is emptied.
TEST(PortForwardRecord, RejectedNestedRecordRejectsTheSlot) {
  auto row = test::portForwardSample();
  row["todayListModel"].erase("bind_time");
  EXPECT_FALSE(PortForwardModel::fromJson(row));
  auto nulls = test::portForwardSample();
  nulls["lineModel"] = nullptr;
  nulls["usedListModel"] = nullptr;
  auto read = PortForwardModel::fromJson(nulls);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->lineModel);
  EXPECT_FALSE(read->usedListModel);
  EXPECT_TRUE(read->isUsed());
  read->bindIP = "";
  EXPECT_FALSE(read->isUsed());
}

// List order is preserved; a missing state_list or city_list reads as empty, and a city without a
// name rejects the whole country.
TEST(LocationRecords, CountriesKeepStatesAndCitiesInOrder) {
  auto country = CountryModel::fromJson(json::parse(R"({
    "code": "US", "name": "United States",
    "state_list": [
      {"code": "TX", "name": "Texas",
       "city_list": [{"code": "AUS", "name": "Austin"}, {"code": "DAL", "name": "Dallas"}]},
      {"code": "CA", "name": "California"}
    ]})"));
  ASSERT_TRUE(country);
  ASSERT_EQ(country->stateList.size(), 2u);
  EXPECT_EQ(country->stateList[0].code, "TX");
  EXPECT_EQ(country->stateList[1].code, "CA");
  EXPECT_TRUE(country->stateList[1].cityList.empty());
  ASSERT_EQ(country->stateList[0].cityList.size(), 2u);
  EXPECT_EQ(country->stateList[0].cityList[1].code, "DAL");

  auto noStates = CountryModel::fromJson(json{{"code", "DE"}, {"name", "Germany"}});
  ASSERT_TRUE(noStates);
  EXPECT_TRUE(noStates->stateList.empty());

  auto badCity = CountryModel::fromJson(json::parse(
      R"({"code": "US", "name": "US", "state_list": [{"code": "TX", "name": "T",
          "city_list": [{"code": "AUS"}]}]})"));
  EXPECT_FALSE(badCity);
}

TEST(LocationRecords, CityKeepsOnlyItsCodeAndIspDefaultsToBlank) {
  auto city = CityModel::fromJson(json{{"code", "AUS"}, {"name", "Austin City"}});
  ASSERT_TRUE(city);
  EXPECT_EQ(city->code, "AUS");
  // An empty object is accepted, and both fields default to blank.
  auto isp = IspModel::fromJson(json::object());
  ASSERT_TRUE(isp);
  EXPECT_EQ(isp->code, "");
  EXPECT_EQ(isp->name, "");
}

TEST(ServiceAnswers, ReadEveryUsedMember) {
  auto config = ConfigModel::fromJson(json{{"email", "help@example.com"},
                                           {"telegram", "https://t.example/x"},
                                           {"flush_country", 600},
                                           {"flush_today", 120},
                                           {"effective_time", "6"},
                                           {"verify_domian", "example.com"}});
  ASSERT_TRUE(config);
  EXPECT_EQ(config->email, "help@example.com");
  EXPECT_EQ(config->telegram, "https://t.example/x");
  EXPECT_EQ(config->flushCountry, 600);
  EXPECT_EQ(config->flushToday, 120);
  EXPECT_EQ(config->effectiveTime, "6");
  EXPECT_EQ(config->verifyDomian, "example.com");
  // apiShow was not given, and the read record tests false for it.
  EXPECT_FALSE(config->apiShow);
  auto update = UpdateModel::fromJson(
      json{{"desc", "notes"}, {"down_url", "https://d"}, {"force_update", "1"}});
  ASSERT_TRUE(update);
  EXPECT_EQ(update->downUrl, "https://d");
  EXPECT_EQ(update->forceUpdate, "1");
  auto popup = PopupModel::fromJson(json{{"img", "https://i"}, {"jump_url", "https://j"}});
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->img, "https://i");
  EXPECT_EQ(popup->jumpUrl, "https://j");
}

// Lists are all-or-nothing: one bad element, a non-array or null rejects the list, while an empty
// array gives an empty list.
TEST(RecordLists, OneRejectedElementRejectsTheList) {
  auto good = json::array({test::todaySample(), test::todaySample()});
  auto list = readList<TodayListModel>(good);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  auto bad = good;
  bad[1].erase("sn");
  EXPECT_FALSE(readList<TodayListModel>(bad));
  EXPECT_FALSE(readList<TodayListModel>(json::object()));
  EXPECT_FALSE(readList<TodayListModel>(json(nullptr)));
  auto empty = readList<TodayListModel>(json::array());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// The menu order is en, zh_tw, vi, id, and no language starts selected.
TEST(Languages, FourOfferedInMenuOrder) {
  auto languages = SettingLanguageModel::offeredLanguages();
  ASSERT_EQ(languages.size(), 4u);
  EXPECT_EQ(languages[0].languageCode, "en");
  EXPECT_EQ(languages[1].name, "中文繁體");
  EXPECT_EQ(languages[1].countryCode, "tw");
  EXPECT_EQ(languages[2].name, "Tiếng Việt");
  EXPECT_EQ(languages[3].languageCode, "id");
  for (const auto& language : languages) EXPECT_FALSE(language.isSelected);
}

// A default-constructed filter equals an empty one, with every criterion blank.
TEST(Filter, StartsEmpty) {
  FilterModel filter;
  EXPECT_EQ(filter, FilterModel{});
  EXPECT_TRUE(filter.country.empty() && filter.ispName.empty() && filter.dataType.empty());
}

}  // namespace
}  // namespace orvex
