/*
 * Calls two HTTP service endpoints with form posts, sending the user name and password through
 * CryptoUtils::encryptPayload on every request. Each answer is checked as a JSON envelope with an
 * integer "code" before its payload is read. bindLine turns the payload into a LineBinding ready
 * for a port, and findLines turns it into a list of candidates. A fresh httplib client is built
 * per call, and the password is wiped when the ServiceClient is destroyed.
 */
#include "service_client.hpp"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <orvex/common/crypto_utils.hpp>
#include <orvex/common/deployment_settings.hpp>
#include <orvex/common/logger.hpp>

namespace orvex::engine {
namespace {

using nlohmann::json;

std::unique_ptr<httplib::Client> makeClient(const std::string& baseUrl, std::chrono::milliseconds timeout) {
  auto client = std::make_unique<httplib::Client>(baseUrl);
  // The timeout is split into whole seconds plus microseconds. For example, 2500 ms becomes 2 s
  // and 500000 µs.
  const auto seconds = static_cast<time_t>(timeout.count() / 1000);
  const auto micros = static_cast<time_t>((timeout.count() % 1000) * 1000);
  client->set_connection_timeout(seconds, micros);
  client->set_read_timeout(seconds, micros);
  client->set_write_timeout(seconds, micros);
  // The prefix test (rfind at position 0) turns on TLS store setup and certificate verification
  // only for https URLs.
  if (baseUrl.rfind("https://", 0) == 0) {
    // The service's own CA is trusted in addition to the system store.
    X509_STORE* store = X509_STORE_new();
    X509_STORE_set_default_paths(store);
    const std::string& extraCa = DeploymentSettings::current().extraCaFile;
    // An unreadable extra CA file is logged but not fatal, so verification then uses only the
    // system store.
    if (!extraCa.empty() && X509_STORE_load_locations(store, extraCa.c_str(), nullptr) != 1) {
      orvex::Logger::line("[engine] extra CA file could not be read: " + extraCa);
    }
    client->set_ca_cert_store(store);  // the client's TLS context takes ownership
    client->enable_server_certificate_verification(true);
  }
  return client;
}

// Strings come back as they are, and numbers and booleans as their JSON text, so 8080 becomes
// "8080". Missing or null values, objects and arrays become "".
std::string textOf(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return "";
}

// Calls `path` and checks the envelope; on success `payload` holds
// "ret_data" (or "data").
ServiceStatus post(const std::string& baseUrl, const std::string& path, const httplib::Params& form,
                   std::chrono::milliseconds timeout, json& payload) {
  // JSON is parsed without exceptions, so invalid JSON yields a discarded value, which fails
  // is_object and is reported as kBadAnswer. A nonzero service code is returned as the status code
  // itself, with "msg" as the message when present.
  auto client = makeClient(baseUrl, timeout);
  const auto result = client->Post(path.c_str(), form);
  if (!result) return {ServiceStatus::kUnreachable, "Service unreachable (" + httplib::to_string(result.error()) + ")"};
  json body = json::parse(result->body, nullptr, false);
  if (!body.is_object() || !body.contains("code") || !body["code"].is_number_integer()) {
    return {ServiceStatus::kBadAnswer, "Unexpected answer from the service (HTTP " + std::to_string(result->status) + ")"};
  }
  const int code = body["code"].get<int>();
  if (code != 0) {
    std::string message = textOf(body, "msg");
    return {code, message.empty() ? "Service refused the request" : message};
  }
  // "ret_data" is preferred when it is present and not null. Otherwise "data" is used, or null
  // when neither exists.
  payload = body.contains("ret_data") && !body["ret_data"].is_null() ? body["ret_data"] : body.value("data", json());
  return {};
}

}  // namespace

ServiceClient::ServiceClient(std::string userName, std::string password, std::chrono::milliseconds timeout)
    : userName_(std::move(userName)), password_(std::move(password)), timeout_(timeout) {}

ServiceClient::~ServiceClient() {
  if (!password_.empty()) OPENSSL_cleanse(password_.data(), password_.size());
}

// The type field is "0" for BindKind::ClientSession and "1" for every other kind. binding is
// written only after all checks pass, so on failure the caller's value is untouched.
ServiceStatus ServiceClient::bindLine(const std::string& sn, BindKind kind, std::uint16_t localPort,
                                      LineBinding& binding) const {
  const auto& crypto = CryptoUtils::fromSettings();
  const httplib::Params form{{"user", crypto.encryptPayload(userName_)},
                             {"pwd", crypto.encryptPayload(password_)},
                             {"sn", sn},
                             {"type", kind == BindKind::ClientSession ? "0" : "1"},
                             {"port", std::to_string(localPort)}};
  json data;
  ServiceStatus status = post(DeploymentSettings::current().serviceApiUrl, "/engine/bind", form, timeout_, data);
  if (!status.ok()) return status;
  if (!data.is_object()) return {ServiceStatus::kBadAnswer, "Bind answer without line data"};
  LineBinding line;
  line.sn = textOf(data, "sn");
  line.server = textOf(data, "server");
  line.ip = textOf(data, "ip");
  line.country = textOf(data, "country");
  line.state = textOf(data, "state");
  line.city = textOf(data, "city");
  line.postal = textOf(data, "postal");
  line.isp = textOf(data, "isp");
  line.continent = textOf(data, "continent");
  line.serverRegion = textOf(data, "server_region");
  line.proxyUser = textOf(data, "proxy_user");
  line.proxyPass = textOf(data, "proxy_pass");
  // bindTime is the local clock in seconds, not a value from the service.
  line.bindTime = static_cast<std::int64_t>(std::time(nullptr));
  // When the answer carries no sn, the requested one is kept.
  if (line.sn.empty()) line.sn = sn;
  // The server text must split into the exitHost and exitPort that openExit connects to.
  if (!splitServerAddress(line.server, line.exitHost, line.exitPort)) {
    return {ServiceStatus::kBadAnswer, "Bind answer names no usable exit server"};
  }
  // Each length must fit the single length byte of SOCKS5 username/password authentication.
  if (line.proxyUser.size() > 255 || line.proxyPass.size() > 255) {
    return {ServiceStatus::kBadAnswer, "Bind answer carries an unusable credential"};
  }
  binding = std::move(line);
  return {};
}

// query.count is sent as the "num" field.
ServiceStatus ServiceClient::findLines(const LineQuery& query, std::vector<LineCandidate>& lines) const {
  const auto& crypto = CryptoUtils::fromSettings();
  const httplib::Params form{{"user", crypto.encryptPayload(userName_)},
                             {"pwd", crypto.encryptPayload(password_)},
                             {"country", query.country},
                             {"state", query.state},
                             {"city", query.city},
                             {"isp", query.isp},
                             {"postal", query.postal},
                             {"startip", query.startIp},
                             {"endip", query.endIp},
                             {"num", std::to_string(query.count)}};
  json data;
  ServiceStatus status = post(DeploymentSettings::current().resourceApiUrl, "/i/get_line_list", form, timeout_, data);
  if (!status.ok()) return status;
  // The list may come bare or inside an object under "list".
  const json* list = &data;
  if (data.is_object() && data.contains("list")) list = &data["list"];
  // A payload that is neither an array nor an object holding one is rejected before lines is
  // cleared, so the caller's vector is left untouched.
  if (!list->is_array()) return {ServiceStatus::kBadAnswer, "Line list answer is not a list"};
  lines.clear();
  for (const auto& item : *list) {
    // Entries that are not objects, or that have an empty sn, are skipped silently.
    if (!item.is_object()) continue;
    LineCandidate line{textOf(item, "sn"), textOf(item, "ip")};
    if (!line.sn.empty()) lines.push_back(std::move(line));
  }
  return {};
}

}  // namespace orvex::engine
