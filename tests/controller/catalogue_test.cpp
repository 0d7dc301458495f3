// The location catalogue: scopes, type-to-narrow, the choice cascades,
// "Limit Country", reverse look-ups and loading the caches from the store.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_test_support.hpp"
#include "orvex/controller/home_search_view_model.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"
#include "orvex/store/preferences_store.hpp"
#include "temp_dir.hpp"

namespace orvex {
namespace {

using nlohmann::json;

// US: NY (NewYork, Buffalo), CA (LosAngeles); GB: ENG (London); DE: BE (Berlin).
// The state code "NY" appears once; the city "Springfield" is in US/IL and GB/ENG.
const char* kArea = R"([
  {"code":"US","name":"United States","state_list":[
     {"code":"NY","name":"New York","city_list":[{"code":"NewYork","name":"x"},{"code":"Buffalo","name":"x"}]},
     {"code":"CA","name":"California","city_list":[{"code":"LosAngeles","name":"x"}]},
     {"code":"IL","name":"Illinois","city_list":[{"code":"Springfield","name":"x"}]}]},
  {"code":"GB","name":"United Kingdom","state_list":[
     {"code":"ENG","name":"England","city_list":[{"code":"London","name":"x"},{"code":"Springfield","name":"x"}]}]},
  {"code":"DE","name":"Germany","state_list":[
     {"code":"BE","name":"Berlin","city_list":[{"code":"Berlin","name":"x"}]}]},
  {"code":"AU","name":"Australia"}
])";
// ISP lists keyed by country code; DE and AU have none, so choosing them yields an empty ISP list.
const char* kIsp = R"({"US":[{"code":"AS7922","name":"Comcast"},{"code":"AS701","name":"Verizon"}],
                      "GB":[{"code":"AS2856","name":"BT"}]})";
// Postal codes per country carry only a name, so a name is all they can be narrowed by.
const char* kPostal = R"({"US":[{"name":"10001"},{"name":"90001"}],"GB":[{"name":"SW1A"}]})";

// codes and names flatten a model list into plain strings for comparison.
template <typename T>
std::vector<std::string> codes(const ModelList<T>& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry->code);
  return out;
}
template <typename T>
std::vector<std::string> names(const ModelList<T>& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry->name);
  return out;
}
using Codes = std::vector<std::string>;

class Catalogue : public ::testing::Test {
 protected:
  // Each test gets a fresh preferences store in its own temporary directory and a view model
  // loaded from the three texts in area, ISP, postal order.
  void SetUp() override {
    store_ = std::make_unique<PreferencesStore>(dir_.path() + "/prefs");
    prefs_ = std::make_unique<AppPreferences>(*store_, [] { return std::string("m"); });
    search_ = std::make_unique<HomeSearchViewModel>(*prefs_);
    search_->applyLocationCaches(decodeLocationCaches({kArea, kIsp, kPostal}));
  }
  testing::TempDir dir_;
  std::unique_ptr<PreferencesStore> store_;
  std::unique_ptr<AppPreferences> prefs_;
  std::unique_ptr<HomeSearchViewModel> search_;
};

TEST_F(Catalogue, LoadedCachesOfferEverythingForNoCountry) {
  // AU has no state_list yet is still offered; with no country chosen, states and cities from
  // every country follow in catalogue order.
  EXPECT_EQ(codes(search_->countryModels.get()), (Codes{"US", "GB", "DE", "AU"}));
  EXPECT_EQ(codes(search_->stateModels.get()), (Codes{"NY", "CA", "IL", "ENG", "BE"}));
  // Springfield appears twice: cities are not merged across countries.
  EXPECT_EQ(codes(search_->cityModels.get()),
            (Codes{"NewYork", "Buffalo", "LosAngeles", "Springfield", "London", "Springfield", "Berlin"}));
  // The ISP and postal lists keep the cache's country order.
  EXPECT_EQ(names(search_->ispModels.get()), (Codes{"Comcast", "Verizon", "BT"}));
  EXPECT_EQ(names(search_->postalModels.get()), (Codes{"10001", "90001", "SW1A"}));
}

TEST_F(Catalogue, TypeToNarrowIgnoresCaseAndUsesTheDisplayText) {
  // Countries narrow by code: "u" keeps US and AU but not GB, whose name "United Kingdom" would
  // have matched.
  search_->searchCountry("u");
  EXPECT_EQ(codes(search_->countryModels.get()), (Codes{"US", "AU"}));
  // Cities also match on their code here, since every city name is "x".
  search_->searchCity("SPRING");
  EXPECT_EQ(codes(search_->cityModels.get()), (Codes{"Springfield", "Springfield"}));
  search_->searchIsp("ve");  // ISPs narrow by name, not code
  EXPECT_EQ(names(search_->ispModels.get()), (Codes{"Verizon"}));
  // "as7" occurs in the code AS7922, but ISPs narrow by name only, so nothing is left.
  search_->searchIsp("as7");
  EXPECT_TRUE(search_->ispModels.get().empty());
  search_->searchPostal("sw");
  EXPECT_EQ(names(search_->postalModels.get()), (Codes{"SW1A"}));
  search_->searchState("");
  EXPECT_EQ(search_->stateModels.get().size(), 5u);
}

