/*
 * Finds a machine identifier and the device's LAN address. readMachineId returns the trimmed first
 * line of the first candidate file whose first line is not blank. listInterfaceAddresses copies
 * the system's interface list into plain entries. pickDeviceIP chooses an IPv4 address from the
 * first interface, in list order, that has any usable address, and getDeviceIP joins the two.
 */
#include "orvex/store/device_info.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>

#include "orvex/common/logger.hpp"

namespace orvex {

namespace {

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  auto first = text.find_first_not_of(blanks);
  // All-blank text gives an empty string, which readMachineId treats as no identifier.
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Loopback and link-local addresses are never the LAN address.
bool usableAddress(const InterfaceAddress& entry) {
  if (entry.family == InterfaceAddress::Family::kIPv4) {
    in_addr address{};
    if (::inet_pton(AF_INET, entry.address.c_str(), &address) != 1) return false;
    auto host = ntohl(address.s_addr);
    bool loopback = (host >> 24) == 127;
    bool linkLocal = (host >> 16) == 0xA9FE;  // 169.254.0.0/16
    return !loopback && !linkLocal;
  }
  if (entry.family == InterfaceAddress::Family::kIPv6) {
    in6_addr address{};
    if (::inet_pton(AF_INET6, entry.address.c_str(), &address) != 1) return false;
    return !IN6_IS_ADDR_LOOPBACK(&address) && !IN6_IS_ADDR_LINKLOCAL(&address);
  }
  return false;
}

}  // namespace

std::vector<std::filesystem::path> defaultMachineIdPaths() {
  return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

std::string readMachineId(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& path : candidates) {
    std::ifstream in(path);
    std::string firstLine;
    // A file that is missing, unreadable or empty moves the loop on to the next candidate.
    if (!in || !std::getline(in, firstLine)) continue;
    auto id = trimmed(firstLine);
    if (!id.empty()) return id;
  }
  Logger::line("device info: no machine identifier available");
  // Returns an empty string when no candidate gives an identifier, and getUUID stores that as is.
  return {};
}

std::vector<InterfaceAddress> listInterfaceAddresses() {
  std::vector<InterfaceAddress> entries;
  ifaddrs* list = nullptr;
  // On failure the list is empty, and pickDeviceIP then returns nothing.
  if (::getifaddrs(&list) != 0) {
    Logger::line("device info: cannot list network interfaces");
    return entries;
  }
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    InterfaceAddress entry;
    entry.interfaceName = item->ifa_name != nullptr ? item->ifa_name : "";
    entry.loopbackInterface = (item->ifa_flags & IFF_LOOPBACK) != 0;
    // INET6_ADDRSTRLEN is large enough for IPv4 text as well.
    char text[INET6_ADDRSTRLEN] = {};
    if (item->ifa_addr != nullptr && item->ifa_addr->sa_family == AF_INET) {
      const auto* address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
      if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
        entry.family = InterfaceAddress::Family::kIPv4;
        entry.address = text;
      }
    } else if (item->ifa_addr != nullptr && item->ifa_addr->sa_family == AF_INET6) {
      const auto* address = reinterpret_cast<const sockaddr_in6*>(item->ifa_addr);
      if (::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text) != nullptr) {
        entry.family = InterfaceAddress::Family::kIPv6;
        entry.address = text;
      }
    }
    // Entries without an IPv4 or IPv6 address are kept with an empty address, so they still fix
    // the interface order; usableAddress rejects them because an empty address does not parse.
    entries.push_back(std::move(entry));
  }
  ::freeifaddrs(list);
  return entries;
}

std::optional<std::string> pickDeviceIP(const std::vector<InterfaceAddress>& entries) {
  // Interfaces in the order they first appear (address-less entries such as
  // link-layer ones still fix that order), each with its usable addresses.
  std::vector<std::string> order;
  for (const auto& entry : entries) {
    if (std::find(order.begin(), order.end(), entry.interfaceName) == order.end()) {
      order.push_back(entry.interfaceName);
    }
  }
  for (const auto& name : order) {
    bool hasUsable = false;
    for (const auto& entry : entries) {
      // Loopback interfaces are skipped by their flag, and loopback or link-local addresses on
      // other interfaces by usableAddress.
      if (entry.interfaceName != name || entry.loopbackInterface || !usableAddress(entry)) continue;
      hasUsable = true;
      if (entry.family == InterfaceAddress::Family::kIPv4) return entry.address;
    }
    // The first interface that keeps an address decides, even without IPv4.
    if (hasUsable) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> getDeviceIP() { return pickDeviceIP(listInterfaceAddresses()); }

}  // namespace orvex
