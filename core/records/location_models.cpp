// Readers of the location catalogue records: countries with their states and
// cities, ISPs and postal codes. The catalogue is only ever read.
#include "orvex/records/city_model.hpp"
#include "orvex/records/country_model.hpp"
#include "orvex/records/isp_model.hpp"
#include "orvex/records/json_fields.hpp"
#include "orvex/records/postal_model.hpp"
#include "orvex/records/record_list.hpp"
#include "orvex/records/state_model.hpp"

namespace orvex {

namespace {

// Sub-lists are optional: absent or null gives an empty list, but anything
// else that is not an array of valid records rejects the owner.
template <typename T>
std::vector<T> readSubList(json_fields::ObjectReader& in, std::string_view key) {
  const auto* value = in.member(key);
  if (value == nullptr) return {};
  auto list = readList<T>(*value);
  if (!list) {
    in.fail();
    return {};
  }
  return std::move(*list);
}

}  // namespace

std::optional<CityModel> CityModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  CityModel city;
  city.code = in.requiredText("code");
  in.requiredText("name");  // must be text, but only the code is kept
  if (!in.ok()) return std::nullopt;
  return city;
}

std::optional<StateModel> StateModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  StateModel state;
  state.code = in.requiredText("code");
  state.name = in.requiredText("name");
  state.cityList = readSubList<CityModel>(in, "city_list");
  if (!in.ok()) return std::nullopt;
  return state;
}

std::optional<CountryModel> CountryModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  CountryModel country;
  country.code = in.requiredText("code");
  country.name = in.requiredText("name");
  country.stateList = readSubList<StateModel>(in, "state_list");
  if (!in.ok()) return std::nullopt;
  return country;
}

std::optional<IspModel> IspModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  if (!in.ok()) return std::nullopt;
  return IspModel{in.optionalText("code").value_or(""), in.optionalText("name").value_or("")};
}

std::optional<PostalModel> PostalModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  PostalModel postal;
  postal.name = in.requiredText("name");
  if (!in.ok()) return std::nullopt;
  return postal;
}

}  // namespace orvex
