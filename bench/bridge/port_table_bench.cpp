// Port-table operations at the largest table the settings allow (500 ports
// plus used rows outside the range): each reads, changes and rewrites the
// whole stored JSON on the UI thread, so their cost is a UI pause.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <string>

#include "orvex/bridge/engine_report.hpp"
#include "orvex/bridge/port_table.hpp"

namespace {

// g_dir_make_tmp creates a fresh directory with the XXXXXX part replaced and returns a name that
// glib allocated, so the name is copied before g_free releases it. If creation fails, the result
// is an empty string.
std::string makeTempDir() {
  gchar* made = g_dir_make_tmp("orvex-bridge-bench-XXXXXX", nullptr);
  std::string dir = made != nullptr ? made : "";
  g_free(made);
  return dir;
}

struct BenchStore {
  // The store is flushed before its directory is removed, so pending writes finish before the tree
  // goes. The error_code overload of remove_all keeps a failed removal from throwing out of a
  // destructor.
  ~BenchStore() {
    store.flush();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Members initialise in order: the directory must exist before the store opens it.
  std::string dir = makeTempDir();
  orvex::PreferencesStore store{dir};
  orvex::AppPreferences prefs{store, [] { return std::string("bench-machine"); }};
};

orvex::LineModel line(int i) {
  orvex::LineModel l;
  l.ip = "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256);
  l.country = "US";
  l.city = "Los Angeles";
  l.state = "California";
  l.sn = "L" + std::to_string(100000 + i);
  l.server = "127.0.0.1:47810";
  return l;
}

// 500 ports, every other one bound with a full line record.
void fillTable(orvex::PortTable& table, orvex::AppPreferences& prefs) {
  // These settings give the range 30000 to 30499. The list is read only after both settings are
  // saved.
  prefs.saveText("BeginPort", "30000");
  prefs.saveText("PortNum", "500");
  table.getPortForwardList();
  // Only even offsets are bound: 250 ports, from 30000 to 30498.
  for (int i = 0; i < 500; i += 2) {
    orvex::PortBinding b;
    b.type = orvex::PortRowType::proxyList;
    b.port = std::to_string(30000 + i);
    b.bindIP = line(i).ip;
    b.city = "Los Angeles";
    b.lineModel = line(i);
    table.updatePortForwardList(b);
  }
}

void BM_BindOnePort(benchmark::State& state) {
  BenchStore s;
  orvex::PortTable table{s.prefs};
  fillTable(table, s.prefs);
  int i = 0;
  for (auto _ : state) {
    orvex::PortBinding b;
    b.type = orvex::PortRowType::proxyList;
    // This cycles over the odd ports. i = 0 gives 30001 and i = 249 gives 30499. After the first
    // 250 iterations, each call rebinds an odd port that is already bound, with a new IP.
    b.port = std::to_string(30001 + 2 * (i % 250));
    b.bindIP = "172.16.0." + std::to_string(i % 250);
    b.lineModel = line(i);
    benchmark::DoNotOptimize(table.updatePortForwardList(b));
    ++i;
  }
}
BENCHMARK(BM_BindOnePort)->Unit(benchmark::kMicrosecond);

void BM_UpdateSetPort(benchmark::State& state) {
  BenchStore s;
  orvex::PortTable table{s.prefs};
  fillTable(table, s.prefs);
  for (auto _ : state) benchmark::DoNotOptimize(table.updateSetPort());
}
BENCHMARK(BM_UpdateSetPort)->Unit(benchmark::kMicrosecond);

void BM_RangeChange(benchmark::State& state) {
  BenchStore s;
  orvex::PortTable table{s.prefs};
  fillTable(table, s.prefs);
  bool moved = false;
  for (auto _ : state) {
    // Begin alternates between 30250 and 30000, and end is begin + 499, so every call moves a
    // 500-port range. Under 30250 to 30749, the bound rows from 30000 to 30248 fall outside it.
    const std::int64_t begin = moved ? 30000 : 30250;
    benchmark::DoNotOptimize(table.updateBeginPortAndEndPort(begin, begin + 499));
    moved = !moved;
  }
}
BENCHMARK(BM_RangeChange)->Unit(benchmark::kMicrosecond);

void BM_ParseReport50(benchmark::State& state) {
  nlohmann::json data = nlohmann::json::array();
  for (int i = 0; i < 50; ++i) {
    auto l = line(i);
    data.push_back({{"sn", l.sn}, {"server", l.server}, {"ip", l.ip}, {"bind_time", 1}, {"country", "US"},
                    {"state", "California"}, {"city", "Los Angeles"}, {"postal", "90001"}});
  }
  // The datagram is built once, outside the timed loop, so only parsing and entry building are
  // measured.
  const std::string datagram = nlohmann::json{{"code", 0}, {"data", data}}.dump();
  for (auto _ : state) {
    auto report = orvex::parseEngineReport(datagram);
    for (const auto& element : report->elements) {
      benchmark::DoNotOptimize(orvex::makeApiHistoryEntry(element, 1, [] { return 50; }));
    }
  }
}
BENCHMARK(BM_ParseReport50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