TEST_F(Catalogue, NarrowingNotifiesTheOfferedList) {
  int notified = 0;
  // The watcher captures a local by reference, so it is disconnected before the test returns.
  auto connection = search_->cityModels.watch([&] { ++notified; });
  search_->searchCity("lon");
  EXPECT_EQ(notified, 1);
  connection.disconnect();
}

TEST_F(Catalogue, SelectCountryCascades) {
  // The postal text and the open country search are preset so the cascade can be seen clearing
  // them.
  search_->postalController.set("10001");
  search_->showCountrySearch.set(true);
  search_->selectCountry("GB");
  EXPECT_EQ(search_->countryController.get(), "GB");
  EXPECT_EQ(search_->stateController.get(), "");
  EXPECT_EQ(search_->postalController.get(), "");
  EXPECT_FALSE(search_->showCountrySearch.get());
  // Every list below is cut to GB's entries.
  EXPECT_EQ(codes(search_->stateModels.get()), (Codes{"ENG"}));
  EXPECT_EQ(codes(search_->cityModels.get()), (Codes{"London", "Springfield"}));
  EXPECT_EQ(names(search_->ispModels.get()), (Codes{"BT"}));
  EXPECT_EQ(names(search_->postalModels.get()), (Codes{"SW1A"}));
}

TEST_F(Catalogue, CountryMissingFromTheIspMapGivesAnEmptyIspList) {
  search_->selectCountry("DE");
  EXPECT_TRUE(search_->ispModels.get().empty());
  EXPECT_TRUE(search_->postalModels.get().empty());
  EXPECT_EQ(codes(search_->cityModels.get()), (Codes{"Berlin"}));
}

TEST_F(Catalogue, SelectStateFillsTheCountryAndNarrowsCities) {
  search_->cityController.set("Buffalo");
  search_->ispController.set("Comcast");
  search_->postalController.set("10001");
  // The state's country is filled in by reverse look-up (CA gives US), city and ISP are cleared,
  // and the ISP list narrows to US.
  search_->selectState("CA");
  EXPECT_EQ(search_->stateController.get(), "CA");
  EXPECT_EQ(search_->countryController.get(), "US");
  EXPECT_EQ(search_->cityController.get(), "");
  EXPECT_EQ(search_->ispController.get(), "");
  EXPECT_EQ(search_->postalController.get(), "10001");  // the state choice keeps the postal field
  EXPECT_EQ(codes(search_->cityModels.get()), (Codes{"LosAngeles"}));
  EXPECT_EQ(names(search_->ispModels.get()), (Codes{"Comcast", "Verizon"}));
}

TEST_F(Catalogue, SelectCityFillsCountryAndStateAndKeepsPostal) {
  search_->postalController.set("SW1A");
  search_->ispController.set("BT");
  search_->selectCity("Springfield");  // first in catalogue order: US / IL
  EXPECT_EQ(search_->cityController.get(), "Springfield");
  EXPECT_EQ(search_->countryController.get(), "US");
  EXPECT_EQ(search_->stateController.get(), "IL");
  // The ISP is cleared even though BT was set, and the offered ISPs switch to the chosen city's
  // country.
  EXPECT_EQ(search_->ispController.get(), "");
  EXPECT_EQ(search_->postalController.get(), "SW1A");
  EXPECT_EQ(names(search_->ispModels.get()), (Codes{"Comcast", "Verizon"}));
}

TEST_F(Catalogue, ChoicesOutsideTheOfferedEntriesDoNothing) {
  search_->selectCountry("GB");  // states offered: ENG only
  // After choosing GB only ENG is offered, so NY is refused and the country stays GB.
  search_->selectState("NY");
  EXPECT_EQ(search_->stateController.get(), "");
  EXPECT_EQ(search_->countryController.get(), "GB");
  search_->selectCity("Berlin");
  EXPECT_EQ(search_->cityController.get(), "");
  search_->selectIsp("Comcast");
  EXPECT_EQ(search_->ispController.get(), "");
  // FR is not in the catalogue at all and is refused the same way.
  search_->selectCountry("FR");
  EXPECT_EQ(search_->countryController.get(), "GB");
  // BT and SW1A are among GB's offered entries, so these choices are taken.
  search_->selectIsp("BT");
  EXPECT_EQ(search_->ispController.get(), "BT");
  search_->selectPostal("SW1A");
  EXPECT_EQ(search_->postalController.get(), "SW1A");
}

