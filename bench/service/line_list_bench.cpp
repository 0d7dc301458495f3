// Load generator for "/i/get_line_list": N concurrent clients on loopback, each
// with its own keep-alive HTTPS connection, sending filtered searches drawn
// from the service's own catalogues. Prints latency percentiles.
//
// usage: orvex-service-line-bench <resource url> <service url> <ca.pem> <email> <password>
//        [clients] [requests per client] [interval ms]
// With an interval each client starts one request per interval (a late one
// starts at once); with 0 the clients send back to back (saturation).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "orvex/common/crypto_utils.hpp"

namespace {

// Holds the codes only: for each country, its state codes each paired with their city codes, plus
// its ISP codes.
struct Catalogue {
  struct Country {
    std::string code;
    std::vector<std::pair<std::string, std::vector<std::string>>> states;  // state -> cities
    std::vector<std::string> isps;
  };
  std::vector<Country> countries;
};

// Each client verifies the server certificate against the given CA file and keeps its connection
// alive, so one TLS handshake serves all of that client's requests.
std::unique_ptr<httplib::Client> connect(const std::string& url, const std::string& ca) {
  auto client = std::make_unique<httplib::Client>(url);
  client->set_ca_cert_path(ca.c_str());
  client->enable_server_certificate_verification(true);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  client->set_read_timeout(30, 0);
  return client;
}

// This yields ret_data only for HTTP 200 with an object body whose code is 0. A missing code reads
// as -1, and every other case returns JSON null, which callers test with is_null.
nlohmann::json payload(const httplib::Result& result) {
  if (!result || result->status != 200) return nullptr;
  auto body = nlohmann::json::parse(result->body, nullptr, false);
  return body.is_object() && body.value("code", -1) == 0 ? body["ret_data"] : nlohmann::json(nullptr);
}

httplib::Params randomFilter(const Catalogue& catalogue, std::mt19937_64& random) {
  httplib::Params filter;
  const auto& country = catalogue.countries[random() % catalogue.countries.size()];
  filter.emplace("country", country.code);
  const auto& [state, cities] = country.states[random() % country.states.size()];
  switch (random() % 5) {
    case 0: break;  // country only
    case 1: filter.emplace("state", state); break;
    case 2:
      filter.emplace("state", state);
      filter.emplace("city", cities[random() % cities.size()]);
      break;
    case 3:
      if (!country.isps.empty()) filter.emplace("isp", country.isps[random() % country.isps.size()]);
      break;
    default: {
      const auto octet = std::to_string(1 + random() % 223);
      filter.erase("country");
      filter.emplace("startip", octet + ".0.0.0");
      filter.emplace("endip", octet + ".255.255.255");
    }
  }
  filter.emplace("num", "100");
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: " << argv[0] << " <resource url> <service url> <ca.pem> <email> <password> [clients] [requests]\n";
    return 2;
  }
  const std::string resourceUrl = argv[1], serviceUrl = argv[2], ca = argv[3], email = argv[4], password = argv[5];
  // Defaults are 50 clients, 200 requests each, and interval 0, which means back to back.
  const int clients = argc > 6 ? std::atoi(argv[6]) : 50;
  const int requests = argc > 7 ? std::atoi(argv[7]) : 200;
  const int intervalMs = argc > 8 ? std::atoi(argv[8]) : 0;

  auto service = connect(serviceUrl, ca);
  // The pwd field from the login answer is sent as the pwd of every line-list request.
  const auto login = payload(service->Post("/api/login", httplib::Params{{"username", email}, {"password", password}}));
  if (login.is_null()) return (std::cerr << "login failed\n", 1);
  const std::string scrambledPwd = login["info"]["pwd"];
  const auto& crypto = orvex::CryptoUtils::fromSettings();

