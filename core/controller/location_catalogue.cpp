/*
 * Decodes the three cached location texts (the country catalogue, ISPs per country and postal
 * codes per country) into shared read-only records, and expands a country's nested states and
 * cities into lists of entries. decodeLocationCaches handles each text on its own. A text that is
 * present but fails to parse, or has any element that fails fromJson, leaves only that result
 * empty and adds its key to problems. An absent text leaves both untouched.
 */
#include "orvex/controller/location_catalogue.hpp"

#include <nlohmann/json.hpp>

namespace orvex {
namespace {

// Object keys keep the cache's order: the ISP and postal lists of "no
// country" are concatenated in the order the cache lists the countries.
using OrderedJson = nlohmann::ordered_json;

std::optional<OrderedJson> parse(const std::string& text) {
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  auto value = OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

template <typename T>
std::optional<CountryKeyedLists<T>> decodeKeyedLists(const std::string& text) {
  auto value = parse(text);
  if (!value || !value->is_object()) return std::nullopt;
  CountryKeyedLists<T> lists;
  for (const auto& [country, array] : value->items()) {
    // Decoding is all-or-nothing: one non-array value, such as "CA": 5 next to a valid "US" list,
    // rejects the whole text rather than skipping that country.
    if (!array.is_array()) return std::nullopt;
    ModelList<T> list;
    list.reserve(array.size());
    for (const auto& element : array) {
      auto record = T::fromJson(nlohmann::json(element));
      if (!record) return std::nullopt;
      list.push_back(std::make_shared<const T>(std::move(*record)));
    }
    lists.put(country, std::move(list));
  }
  return lists;
}

// Countries use the plain json type because only array order matters here, and arrays keep their
// order in either type.
std::optional<ModelList<CountryModel>> decodeCountries(const std::string& text) {
  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_array()) return std::nullopt;
  ModelList<CountryModel> countries;
  countries.reserve(value.size());
  for (const auto& element : value) {
    auto country = CountryModel::fromJson(element);
    if (!country) return std::nullopt;
    countries.push_back(std::make_shared<const CountryModel>(std::move(*country)));
  }
  return countries;
}

}  // namespace

ModelList<StateModel> statesOf(const ModelRef<CountryModel>& country) {
  ModelList<StateModel> states;
  states.reserve(country->stateList.size());
  // Each entry is built from the country pointer and the address of one of its states, so it
  // points at the state while sharing ownership of the whole country record.
  for (const auto& state : country->stateList) states.emplace_back(country, &state);
  return states;
}

ModelList<CityModel> citiesOf(const ModelRef<CountryModel>& country, const StateModel& state) {
  ModelList<CityModel> cities;
  cities.reserve(state.cityList.size());
  // The city addresses belong to `state`, but ownership is taken from `country`, so `state` must
  // be one of that country's states.
  for (const auto& city : state.cityList) cities.emplace_back(country, &city);
  return cities;
}

DecodedLocationCaches decodeLocationCaches(const LocationCacheTexts& texts) {
  DecodedLocationCaches decoded;
  if (texts.areaJson) {
    decoded.countries = decodeCountries(*texts.areaJson);
    // For example, malformed area text gives empty countries and problems {"area_json"}, while the
    // ISP and postal texts still decode.
    if (!decoded.countries) decoded.problems.emplace_back("area_json");
  }
  if (texts.ispJson) {
    decoded.isps = decodeKeyedLists<IspModel>(*texts.ispJson);
    if (!decoded.isps) decoded.problems.emplace_back("isp_json");
  }
  if (texts.postalJson) {
    decoded.postals = decodeKeyedLists<PostalModel>(*texts.postalJson);
    if (!decoded.postals) decoded.problems.emplace_back("postal_json");
  }
  return decoded;
}

}  // namespace orvex
