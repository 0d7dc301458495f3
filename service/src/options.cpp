/*
 * Turns the serve command's arguments into a ServiceOptions or an error message. parseServeFlags
 * starts from the struct defaults plus an environment-derived data folder. It dispatches each flag
 * through a table of setters that parse and range-check the value, and stops at the first unknown
 * flag, missing value or rejected value. When no public URL is given, it derives one from the bind
 * address and service port.
 */
#include "options.hpp"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace orvex::service {

namespace {

// Succeeds only if the whole text is a decimal integer within low..high inclusive, so "80x", ""
// and "70000" for a port all fail. out is left untouched on failure.
bool parseInt(const std::string& text, int low, int high, int* out) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high) return false;
  *out = value;
  return true;
}

// Splits on commas and parses each piece as a port. An empty piece fails, so "1,,2" is rejected.
// One to sixteen ports are accepted, and out changes only on success.
bool parsePortList(const std::string& text, std::vector<int>* out) {
  std::vector<int> ports;
  std::size_t start = 0;
  // The <= lets the loop run once more when the text ends in a comma, so the empty last piece of
  // "1," reaches parseInt and fails.
  while (start <= text.size()) {
    const auto end = text.find(',', start);
    int port = 0;
    if (!parseInt(text.substr(start, end == std::string::npos ? std::string::npos : end - start), 0, 65535, &port)) return false;
    ports.push_back(port);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (ports.empty() || ports.size() > 16) return false;
  *out = ports;
  return true;
}

}  // namespace

std::string defaultDataDir() {
  // Checks XDG_DATA_HOME, then HOME, skipping unset or empty values, then falls back to a folder
  // under the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orvex-service";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orvex-service";
  return "./orvex-service-data";
}

std::string serveUsage() {
  return "usage: orvex-service [--data-dir DIR] [--bind ADDR] [--service-port N] [--resource-port N]\n"
         "                     [--resource-http] [--exit-host ADDR] [--exit-ports A,B,C,D] [--pool-size N]\n"
         "                     [--pool-data DIR] [--public-url URL] [--tls-name NAME]... [--hash-iterations N]\n"
         "                     [--http-threads N] [--demo-balance N] [--signup-balance N] [--quiet]\n"
         "       orvex-service admin [--data-dir DIR] <command> ...   (orvex-service admin help)\n";
}

ParseResult parseServeFlags(const std::vector<std::string>& args) {
  ServiceOptions options;
  options.dataDir = defaultDataDir();
  options.poolDataDir = ORVEX_SERVICE_DATA_DIR;
  int poolSize = 0;
  using Setter = std::function<bool(const std::string&)>;
  // Each setter returns false for a bad value, which the loop turns into "invalid value for" the
  // flag.
  const std::map<std::string, Setter> withValue = {
      {"--data-dir", [&](const std::string& v) { options.dataDir = v; return !v.empty(); }},
      {"--bind", [&](const std::string& v) { options.bindAddress = v; return !v.empty(); }},
      {"--service-port", [&](const std::string& v) { return parseInt(v, 0, 65535, &options.servicePort); }},
      {"--resource-port", [&](const std::string& v) { return parseInt(v, 0, 65535, &options.resourcePort); }},
      {"--exit-host", [&](const std::string& v) { options.exitHost = v; return !v.empty(); }},
      {"--exit-ports", [&](const std::string& v) { return parsePortList(v, &options.exitPorts); }},
      {"--pool-size", [&](const std::string& v) {
         if (!parseInt(v, 1, 5000000, &poolSize)) return false;
         options.poolSize = static_cast<std::size_t>(poolSize);
         return true;
       }},
      {"--pool-data", [&](const std::string& v) { options.poolDataDir = v; return !v.empty(); }},
      {"--public-url", [&](const std::string& v) { options.publicUrl = v; return !v.empty(); }},
      {"--tls-name", [&](const std::string& v) { options.tlsNames.push_back(v); return !v.empty(); }},
      {"--hash-iterations", [&](const std::string& v) { return parseInt(v, 1000, 10000000, &options.hashIterations); }},
      {"--http-threads", [&](const std::string& v) { return parseInt(v, 2, 1024, &options.httpThreads); }},
      {"--demo-balance", [&](const std::string& v) { return parseInt(v, 0, 1000000000, &options.demoBalance); }},
      {"--signup-balance", [&](const std::string& v) { return parseInt(v, 0, 1000000000, &options.signupBalance); }},
  };
  // Flags that take no value are matched first; any other flag must be in withValue and consumes
  // the next argument.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--resource-http") {
      options.resourceTls = false;
    } else if (flag == "--quiet") {
      options.quiet = true;
    } else if (auto it = withValue.find(flag); it != withValue.end()) {
      if (i + 1 >= args.size()) return "missing value for " + flag;
      if (!it->second(args[++i])) return "invalid value for " + flag + ": " + args[i];
    } else {
      return "unknown flag: " + flag;
    }
  }
  if (options.publicUrl.empty()) {
    const bool wildcard = options.bindAddress == "0.0.0.0" || options.bindAddress == "::";
    const std::string host = wildcard ? "127.0.0.1" : options.bindAddress;
    options.publicUrl = "https://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                        std::to_string(options.servicePort);
  }
  return options;
}

}  // namespace orvex::service
