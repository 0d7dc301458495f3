// Decoding the lists the client reads most: a 100-line proxy list answer
// and a stored today list of 10,000 records (JSON text to records).
#include <benchmark/benchmark.h>

#include "../store/sample_records.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/record_list.hpp"

namespace {

// Only the last IP octet (i % 256) and sn and expireTime vary with i. The text is dumped once,
// before timing starts.
std::string lineListText(int count) {
  auto array = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i) {
    orvex::LineModel line;
    line.ip = "203.0.113." + std::to_string(i % 256);
    line.code = "US";
    line.country = "US";
    line.city = "Austin";
    line.isp = "Example Broadband";
    line.sn = "sn-" + std::to_string(i);
    line.server = "gw.example.net";
    line.postal = "73301";
    line.state = "TX";
    line.expireTime = 1700000000 + i;
    line.continent = "NA";
    array.push_back(line.toJson());
  }
  return array.dump();
}

std::string todayListText(int count) {
  std::vector<orvex::TodayListModel> list;
  for (int i = 0; i < count; ++i) list.push_back(orvex::bench::sampleToday(i));
  return orvex::writeList(list).dump();
}

template <typename T>
void readListFromText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // Parsing with exceptions disabled turns bad text into a discarded value instead of a throw.
    // readList's empty result then marks the run failed through SkipWithError.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    auto list = orvex::readList<T>(parsed);
    if (!list) state.SkipWithError("list rejected");
    benchmark::DoNotOptimize(list);
  }
  // Counting iterations × text size as bytes processed makes the report show decoding throughput
  // per byte of JSON.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ReadLineList100(benchmark::State& state) {
  readListFromText<orvex::LineModel>(state, lineListText(100));
}
BENCHMARK(BM_ReadLineList100)->Unit(benchmark::kMicrosecond);

void BM_ReadTodayList10k(benchmark::State& state) {
  readListFromText<orvex::TodayListModel>(state, todayListText(10000));
}
BENCHMARK(BM_ReadTodayList10k)->Unit(benchmark::kMillisecond);

void BM_WriteTodayList10k(benchmark::State& state) {
  std::vector<orvex::TodayListModel> list;
  for (int i = 0; i < 10000; ++i) list.push_back(orvex::bench::sampleToday(i));
  // The list is built before the loop, so only writeList and dump are timed.
  for (auto _ : state) benchmark::DoNotOptimize(orvex::writeList(list).dump());
}
BENCHMARK(BM_WriteTodayList10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
