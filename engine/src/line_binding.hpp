#pragma once
#include <cstdint>
#include <string>

namespace orvex::engine {

// One proxy line as the service bound it to a local port: where its exit
// listens and the credential the exit accepts for it. Immutable once made;
// connections keep the snapshot they started with, so rebinding a port only
// affects new connections.
struct LineBinding {
  std::string sn;
  std::string server;  // "host:port" of the exit, as the service names it
  std::string exitHost;
  std::uint16_t exitPort = 0;
  std::string ip;
  std::string country;
  std::string state;
  std::string city;
  std::string postal;
  std::string isp;
  std::string continent;
  std::string serverRegion;
  std::string proxyUser;  // secret: never logged
  std::string proxyPass;  // secret: never logged
  std::int64_t bindTime = 0;  // seconds since 1970
};

// Splits "host:port" / "[v6]:port"; false when the text is not of that form
// or the port is not 1..65535.
bool splitServerAddress(const std::string& server, std::string& host, std::uint16_t& port);

}  // namespace orvex::engine
