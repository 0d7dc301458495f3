/*
 * Keeps the location pickers of the home search (country, state, city, ISP and postal). The full
 * catalogues are held privately, and each Observable list holds the subset currently offered.
 * Catalogues come from cached JSON texts decoded off the UI thread. Typing narrows a list by
 * case-insensitive substring; selecting an entry narrows the dependent lists and clears the
 * dependent fields. States are derived from the offered countries, and cities from offered or
 * catalogue countries, so countries must be set before those lists are updated.
 */
#include "orvex/controller/home_search_view_model.hpp"

#include <algorithm>

#include "orvex/common/logger.hpp"
#include "orvex/bridge/task_isolate.hpp"
#include "orvex/controller/text_match.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex {
namespace {

// The entries of `scope` whose display text contains `text` ignoring case;
// the whole scope for an empty text.
template <typename T, typename Display>
ModelList<T> narrow(const ModelList<T>& scope, std::string_view text, Display display) {
  // The result holds the same entry references as scope; only the list itself is new.
  const CaseInsensitiveNeedle needle(text);
  if (needle.empty()) return scope;
  ModelList<T> offered;
  for (const auto& entry : scope) {
    if (needle.foundIn(display(*entry))) offered.push_back(entry);
  }
  return offered;
}

const std::string& codeOf(const auto& entry) { return entry.code; }
const std::string& nameOf(const auto& entry) { return entry.name; }

template <typename T>
bool offers(const ModelList<T>& offered, std::string_view text, const std::string& (*display)(const T&)) {
  return std::any_of(offered.begin(), offered.end(), [&](const auto& entry) { return display(*entry) == text; });
}

// Empty pieces are dropped, so "US,,CA," gives US and CA. The loop runs while start <= size so the
// last piece, which has no trailing comma, is still taken: find returns npos there and is clamped
// to size.
std::vector<std::string> splitCodes(const std::string& text) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) codes.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return codes;
}

}  // namespace

HomeSearchViewModel::HomeSearchViewModel(AppPreferences& preferences) : preferences_(preferences) {}

void HomeSearchViewModel::setAllCountryModels(ModelList<CountryModel> countries) {
  allCountryModels_ = std::move(countries);
  countryModels.set(allCountryModels_);
  updateStates(std::nullopt);
  updateCities(std::nullopt, std::nullopt);
}

void HomeSearchViewModel::setAllIspCountries(CountryKeyedLists<IspModel> isps) {
  allIspCountries_ = std::move(isps);
  updateIsps(std::nullopt);
}

void HomeSearchViewModel::setAllPostalCountries(CountryKeyedLists<PostalModel> postals) {
  allPostalCountries_ = std::move(postals);
  updatePostals(std::nullopt);
}

void HomeSearchViewModel::setAllStateModels(ModelList<StateModel> states) {
  allStateModels_ = std::move(states);
  stateModels.set(allStateModels_);
}

void HomeSearchViewModel::setAllCityModels(ModelList<CityModel> cities) {
  allCityModels_ = std::move(cities);
  cityModels.set(allCityModels_);
}

void HomeSearchViewModel::setAllIspModels(ModelList<IspModel> isps) {
  allIspModels_ = std::move(isps);
  ispModels.set(allIspModels_);
}

void HomeSearchViewModel::setAllPostalModels(ModelList<PostalModel> postals) {
  allPostalModels_ = std::move(postals);
  postalModels.set(allPostalModels_);
}

void HomeSearchViewModel::getLocalJsonFile(std::function<void()> done) {
  // Reading the texts is a map look-up; decoding a world catalogue is what
  // would stall a frame, so only that leaves the UI thread.
  LocationCacheTexts texts{preferences_.getText(pref_keys::kAreaJson), preferences_.getText(pref_keys::kIspJson),
                           preferences_.getText(pref_keys::kPostalJson)};
  // Each load gets a sequence number. A result whose number is not newer than the last applied one
  // is dropped, so overlapping loads cannot replace newer catalogues with older ones.
  const std::uint64_t load = ++loadsStarted_;
  // The callback holds only a weak pointer, so it does nothing once self_ is released.
  std::weak_ptr<HomeSearchViewModel*> self = self_;
  TaskIsolate::addIsolateTask<DecodedLocationCaches, LocationCacheTexts>(
      &decodeLocationCaches, std::move(texts),
      [self, load, done = std::move(done)](IsolateResult<DecodedLocationCaches> result) {
        auto alive = self.lock();
        // When the view model is gone, done is not called.
        if (!alive) return;
        HomeSearchViewModel& model = **alive;
        // A decoding failure is only logged; done still runs in both branches.
        if (!result.ok()) {
          Logger::line("location caches could not be decoded: " + result.error);
        } else if (load > model.newestApplied_) {
          model.newestApplied_ = load;
          model.applyLocationCaches(std::move(*result.value));
        }
        if (done) done();
      });
}

