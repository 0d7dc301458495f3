#pragma once
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace orvex::service {

// Everything the running service is configured with. Port 0 lets the system
// choose (tests); the chosen ports are reported by ServiceApp.
struct ServiceOptions {
  std::string dataDir;                 // --data-dir (default $XDG_DATA_HOME/orvex-service)
  std::string bindAddress = "127.0.0.1";  // --bind
  int servicePort = 47801;             // --service-port (HTTPS)
  int resourcePort = 47802;            // --resource-port
  bool resourceTls = true;             // --resource-http switches it off
  std::string exitHost = "127.0.0.1";  // --exit-host: address the exit nodes listen on and lines name
  std::vector<int> exitPorts{47810, 47811, 47812, 47813};  // --exit-ports a,b,c,d
  std::size_t poolSize = 20000;        // --pool-size (used when the pool is first generated)
  std::string poolDataDir;             // --pool-data (folder with places/networks/asns .csv.gz)
  std::string publicUrl;               // --public-url: base of the links the service hands out
  std::vector<std::string> tlsNames;   // --tls-name (repeatable): extra SAN entries at first start
  int hashIterations = 600000;         // --hash-iterations (PBKDF2; lower only for tests)
  int httpThreads = 64;                // --http-threads per API server
  int demoBalance = 50;                // --demo-balance (demo account's IPs at first start)
  int signupBalance = 10;              // --signup-balance (IPs of a newly registered account)
  bool quiet = false;                  // --quiet: no per-request log
};

using ParseResult = std::variant<ServiceOptions, std::string>;  // options or an error message

// Parses the flags of the serve command (argv without the program name).
ParseResult parseServeFlags(const std::vector<std::string>& args);
std::string defaultDataDir();
std::string serveUsage();

}  // namespace orvex::service
