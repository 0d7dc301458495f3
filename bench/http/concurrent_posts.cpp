// 200 Request.post calls in flight at once against a loopback server, plain
// and TLS: total time until the last completion, how long the UI main loop
// was kept busy at a stretch, how late a 5 ms heartbeat ran, and the
// process's peak memory.
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "http_test_support.hpp"
#include "orvex/http/request.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;

// Watches every main-loop iteration: the time from poll returning (check) to
// the next prepare is the time the loop spent dispatching without looking
// at input again, i.e. a stall as the user sees it.
struct LoopWatch {
  GSource source;
  gint64 lastCheck;
  gint64 longestBusy;
  std::vector<gint64>* spans;
};

gboolean watchPrepare(GSource* source, gint* timeout) {
  auto* watch = reinterpret_cast<LoopWatch*>(source);
  const gint64 now = g_get_monotonic_time();
  if (watch->lastCheck != 0) {
    watch->longestBusy = std::max(watch->longestBusy, now - watch->lastCheck);
    watch->spans->push_back(now - watch->lastCheck);
  }
  *timeout = -1;
  return FALSE;
}

gboolean watchCheck(GSource* source) {
  reinterpret_cast<LoopWatch*>(source)->lastCheck = g_get_monotonic_time();
  return FALSE;
}

GSourceFuncs kWatchFuncs = {watchPrepare, watchCheck, nullptr, nullptr, nullptr, nullptr};

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

struct Heartbeat {
  gint64 expected = 0;
  gint64 worstLateness = 0;
};

void runOnce(const char* label, const std::string& baseUrl, const std::string& extraCa, int count) {
  orvex::HttpOptions options;
  options.extraCaFile = extraCa;
  auto context = std::make_shared<orvex::testing::FixedRequestContext>();
  context->values = {"sess", "user@example.com", "en", "machine", "122", 1700000000};
  auto http = std::make_shared<orvex::HttpRequest>(context, options);
  orvex::Request request(http, std::make_shared<orvex::NullUserFeedback>());
  // The application builds its client at start-up, long before the first
  // burst; give the trust store warm-up the same head start.
  orvex::testing::runFor(300ms);

  auto* watch = reinterpret_cast<LoopWatch*>(g_source_new(&kWatchFuncs, sizeof(LoopWatch)));
  watch->lastCheck = 0;
  watch->longestBusy = 0;
  std::vector<gint64> spans;
  watch->spans = &spans;
  g_source_attach(&watch->source, nullptr);

  Heartbeat heartbeat;
  heartbeat.expected = g_get_monotonic_time() + 5000;
  const guint beat = g_timeout_add(5, +[](gpointer data) -> gboolean {
    auto* h = static_cast<Heartbeat*>(data);
    const gint64 now = g_get_monotonic_time();
    h->worstLateness = std::max(h->worstLateness, now - h->expected);
    h->expected = now + 5000;
    return G_SOURCE_CONTINUE;
  }, &heartbeat);

  int completed = 0;
  int succeeded = 0;
  const gint64 start = g_get_monotonic_time();
  for (int i = 0; i < count; ++i) {
    orvex::FormParams params;
    params.add("username", "user@example.com").add("index", i).add("password", "secret");
    request.post(
        "/api/get_ip_balance", params, baseUrl, [&](const std::optional<orvex::AnswerJson>& v) { succeeded += v ? 1 : 0; },
        [](int, const std::string&) {}, false, [&](const std::optional<orvex::AnswerJson>&) { ++completed; });
  }
  const gint64 queued = g_get_monotonic_time();
  orvex::testing::runUntil([&] { return completed == count; }, 120s);
  const gint64 end = g_get_monotonic_time();
  g_source_remove(beat);
  g_source_destroy(&watch->source);

  std::sort(spans.begin(), spans.end());
  const double p99 = spans.empty() ? 0.0 : static_cast<double>(spans[spans.size() * 99 / 100]) / 1000.0;
  std::printf("%-6s requests=%d ok=%d total=%.1f ms (queueing %.1f ms) iterations=%zu longest-busy-iteration=%.2f ms "
              "p99-busy-iteration=%.2f ms heartbeat-worst-lateness=%.2f ms peak-rss=%ld kB\n",
              label, count, succeeded, static_cast<double>(end - start) / 1000.0,
              static_cast<double>(queued - start) / 1000.0, spans.size(), static_cast<double>(watch->longestBusy) / 1000.0, p99,
              static_cast<double>(heartbeat.worstLateness) / 1000.0, statusKb("VmHWM:"));
  g_source_unref(&watch->source);
}

}  // namespace

// The servers run in a child process, as a real service would: they neither
// share the client's thread pools nor count towards its memory.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string mode = argc > 2 ? argv[2] : "both";
  orvex::testing::TempDir dir;
  std::string error;
  const auto pki = orvex::testing::makeTestPki(dir.path(), "bench", &error);
  if (pki.caCertFile.empty()) {
    std::fprintf(stderr, "test CA: %s\n", error.c_str());
    return 1;
  }
  int ports[2];
  int hold[2];
  if (pipe(ports) != 0 || pipe(hold) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    close(ports[0]);
    close(hold[1]);
    const std::string envelope = R"({"code":0,"msg":"ok","data":{"ip_num":42}})";
    orvex::testing::ScriptedServer plain;
    orvex::testing::ScriptedServer tls(orvex::testing::ScriptedServer::Transport::Tls, &pki);
    unsigned both[2] = {plain.port(), tls.port()};
    for (auto* server : {&plain, &tls}) {
      orvex::testing::ScriptedAnswer answer;
      answer.body = envelope;
      server->answer("/api/get_ip_balance", answer);
    }
    if (write(ports[1], both, sizeof(both)) != sizeof(both)) _exit(1);
    char byte;
    while (read(hold[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ports[1]);
  close(hold[0]);
  unsigned both[2] = {0, 0};
  if (read(ports[0], both, sizeof(both)) != sizeof(both) || both[0] == 0 || both[1] == 0) {
    std::fprintf(stderr, "servers did not start\n");
    return 1;
  }
  std::printf("client rss at start: %ld kB\n", statusKb("VmRSS:"));
  if (mode != "tls") runOnce("plain", "http://127.0.0.1:" + std::to_string(both[0]), "", count);
  if (mode != "plain") runOnce("tls", "https://127.0.0.1:" + std::to_string(both[1]), mode == "tls-system" ? std::string() : pki.caCertFile, count);
  close(hold[1]);
  waitpid(child, nullptr, 0);
  return 0;
}