// Each cache that decoded replaces its catalogue; a missing one leaves the current catalogue in
// place.
void HomeSearchViewModel::applyLocationCaches(DecodedLocationCaches caches) {
  for (const auto& key : caches.problems) Logger::line("location cache \"" + key + "\" cannot be decoded; ignored");
  if (caches.countries) setAllCountryModels(std::move(*caches.countries));
  if (caches.isps) setAllIspCountries(std::move(*caches.isps));
  if (caches.postals) setAllPostalCountries(std::move(*caches.postals));
}

// Searches only the currently offered countries and returns nullptr when the code is absent.
ModelRef<CountryModel> HomeSearchViewModel::offeredCountry(std::string_view code) const {
  for (const auto& country : countryModels.get()) {
    if (country->code == code) return country;
  }
  return nullptr;
}

ModelRef<CountryModel> HomeSearchViewModel::catalogueCountry(std::string_view code) const {
  for (const auto& country : allCountryModels_) {
    if (country->code == code) return country;
  }
  return nullptr;
}

// With no country, the states of every offered country are concatenated. A code that is unknown or
// not offered yields an empty list.
void HomeSearchViewModel::updateStates(const std::optional<std::string>& country) {
  ModelList<StateModel> states;
  if (!country) {
    for (const auto& offered : countryModels.get()) {
      auto own = statesOf(offered);
      states.insert(states.end(), own.begin(), own.end());
    }
  } else if (auto found = offeredCountry(*country)) {
    states = statesOf(found);
  }
  setAllStateModels(std::move(states));
}

// With a state code, only that state's cities are taken and the loop stops at the first match.
// With no state, every state of the owner contributes.
void HomeSearchViewModel::updateCities(const std::optional<std::string>& country,
                                       const std::optional<std::string>& state) {
  ModelList<CityModel> cities;
  auto addStates = [&](const ModelRef<CountryModel>& owner) {
    for (const auto& own : owner->stateList) {
      if (state && own.code != *state) continue;
      auto list = citiesOf(owner, own);
      cities.insert(cities.end(), list.begin(), list.end());
      if (state) break;
    }
  };
  if (!country) {
    for (const auto& offered : countryModels.get()) addStates(offered);
  } else {
    // The country of a chosen state or city may lie outside the offered
    // countries (a narrowed country list); fall back to the catalogue.
    auto owner = offeredCountry(*country);
    if (!owner) owner = catalogueCountry(*country);
    if (owner) addStates(owner);
  }
  setAllCityModels(std::move(cities));
}

// No country concatenates all the per-country lists; a country without an entry gives an empty
// list.
void HomeSearchViewModel::updateIsps(const std::optional<std::string>& country) {
  if (!country) {
    setAllIspModels(allIspCountries_.concatenated());
    return;
  }
  const auto* list = allIspCountries_.find(*country);
  setAllIspModels(list != nullptr ? *list : ModelList<IspModel>{});
}

void HomeSearchViewModel::updatePostals(const std::optional<std::string>& country) {
  if (!country) {
    setAllPostalModels(allPostalCountries_.concatenated());
    return;
  }
  const auto* list = allPostalCountries_.find(*country);
  setAllPostalModels(list != nullptr ? *list : ModelList<PostalModel>{});
}

