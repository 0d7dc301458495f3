/*
 * Helpers shared by the bridge tests: printers and `asStored` make failures readable,
 * `ScriptedEngine` scripts the engine's loopback control API, `testHttp` builds a client with one
 * timeout, and the sample builders make records and table rows. Rows from `usedRow` carry a bind
 * address, city and line record. Rows from `freeRow` carry only a port and type 0.
 */
#include "bridge_test_support.hpp"

#include "orvex/common/crypto_utils.hpp"

#include "orvex/records/record_list.hpp"

namespace orvex {
// gtest picks this overload by argument lookup, so a failing row comparison prints the row's JSON
// instead of raw bytes.
void PrintTo(const PortForwardModel& row, std::ostream* out) { *out << row.toJson().dump(); }
}  // namespace orvex

namespace orvex::testing {

std::string asStored(const std::vector<PortForwardModel>& rows) { return writeList(rows).dump(); }
// An absent list prints as "<absent>", so a missing table never compares equal to any stored text.
std::string asStored(const std::optional<std::vector<PortForwardModel>>& rows) {
  return rows ? asStored(*rows) : std::string("<absent>");
}

// The two free paths are always answered "ok". With `answerSetPort` false, set_port_session gets
// no answer here, and the test must supply one itself.
ScriptedEngine::ScriptedEngine(bool answerSetPort) {
  server.answer("/api/del_port_session", {200, "text/plain", "ok"});
  server.answer("/api/freed_proxy_port", {200, "text/plain", "ok"});
  if (answerSetPort) this->answerSetPort({{"code", 0}, {"msg", "ok"}});
}

void ScriptedEngine::answerSetPort(const nlohmann::json& plainAnswer) {
  // The answer is encrypted with the settings-derived `CryptoUtils`, so the bridge has to decrypt
  // it exactly as it would a real engine's answer.
  answerSetPortRaw(CryptoUtils::fromSettings().encryptPayload(plainAnswer.dump()));
}

// The body goes out as given, which lets a test send text the bridge cannot decrypt or parse.
void ScriptedEngine::answerSetPortRaw(const std::string& body) {
  server.answer("/api/set_port_session", {200, "text/plain", body});
}

// The delay belongs to this answer alone, for tests where the client's timeout has to expire
// before the answer arrives.
void ScriptedEngine::answerSetPortAfter(std::chrono::milliseconds delay, const nlohmann::json& plainAnswer) {
  ScriptedAnswer answer{200, "text/plain", CryptoUtils::fromSettings().encryptPayload(plainAnswer.dump())};
  answer.delay = delay;
  server.answer("/api/set_port_session", answer);
}

// Connect, send and receive all share one timeout. The machine identifier "machine-1" matches the
// one `TestPrefs` gives its store.
std::shared_ptr<HttpRequest> testHttp(std::chrono::milliseconds timeout) {
  auto context = std::make_shared<FixedRequestContext>();
  context->values.machineId = "machine-1";
  HttpOptions options;
  options.connectTimeout = timeout;
  options.sendTimeout = timeout;
  options.receiveTimeout = timeout;
  return std::make_shared<HttpRequest>(context, options);
}

// Each sample's `sn` is derived from the IP, so two samples built with the same IP compare equal.
LineModel sampleLine(const std::string& ip, const std::string& city) {
  LineModel line;
  line.ip = ip;
  line.country = "US";
  line.city = city;
  line.state = "New York";
  line.sn = "sn-" + ip;
  line.server = "127.0.0.1:47810";
  line.postal = "10001";
  line.serverRegion = "7";
  return line;
}

TodayListModel sampleToday(const std::string& ip, std::int64_t bindTime) {
  TodayListModel record;
  record.sn = "sn-" + ip;
  record.server = "127.0.0.1:47811";
  record.ip = ip;
  record.bindTime = std::to_string(bindTime);
  record.country = "US";
  record.state = "Texas";
  record.city = "El Paso";
  record.postal = "79901";
  return record;
}

FavoriteListModel sampleFavorite(const std::string& ip) {
  FavoriteListModel record;
  record.sn = "sn-" + ip;
  record.server = "127.0.0.1:47812";
  record.ip = ip;
  record.country = "DE";
  record.state = "Bavaria";
  record.city = "Munich";
  record.postal = "80331";
  record.bindTime = "1700000000";
  return record;
}

// The city and line record are filled in along with the address, so the row looks like a complete
// binding. Only the port, address and type vary between calls.
PortForwardModel usedRow(const std::string& port, const std::string& ip, std::int64_t type) {
  PortForwardModel row;
  row.type = type;
  row.port = port;
  row.bindIP = ip;
  row.city = "Somewhere";
  row.lineModel = sampleLine(ip);
  return row;
}

// Only the port and type 0 are set. Every optional record stays empty, which is the shape a freed
// row is expected to have.
PortForwardModel freeRow(const std::string& port) {
  PortForwardModel row;
  row.type = 0;
  row.port = port;
  return row;
}

}  // namespace orvex::testing
