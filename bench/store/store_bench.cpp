// Preferences store costs on the calling (user-interface) thread, and the
// bytes the background writer puts on disk per operation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "orvex/store/app_preferences.hpp"
#include "sample_records.hpp"

namespace {

using orvex::AppPreferences;
using orvex::PreferencesStore;

class TempStoreDir {
 public:
  TempStoreDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempStoreDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path prefs() const { return path_ / "prefs"; }

 private:
  std::filesystem::path path_;
};

std::vector<orvex::TodayListModel> todayList(int count) {
  std::vector<orvex::TodayListModel> list;
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) list.push_back(orvex::bench::sampleToday(i));
  return list;
}

// ~20 MB of catalogue-like JSON text.
std::string worldCatalogue() {
  std::string text = "[";
  for (int i = 0; text.size() < 20u * 1024 * 1024; ++i) {
    if (i > 0) text += ',';
    text += R"({"code":"C)" + std::to_string(i) +
            R"(","name":"Country","state_list":[{"code":"S1","name":"State","city_list":[)"
            R"({"code":"A","name":"Alpha"},{"code":"B","name":"Beta"}]}]})";
  }
  return text + "]";
}

void reportWriterCounters(benchmark::State& state, const PreferencesStore& store,
                          std::uint64_t bytesBefore, std::uint64_t filesBefore) {
  auto ops = static_cast<double>(state.iterations());
  state.counters["disk_bytes/op"] = static_cast<double>(store.bytesWritten() - bytesBefore) / ops;
  state.counters["files/op"] = static_cast<double>(store.filesWritten() - filesBefore) / ops;
}

// addTodayList on a stored list of 10,000 records: decode, insert, encode on
// the calling thread; the file is written in the background.
void BM_AddTodayListTo10k(benchmark::State& state) {
  TempStoreDir dir;
  PreferencesStore store{dir.prefs()};
  AppPreferences prefs{store, [] { return std::string("bench"); }};
  prefs.updateTodayList(todayList(10000));
  store.flush();
  auto bytes = store.bytesWritten();
  auto files = store.filesWritten();
  int i = 10000;
  for (auto _ : state) prefs.addTodayList(orvex::bench::sampleToday(i++));
  store.flush();  // outside the timed loop: what the writer did for these ops
  reportWriterCounters(state, store, bytes, files);
}
BENCHMARK(BM_AddTodayListTo10k)->Unit(benchmark::kMillisecond);

// A small key while "area_json" holds 20 MB: the caller's cost of a write.
void BM_SmallKeyWith20MBArea(benchmark::State& state) {
  TempStoreDir dir;
  PreferencesStore store{dir.prefs()};
  store.setText("area_json", worldCatalogue());
  store.flush();
  auto bytes = store.bytesWritten();
  auto files = store.filesWritten();
  int i = 0;
  for (auto _ : state) store.setText("BeginPort", std::to_string(30000 + (i++ % 500)));
  store.flush();
  reportWriterCounters(state, store, bytes, files);
}
BENCHMARK(BM_SmallKeyWith20MBArea)->Unit(benchmark::kMicrosecond);

// The same write waited for until it is on disk (temp file, fsync, rename,
// directory fsync): the durable cost, paid by the writer thread.
void BM_SmallKeyWith20MBAreaDurable(benchmark::State& state) {
  TempStoreDir dir;
  PreferencesStore store{dir.prefs()};
  store.setText("area_json", worldCatalogue());
  store.flush();
  auto bytes = store.bytesWritten();
  auto files = store.filesWritten();
  int i = 0;
  for (auto _ : state) {
    store.setText("BeginPort", std::to_string(30000 + (i++ % 500)));
    store.flush();
  }
  reportWriterCounters(state, store, bytes, files);
}
BENCHMARK(BM_SmallKeyWith20MBAreaDurable)->Unit(benchmark::kMicrosecond);

// Reading the 10,000-record today list back through the typed accessor.
void BM_GetTodayList10k(benchmark::State& state) {
  TempStoreDir dir;
  PreferencesStore store{dir.prefs()};
  AppPreferences prefs{store, [] { return std::string("bench"); }};
  prefs.updateTodayList(todayList(10000));
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getTodayList());
}
BENCHMARK(BM_GetTodayList10k)->Unit(benchmark::kMillisecond);

// Opening a store that holds a 20 MB catalogue and a 10,000-record list.
void BM_OpenLargeStore(benchmark::State& state) {
  TempStoreDir dir;
  {
    PreferencesStore store{dir.prefs()};
    AppPreferences prefs{store, [] { return std::string("bench"); }};
    store.setText("area_json", worldCatalogue());
    prefs.updateTodayList(todayList(10000));
  }
  for (auto _ : state) {
    PreferencesStore store{dir.prefs()};
    benchmark::DoNotOptimize(store.contains("area_json"));
  }
}
BENCHMARK(BM_OpenLargeStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
