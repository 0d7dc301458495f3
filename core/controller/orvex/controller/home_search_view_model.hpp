#pragma once
// The location search shared by every filter bar: the filter text fields, the
// five drop-down lists with type-to-narrow, and the cascade that keeps
// country, state, city, ISP and postal code consistent.
//
// Lists are ModelList<T> (shared entries, see location_catalogue.hpp); a view
// shows `entry->code` (countries, states, cities) or `entry->name` (ISPs,
// postal codes).
#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orvex/common/observable.hpp"
#include "orvex/controller/location_catalogue.hpp"
#include "orvex/controller/text_controller.hpp"

namespace orvex {

class AppPreferences;

class HomeSearchViewModel : public sigc::trackable {
 public:
  explicit HomeSearchViewModel(AppPreferences& preferences);

  // Filter text fields.
  TextController countryController, stateController, cityController;
  TextController ispController, postalController;
  TextController startIpController, endIpController;
  // Extraction link fields.
  TextController apiStartPortController, apiNumController, apiPortController, apiUrlController;

  // Which drop-down is open; pointer over a field's arrow.
  Observable<bool> showCountrySearch{false}, showStateSearch{false}, showCitySearch{false};
  Observable<bool> showIspSearch{false}, showPostalSearch{false};
  Observable<bool> countryHover{false}, stateHover{false}, cityHover{false}, ispHover{false};
  // Extraction link data type: 1 TXT, 2 JSON.
  Observable<std::int64_t> apiDataType{1};

  // Offered entries of each drop-down.
  Observable<ModelList<CountryModel>> countryModels;
  Observable<ModelList<StateModel>> stateModels;
  Observable<ModelList<CityModel>> cityModels;
  Observable<ModelList<IspModel>> ispModels;
  Observable<ModelList<PostalModel>> postalModels;

  // Whole catalogue and scopes. The setters keep the offered lists in step.
  const ModelList<CountryModel>& allCountryModels() const { return allCountryModels_; }
  const ModelList<StateModel>& allStateModels() const { return allStateModels_; }
  const ModelList<CityModel>& allCityModels() const { return allCityModels_; }
  const CountryKeyedLists<IspModel>& allIspCountries() const { return allIspCountries_; }
  const ModelList<IspModel>& allIspModels() const { return allIspModels_; }
  const CountryKeyedLists<PostalModel>& allPostalCountries() const { return allPostalCountries_; }
  const ModelList<PostalModel>& allPostalModels() const { return allPostalModels_; }

  // Also offers them all and recomputes states and cities for no country.
  void setAllCountryModels(ModelList<CountryModel> countries);
  // Also recomputes ISPs (postal codes) for no country.
  void setAllIspCountries(CountryKeyedLists<IspModel> isps);
  void setAllPostalCountries(CountryKeyedLists<PostalModel> postals);
  // Each also offers the whole scope.
  void setAllStateModels(ModelList<StateModel> states);
  void setAllCityModels(ModelList<CityModel> cities);
  void setAllIspModels(ModelList<IspModel> isps);
  void setAllPostalModels(ModelList<PostalModel> postals);

  // Loads the three caches from the store. Decoding runs on a worker (a
  // world catalogue would stall the window for several frames); the result
  // is applied on the UI thread, after which `done` runs. A load that
  // finishes after a newer one is dropped.
  void getLocalJsonFile(std::function<void()> done = {});
  // Applies decoded caches at once (what getLocalJsonFile does on return).
  void applyLocationCaches(DecodedLocationCaches caches);

  // Scopes; every argument may be absent.
  void updateStates(const std::optional<std::string>& country);
  void updateCities(const std::optional<std::string>& country, const std::optional<std::string>& state);
  void updateIsps(const std::optional<std::string>& country);
  void updatePostals(const std::optional<std::string>& country);

  // Type-to-narrow.
  void searchCountry(std::string_view text);
  void searchState(std::string_view text);
  void searchCity(std::string_view text);
  void searchIsp(std::string_view text);
  void searchPostal(std::string_view text);

  // Choices from a drop-down; each does nothing unless the entry is offered.
  void selectCountry(const std::string& code);
  void selectState(const std::string& code);
  void selectCity(const std::string& code);
  void selectIsp(const std::string& name);
  void selectPostal(const std::string& name);

  // Reverse look-ups in catalogue order; "" when nothing has the code.
  std::string getCountry(std::string_view stateCode) const;
  std::pair<std::string, std::string> getCountryAndState(std::string_view cityCode) const;

  // Closes the five drop-downs.
  void closeAllSearchViews();

 private:
  ModelRef<CountryModel> offeredCountry(std::string_view code) const;
  ModelRef<CountryModel> catalogueCountry(std::string_view code) const;

  AppPreferences& preferences_;
  ModelList<CountryModel> allCountryModels_;
  ModelList<StateModel> allStateModels_;
  ModelList<CityModel> allCityModels_;
  CountryKeyedLists<IspModel> allIspCountries_;
  ModelList<IspModel> allIspModels_;
  CountryKeyedLists<PostalModel> allPostalCountries_;
  ModelList<PostalModel> allPostalModels_;

  std::uint64_t loadsStarted_ = 0;
  std::uint64_t newestApplied_ = 0;
  // Lets a worker's late reply find out that this model is gone.
  std::shared_ptr<HomeSearchViewModel*> self_ = std::make_shared<HomeSearchViewModel*>(this);
};

}  // namespace orvex