  auto resource = connect(resourceUrl, ca);
  const auto areas = payload(resource->Post("/i/get_area_list", httplib::Params{}));
  const auto isps = payload(resource->Post("/i/get_asn_list", httplib::Params{}));
  if (!areas.is_array() || !isps.is_object()) return (std::cerr << "catalogues unavailable\n", 1);
  Catalogue catalogue;
  // Countries without states are dropped, so randomFilter can always pick a state. ISP codes are
  // attached by matching the country code as a key.
  for (const auto& country : areas) {
    Catalogue::Country c{country["code"], {}, {}};
    for (const auto& state : country["state_list"]) {
      std::vector<std::string> cities;
      for (const auto& city : state["city_list"]) cities.push_back(city["code"]);
      c.states.emplace_back(state["code"], cities);
    }
    if (isps.contains(c.code)) for (const auto& isp : isps[c.code]) c.isps.push_back(isp["code"]);
    if (!c.states.empty()) catalogue.countries.push_back(std::move(c));
  }
  // One request first: the password check is slow once, then remembered.
  if (payload(resource->Post("/i/get_line_list", httplib::Params{{"user", crypto.encryptPayload(email)}, {"pwd", scrambledPwd}})).is_null()) {
    return (std::cerr << "line list refused\n", 1);
  }

  // Each thread writes only its own slot, indexed by t, so no locking is needed. The slots are
  // merged after join.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::vector<std::size_t> lineCounts(static_cast<std::size_t>(clients)), failures(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  const auto started = std::chrono::steady_clock::now();
  for (int t = 0; t < clients; ++t) {
    threads.emplace_back([&, t] {
      // Seeds are fixed per client, so runs repeat. For example, t = 0 gives 17 and t = 1 gives
      // 7936.
      std::mt19937_64 random(static_cast<std::uint64_t>(t) * 7919 + 17);
      auto client = connect(resourceUrl, ca);
      const std::string user = crypto.encryptPayload(email);
      // This untimed request of one line sets up the connection. Its result is ignored.
      client->Post("/i/get_line_list", httplib::Params{{"user", user}, {"pwd", scrambledPwd}, {"num", "1"}});  // TLS handshake
      // Spread the clients' starts over one interval.
      auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs * t / std::max(1, clients));
      for (int i = 0; i < requests; ++i) {
        // sleep_until on a past time returns at once, so a late request starts immediately. next
        // advances by whole intervals rather than from each finish, so the schedule does not
        // drift.
        if (intervalMs > 0) {
          std::this_thread::sleep_until(next);
          next += std::chrono::milliseconds(intervalMs);
        }
        httplib::Params form = randomFilter(catalogue, random);
        form.emplace("user", user);
        form.emplace("pwd", scrambledPwd);
        const auto begin = std::chrono::steady_clock::now();
        const auto result = client->Post("/i/get_line_list", form);
        const auto end = std::chrono::steady_clock::now();
        // The latency is recorded for failed requests as well as successful ones.
        latencies[static_cast<std::size_t>(t)].push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        // Only the envelope head is checked and lines are counted, so the
        // load generator spends little of the shared CPU on parsing.
        if (result && result->status == 200 && result->body.rfind("{\"code\":0,", 0) == 0) {
          // Lines are counted by occurrences of "sn":, with each search restarting one character
          // past the last match.
          for (auto at = result->body.find("\"sn\":"); at != std::string::npos; at = result->body.find("\"sn\":", at + 1)) {
            ++lineCounts[static_cast<std::size_t>(t)];
          }
        } else {
          ++failures[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The elapsed time includes thread start-up and each client's warm-up request.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<double> all;
  std::size_t lines = 0, failed = 0;
  for (int t = 0; t < clients; ++t) {
    all.insert(all.end(), latencies[static_cast<std::size_t>(t)].begin(), latencies[static_cast<std::size_t>(t)].end());
    lines += lineCounts[static_cast<std::size_t>(t)];
    failed += failures[static_cast<std::size_t>(t)];
  }
  std::sort(all.begin(), all.end());
  // The index is p × count, truncated and clamped to the last sample. For example, 200 samples at
  // p = 0.99 give index 198.
  auto percentile = [&](double p) { return all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))]; };
  std::printf("| clients | interval ms | requests | failed | lines/answer | req/s | p50 ms | p90 ms | p99 ms | max ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  // Lines per answer divides by all requests, so failed requests lower the average.
  std::printf("| %d | %d | %zu | %zu | %.1f | %.0f | %.2f | %.2f | %.2f | %.2f |\n", clients, intervalMs, all.size(), failed,
              static_cast<double>(lines) / static_cast<double>(all.size()), static_cast<double>(all.size()) / seconds,
              percentile(0.50), percentile(0.90), percentile(0.99), all.back());
  // The exit status is 1 if any request failed.
  return failed == 0 ? 0 : 1;
}
