// The location catalogue at world size.
//
// Keystrokes run on the UI thread and must fit a frame (16 ms); decoding the
// stored caches and the ISP naming run on workers (300 ms and 200 ms).
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "orvex/controller/home_search_view_model.hpp"
#include "orvex/controller/isp_naming.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"
#include "orvex/store/preferences_store.hpp"

namespace orvex {
namespace {

std::string code(std::mt19937& random, const char* prefix, int length) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string out = prefix;
  for (int i = 0; i < length; ++i) out += letters[random() % 52];
  return out;
}

// 250 countries x 20 states x 30 cities.
const std::string& worldAreaJson() {
  static const std::string text = [] {
    std::mt19937 random(1);
    nlohmann::json countries = nlohmann::json::array();
    for (int c = 0; c < 250; ++c) {
      nlohmann::json states = nlohmann::json::array();
      for (int s = 0; s < 20; ++s) {
        nlohmann::json cities = nlohmann::json::array();
        for (int t = 0; t < 30; ++t) {
          const std::string city = code(random, "", 9);
          cities.push_back({{"code", city}, {"name", city}});
        }
        const std::string state = code(random, "", 6);
        states.push_back({{"code", state}, {"name", state}, {"city_list", cities}});
      }
      countries.push_back({{"code", "C" + std::to_string(c)}, {"name", code(random, "", 8)}, {"state_list", states}});
    }
    return countries.dump();
  }();
  return text;
}

// 250 countries x 200 ISP entries; keys AS0..AS99999.
const std::string& worldIspMapJson() {
  static const std::string text = [] {
    std::mt19937 random(2);
    nlohmann::json map = nlohmann::json::object();
    for (int c = 0; c < 250; ++c) {
      nlohmann::json entries = nlohmann::json::array();
      for (int i = 0; i < 200; ++i) {
        nlohmann::json entry = {{"code", "AS" + std::to_string(random() % 120000)}};
        if (i % 4 == 0) entry["name"] = code(random, "Own ", 8);
        entries.push_back(entry);
      }
      map["C" + std::to_string(c)] = entries;
    }
    return map.dump();
  }();
  return text;
}

std::vector<AsnEntry> asnLines() {
  std::mt19937 random(3);
  std::vector<AsnEntry> lines;
  lines.reserve(100000);
  for (int i = 0; i < 100000; ++i) lines.push_back({"AS" + std::to_string(i), code(random, "Carrier ", 12)});
  return lines;
}

// A model holding the world catalogue, as after start-up.
struct World {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orvex-bench-" + std::to_string(getpid()));
  std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>(dir);
  std::unique_ptr<AppPreferences> prefs = std::make_unique<AppPreferences>(*store, [] { return std::string("m"); });
  std::unique_ptr<HomeSearchViewModel> search = std::make_unique<HomeSearchViewModel>(*prefs);

  World() {
    IspListResult isp{nlohmann::ordered_json::parse(worldIspMapJson()), asnLines()};
    const std::string named = mateOrvexAnsTxt(isp).dump();
    search->applyLocationCaches(decodeLocationCaches({worldAreaJson(), named, std::nullopt}));
  }
  ~World() {
    search.reset();
    prefs.reset();
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

World& world() {
  static World instance;
  return instance;
}

// One keystroke in the city field: narrow 150,000 cities (and notify).
void BM_KeystrokeCity(benchmark::State& state) {
  auto& search = *world().search;
  const char* texts[] = {"a", "ab", "abc", "X", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    search.searchCity(texts[i++ % 5]);
    benchmark::DoNotOptimize(search.cityModels.get().size());
  }
  state.counters["cities"] = static_cast<double>(search.allCityModels().size());
}
BENCHMARK(BM_KeystrokeCity)->Unit(benchmark::kMillisecond);

// Clearing the country field: all countries, then states and cities and ISPs
// and postal codes recomputed for no country (the heaviest keystroke).
void BM_KeystrokeCountryCleared(benchmark::State& state) {
  auto& search = *world().search;
  for (auto _ : state) {
    search.searchCountry("");
    benchmark::DoNotOptimize(search.cityModels.get().size());
  }
}
BENCHMARK(BM_KeystrokeCountryCleared)->Unit(benchmark::kMillisecond);

void BM_KeystrokeState(benchmark::State& state) {
  auto& search = *world().search;
  const char* texts[] = {"q", "qw", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    search.searchState(texts[i++ % 3]);
    benchmark::DoNotOptimize(search.stateModels.get().size());
  }
}
BENCHMARK(BM_KeystrokeState)->Unit(benchmark::kMillisecond);

void BM_KeystrokeIsp(benchmark::State& state) {
  auto& search = *world().search;
  const char* texts[] = {"car", "carrier x", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    search.searchIsp(texts[i++ % 3]);
    benchmark::DoNotOptimize(search.ispModels.get().size());
  }
  state.counters["isps"] = static_cast<double>(search.allIspModels().size());
}
BENCHMARK(BM_KeystrokeIsp)->Unit(benchmark::kMillisecond);

// Choosing a city: the reverse look-up walks the catalogue.
void BM_SelectLastCity(benchmark::State& state) {
  auto& search = *world().search;
  search.searchCountry("");
  const std::string last = search.allCityModels().back()->code;
  for (auto _ : state) {
    search.searchCity("");
    search.selectCity(last);
    benchmark::DoNotOptimize(search.cityController.get().size());
  }
}
BENCHMARK(BM_SelectLastCity)->Unit(benchmark::kMillisecond);

// Decoding the stored caches (runs on a worker).
void BM_DecodeWorldCatalogue(benchmark::State& state) {
  const LocationCacheTexts texts{worldAreaJson(), std::nullopt, std::nullopt};
  for (auto _ : state) {
    auto decoded = decodeLocationCaches(texts);
    benchmark::DoNotOptimize(decoded.countries->size());
  }
  state.counters["area_json_MB"] = static_cast<double>(worldAreaJson().size()) / 1e6;
}
BENCHMARK(BM_DecodeWorldCatalogue)->Unit(benchmark::kMillisecond);

// Applying a decoded catalogue on the UI thread (what the worker's reply does).
void BM_ApplyDecodedCatalogue(benchmark::State& state) {
  auto& search = *world().search;
  const LocationCacheTexts texts{worldAreaJson(), std::nullopt, std::nullopt};
  for (auto _ : state) {
    state.PauseTiming();
    auto decoded = decodeLocationCaches(texts);
    state.ResumeTiming();
    search.applyLocationCaches(std::move(decoded));
  }
}
BENCHMARK(BM_ApplyDecodedCatalogue)->Unit(benchmark::kMillisecond);

// The whole load through the store and a worker, as at start-up.
void BM_GetLocalJsonFileEndToEnd(benchmark::State& state) {
  auto& w = world();
  w.prefs->saveText(pref_keys::kAreaJson, worldAreaJson());
  for (auto _ : state) {
    bool done = false;
    w.search->getLocalJsonFile([&] { done = true; });
    while (!done) g_main_context_iteration(nullptr, TRUE);
  }
}
BENCHMARK(BM_GetLocalJsonFileEndToEnd)->Unit(benchmark::kMillisecond);

// ISP naming: 100,000 ASN lines against 50,000 entries (runs on a worker).
void BM_IspNaming(benchmark::State& state) {
  const IspListResult input{nlohmann::ordered_json::parse(worldIspMapJson()), asnLines()};
  for (auto _ : state) {
    auto named = mateOrvexAnsTxt(input);
    benchmark::DoNotOptimize(named.size());
  }
}
BENCHMARK(BM_IspNaming)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

BENCHMARK_MAIN();