TEST_F(Catalogue, ReverseLookUps) {
  // getCountry takes a state code; an unknown one gives an empty string.
  EXPECT_EQ(search_->getCountry("ENG"), "GB");
  EXPECT_EQ(search_->getCountry("nowhere"), "");
  // getCountryAndState takes a city code and answers with both parents; an unknown city gives two
  // empty strings.
  EXPECT_EQ(search_->getCountryAndState("Berlin"), (std::pair<std::string, std::string>{"DE", "BE"}));
  EXPECT_EQ(search_->getCountryAndState("Atlantis"), (std::pair<std::string, std::string>{"", ""}));
}

TEST_F(Catalogue, LimitCountryOffersTheSettingsCodesInItsOrder) {
  // Lower-case "de" still matches DE, and the offered order follows the setting, not the
  // catalogue.
  prefs_->saveText(pref_keys::kLimitCountry, "de,XX,US");  // XX matches nothing and is skipped
  search_->searchCountry("");
  EXPECT_EQ(codes(search_->countryModels.get()), (Codes{"DE", "US"}));
  // States follow the limited countries in the same order: BE first, then the US ones.
  EXPECT_EQ(codes(search_->stateModels.get()), (Codes{"BE", "NY", "CA", "IL"}));
  // Typing ignores the limit; clearing brings the limited list back.
  search_->searchCountry("g");
  EXPECT_EQ(codes(search_->countryModels.get()), (Codes{"GB"}));
  search_->searchCountry("");
  EXPECT_EQ(codes(search_->countryModels.get()), (Codes{"DE", "US"}));
  // Without a limit every country, and ISPs and postal codes for no country.
  search_->selectCountry("US");
  prefs_->saveText(pref_keys::kLimitCountry, "");
  search_->searchCountry("");
  EXPECT_EQ(search_->countryModels.get().size(), 4u);
  // US was selected, which would narrow ISPs to two; three are offered, so the empty search
  // rebuilds them for no country.
  EXPECT_EQ(search_->ispModels.get().size(), 3u);
}

TEST_F(Catalogue, UndecodableCacheLeavesTheModelAsItWas) {
  // The area text parses but its code is a number, the ISP text is absent, and the postal text is
  // not JSON.
  auto decoded = decodeLocationCaches({std::string("[{\"code\":1}]"), std::nullopt, std::string("not json")});
  EXPECT_FALSE(decoded.countries.has_value());
  EXPECT_FALSE(decoded.isps.has_value());
  // An absent text is not a problem; only texts that fail to decode are listed.
  EXPECT_EQ(decoded.problems, (Codes{"area_json", "postal_json"}));
  search_->applyLocationCaches(std::move(decoded));
  // Parts that did not decode leave the earlier models in place: still four countries and three
  // postal codes.
  EXPECT_EQ(search_->countryModels.get().size(), 4u);
  EXPECT_EQ(search_->postalModels.get().size(), 3u);
}

TEST_F(Catalogue, GetLocalJsonFileLoadsTheStoredCachesOnAWorker) {
  // A new view model, so its lists start empty and are filled only from the stored texts.
  HomeSearchViewModel fresh(*prefs_);
  prefs_->saveText(pref_keys::kAreaJson, kArea);
  prefs_->saveText(pref_keys::kIspJson, R"({"GB":[{"code":"AS1","name":"One"}]})");
  bool done = false;
  fresh.getLocalJsonFile([&] { done = true; });
  EXPECT_FALSE(done);  // the result arrives from the loop
  ASSERT_TRUE(testing::runUntil([&] { return done; }));
  EXPECT_EQ(codes(fresh.countryModels.get()), (Codes{"US", "GB", "DE", "AU"}));
  EXPECT_EQ(names(fresh.ispModels.get()), (Codes{"One"}));
  EXPECT_TRUE(fresh.postalModels.get().empty());  // "postal_json" absent
}

TEST_F(Catalogue, AnOlderLoadFinishingLastIsDropped) {
  HomeSearchViewModel fresh(*prefs_);
  prefs_->saveText(pref_keys::kAreaJson, kArea);
  int finished = 0;
  fresh.getLocalJsonFile([&] { ++finished; });
  // The stored area text changes between the two loads, so the second load reads only France.
  prefs_->saveText(pref_keys::kAreaJson, R"([{"code":"FR","name":"France"}])");
  fresh.getLocalJsonFile([&] { ++finished; });
  ASSERT_TRUE(testing::runUntil([&] { return finished == 2; }));
  // Both callbacks run, but only the newest load's result is kept, even when the older one
  // finishes last.
  EXPECT_EQ(codes(fresh.countryModels.get()), (Codes{"FR"}));
}

}  // namespace
}  // namespace orvex