// Non-empty text only narrows the country list and leaves the dependent lists alone. Empty text
// restores the list: the whole catalogue when no limit is saved, otherwise the countries named in
// the saved comma-separated limit, matched ignoring case and in the limit's order.
void HomeSearchViewModel::searchCountry(std::string_view text) {
  if (!text.empty()) {
    countryModels.set(narrow(allCountryModels_, text, codeOf<CountryModel>));
    return;
  }
  const std::string limit = preferences_.getText(pref_keys::kLimitCountry).value_or("");
  if (limit.empty()) {
    countryModels.set(allCountryModels_);
    updateStates(std::nullopt);
    updateCities(std::nullopt, std::nullopt);
    updateIsps(std::nullopt);
    updatePostals(std::nullopt);
    return;
  }
  ModelList<CountryModel> limited;
  for (const auto& code : splitCodes(limit)) {
    for (const auto& country : allCountryModels_) {
      if (equalsIgnoringCase(country->code, code)) limited.push_back(country);
    }
  }
  countryModels.set(std::move(limited));
  updateStates(std::nullopt);
  updateCities(std::nullopt, std::nullopt);
}

// Empty text also rebuilds the cities from all offered countries, which drops any narrowing by
// state.
void HomeSearchViewModel::searchState(std::string_view text) {
  stateModels.set(narrow(allStateModels_, text, codeOf<StateModel>));
  if (text.empty()) updateCities(std::nullopt, std::nullopt);
}

void HomeSearchViewModel::searchCity(std::string_view text) {
  cityModels.set(narrow(allCityModels_, text, codeOf<CityModel>));
}

void HomeSearchViewModel::searchIsp(std::string_view text) {
  ispModels.set(narrow(allIspModels_, text, nameOf<IspModel>));
}

void HomeSearchViewModel::searchPostal(std::string_view text) {
  postalModels.set(narrow(allPostalModels_, text, nameOf<PostalModel>));
}

// Ignored unless the code is among the offered countries; otherwise each dependent list is
// narrowed to that country and the dependent fields are cleared.
void HomeSearchViewModel::selectCountry(const std::string& code) {
  if (!offers(countryModels.get(), code, codeOf<CountryModel>)) return;
  updateStates(code);
  updateCities(code, std::nullopt);
  updateIsps(code);
  updatePostals(code);
  showCountrySearch.set(false);
  countryController.set(code);
  stateController.set("");
  cityController.set("");
  ispController.set("");
  postalController.set("");
}

// The owning country comes from the full catalogue. An unknown code gives "", and updateCities
// then finds no owner and offers no cities.
void HomeSearchViewModel::selectState(const std::string& code) {
  if (!offers(stateModels.get(), code, codeOf<StateModel>)) return;
  const std::string country = getCountry(code);
  updateCities(country, code);
  updateIsps(country);
  updatePostals(country);
  showStateSearch.set(false);
  stateController.set(code);
  countryController.set(country);
  cityController.set("");
  ispController.set("");
}

// The country and state come from a full-catalogue scan; the state and city lists are left as they
// are.
void HomeSearchViewModel::selectCity(const std::string& code) {
  if (!offers(cityModels.get(), code, codeOf<CityModel>)) return;
  const auto [country, state] = getCountryAndState(code);
  showCitySearch.set(false);
  cityController.set(code);
  countryController.set(country);
  stateController.set(state);
  ispController.set("");
  updateIsps(country);
  updatePostals(country);
}

void HomeSearchViewModel::selectIsp(const std::string& name) {
  if (!offers(ispModels.get(), name, nameOf<IspModel>)) return;
  showIspSearch.set(false);
  ispController.set(name);
}

void HomeSearchViewModel::selectPostal(const std::string& name) {
  if (!offers(postalModels.get(), name, nameOf<PostalModel>)) return;
  showPostalSearch.set(false);
  postalController.set(name);
}

// Linear scan of the whole catalogue in which the first match wins; returns "" when no state has
// the code.
std::string HomeSearchViewModel::getCountry(std::string_view stateCode) const {
  for (const auto& country : allCountryModels_) {
    for (const auto& state : country->stateList) {
      if (state.code == stateCode) return country->code;
    }
  }
  return "";
}

std::pair<std::string, std::string> HomeSearchViewModel::getCountryAndState(std::string_view cityCode) const {
  for (const auto& country : allCountryModels_) {
    for (const auto& state : country->stateList) {
      for (const auto& city : state.cityList) {
        if (city.code == cityCode) return {country->code, state.code};
      }
    }
  }
  return {"", ""};
}

// Each set notifies even when the picker is already hidden.
void HomeSearchViewModel::closeAllSearchViews() {
  showCountrySearch.set(false);
  showStateSearch.set(false);
  showCitySearch.set(false);
  showIspSearch.set(false);
  showPostalSearch.set(false);
}

}  // namespace orvex
