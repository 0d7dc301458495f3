#pragma once
// The location catalogue as the search drop-downs hold it: countries with
// their states and cities, and ISP and postal lists per country code.
//
// A world catalogue has some hundred thousand cities, and the drop-downs
// re-slice it on every keystroke, so entries are shared, never copied: a list
// holds shared pointers into one immutable catalogue, and a state's pointer
// keeps its country (and so the whole snapshot) alive.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvex/records/city_model.hpp"
#include "orvex/records/country_model.hpp"
#include "orvex/records/isp_model.hpp"
#include "orvex/records/postal_model.hpp"
#include "orvex/records/state_model.hpp"

namespace orvex {

template <typename T>
using ModelRef = std::shared_ptr<const T>;
template <typename T>
using ModelList = std::vector<ModelRef<T>>;

// Country code -> list, in the order the cache names the countries.
template <typename T>
class CountryKeyedLists {
 public:
  using Entry = std::pair<std::string, ModelList<T>>;

  // A repeated country code replaces the earlier list in its place.
  void put(std::string country, ModelList<T> list) {
    if (auto found = index_.find(country); found != index_.end()) {
      entries_[found->second].second = std::move(list);
      return;
    }
    index_.emplace(country, entries_.size());
    entries_.emplace_back(std::move(country), std::move(list));
  }
  const ModelList<T>* find(std::string_view country) const {
    auto found = index_.find(std::string(country));
    return found == index_.end() ? nullptr : &entries_[found->second].second;
  }
  // Every list, one after the other, in country order.
  ModelList<T> concatenated() const {
    ModelList<T> all;
    std::size_t total = 0;
    for (const auto& entry : entries_) total += entry.second.size();
    all.reserve(total);
    for (const auto& entry : entries_) all.insert(all.end(), entry.second.begin(), entry.second.end());
    return all;
  }
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The states of one country and the cities of one state as shared entries
// (aliasing the owning country).
ModelList<StateModel> statesOf(const ModelRef<CountryModel>& country);
ModelList<CityModel> citiesOf(const ModelRef<CountryModel>& country, const StateModel& state);

// The raw cache texts; nothing where the key is not stored.
struct LocationCacheTexts {
  std::optional<std::string> areaJson;
  std::optional<std::string> ispJson;
  std::optional<std::string> postalJson;
};

// The decoded caches. A cache that is absent or cannot be decoded stays
// empty (and leaves the model as it was); `problems` names the ones that
// could not be decoded.
struct DecodedLocationCaches {
  std::optional<ModelList<CountryModel>> countries;
  std::optional<CountryKeyedLists<IspModel>> isps;
  std::optional<CountryKeyedLists<PostalModel>> postals;
  std::vector<std::string> problems;
};

// Pure and thread-safe: runs on a worker for a world-sized catalogue.
DecodedLocationCaches decodeLocationCaches(const LocationCacheTexts& texts);

}  // namespace orvex
