/*
 * A scripted HTTP service on loopback that answers the engine's bind and line-search calls from an
 * in-memory table of lines. Tests shape its lines, balance and answers through setters and read
 * back the binds it recorded. Every handler and setter holds the one mutex, since requests arrive
 * on the server thread while tests change state. A bind charges one unit of balance, records the
 * call, and hands the line's exit a fresh credential that is also returned in the answer.
 */
#include "fake_service.hpp"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <orvex/common/crypto_utils.hpp>

namespace orvex::engine::test {

using nlohmann::json;

FakeService::FakeService(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)), server_(std::make_unique<httplib::Server>()) {
  const auto& crypto = CryptoUtils::fromSettings();
  // Both account fields must decrypt and match the constructor's user and password; a field that
  // fails to decrypt counts as a mismatch.
  auto accountOk = [this, &crypto](const httplib::Request& request) {
    const auto user = crypto.decryptPayload(request.get_param_value("user"));
    const auto pwd = crypto.decryptPayload(request.get_param_value("pwd"));
    return user && pwd && *user == user_ && *pwd == password_;
  };
  server_->Post("/engine/bind", [this, accountOk](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    // A garbage body is returned before any check, so every call gets that body back.
    if (!garbage_.empty()) return response.set_content(garbage_, "application/json");
    if (!accountOk(request)) return response.set_content(R"({"code":401,"msg":"Bad credentials"})", "application/json");
    const std::string sn = request.get_param_value("sn");
    const Line* line = nullptr;
    // There is no break, so with two lines of the same sn the one added later is used.
    for (const auto& candidate : lines_) {
      if (candidate.sn == sn) line = &candidate;
    }
    // Checks run in order: unknown line gives 4, offline gives 5, no balance gives 10, so an
    // offline line never costs balance.
    if (line == nullptr) return response.set_content(R"({"code":4,"msg":"Line not found"})", "application/json");
    if (!line->online) return response.set_content(R"({"code":5,"msg":"Line offline"})", "application/json");
    if (balance_ <= 0) {
      return response.set_content(R"({"code":10,"msg":"Your IP number has been used up, please renew."})", "application/json");
    }
    // Charging happens only here, after every check has passed; ip_num in the answer is the
    // balance left.
    --balance_;
    binds_.push_back({sn, request.get_param_value("type"), request.get_param_value("port")});
    // issued_ counts binds over the service's whole life and clearBinds leaves it alone: the first
    // bind gets u1 and secret-1, the next u2 and secret-2.
    std::string proxyUser = "u" + std::to_string(++issued_);
    std::string proxyPass = "secret-" + std::to_string(issued_);
    // The exit learns the new credential before the answer goes out; a line added with a null exit
    // gets no update.
    if (auto it = exits_.find(sn); it != exits_.end() && it->second != nullptr) it->second->setCredential(proxyUser, proxyPass);
    const json data{{"sn", line->sn},           {"server", line->server}, {"ip", line->ip},
                    {"country", line->country}, {"state", line->state},   {"city", line->city},
                    {"postal", line->postal},   {"isp", line->isp},       {"continent", "NA"},
                    {"server_region", "1"},     {"proxy_user", proxyUser}, {"proxy_pass", proxyPass},
                    {"charged", true},          {"ip_num", balance_}};
    response.set_content(json{{"code", 0}, {"msg", "ok"}, {"ret_data", data}}.dump(), "application/json");
  });
  server_->Post("/i/get_line_list", [this, accountOk](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    if (!garbage_.empty()) return response.set_content(garbage_, "application/json");
    if (!accountOk(request)) return response.set_content(R"({"code":401,"msg":"Bad credentials"})", "application/json");
    const std::string country = request.get_param_value("country");
    const int num = std::stoi(request.get_param_value("num"));
    json list = json::array();
    for (const auto& line : lines_) {
      // num caps the list: with num 2 and three matching lines, only the first two in insertion
      // order are sent.
      if (static_cast<int>(list.size()) >= num) break;
      // An empty country matches every line.
      if (!country.empty() && line.country != country) continue;
      list.push_back(json{{"sn", line.sn}, {"ip", line.ip}, {"server", line.server}, {"country", line.country}});
    }
    response.set_content(json{{"code", 0}, {"msg", "ok"}, {"ret_data", list}}.dump(), "application/json");
  });
  // Binding before the thread starts means port_ is known when the constructor returns, and the
  // wait below keeps callers from connecting before listening has begun.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService() {
  // stop() has to come first: listen_after_bind returns only once the server stops, so the join
  // would wait forever otherwise.
  server_->stop();
  thread_.join();
}

std::string FakeService::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeService::addLine(Line line, FakeExit* exit) {
  std::lock_guard lock(mutex_);
  // A second line with the same sn replaces the exit mapping, but both lines stay in the list.
  exits_[line.sn] = exit;
  lines_.push_back(std::move(line));
}

void FakeService::setLineOnline(const std::string& sn, bool online) {
  std::lock_guard lock(mutex_);
  for (auto& line : lines_) {
    if (line.sn == sn) line.online = online;
  }
}

void FakeService::setBalance(int balance) {
  std::lock_guard lock(mutex_);
  balance_ = balance;
}

// Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
std::vector<FakeService::Bind> FakeService::binds() const {
  std::lock_guard lock(mutex_);
  return binds_;
}

void FakeService::clearBinds() {
  std::lock_guard lock(mutex_);
  binds_.clear();
}

void FakeService::setGarbageAnswer(std::string body) {
  std::lock_guard lock(mutex_);
  garbage_ = std::move(body);
}

}  // namespace orvex::engine::test
