#pragma once
// Platform facts the client reports about this machine: the machine
// identifier (sent as "union-id" and to the engine) and the LAN address (the
// engine's control API listens there).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

// /etc/machine-id, then /var/lib/dbus/machine-id.
std::vector<std::filesystem::path> defaultMachineIdPaths();

// Content of the first readable, non-empty candidate, trimmed of white
// space; "" when none is available.
std::string readMachineId(
    const std::vector<std::filesystem::path>& candidates = defaultMachineIdPaths());

// One address entry of the interface list, in the order the system gives.
struct InterfaceAddress {
  enum class Family { kOther, kIPv4, kIPv6 };

  std::string interfaceName;
  Family family = Family::kOther;  // kOther: an entry without IP address
  std::string address;             // textual form for kIPv4 / kIPv6
  bool loopbackInterface = false;  // the interface is flagged as loopback
};

// The machine's interface entries via getifaddrs, in system order.
std::vector<InterfaceAddress> listInterfaceAddresses();

// The LAN address rule: interfaces in the given order, loopback and
// link-local addresses left out, interfaces left without addresses dropped;
// the first remaining interface's first IPv4 address, or nothing when it has
// only IPv6 or there is none.
std::optional<std::string> pickDeviceIP(const std::vector<InterfaceAddress>& entries);

// pickDeviceIP(listInterfaceAddresses()).
std::optional<std::string> getDeviceIP();

}  // namespace orvex
