// Machine identifier and LAN address rules.
#include <gtest/gtest.h>

#include <cstdlib>

#include "orvex/store/device_info.hpp"
#include "temp_directory.hpp"

namespace orvex {
namespace {

using Family = InterfaceAddress::Family;
using test::TempDirectory;
using test::writeFile;

// v6 entries are never marked loopback. link gives an address-less entry of family kOther that
// only fixes where an interface sits in the order.
InterfaceAddress v4(const std::string& name, const std::string& address, bool loopback = false) {
  return {name, Family::kIPv4, address, loopback};
}
InterfaceAddress v6(const std::string& name, const std::string& address) {
  return {name, Family::kIPv6, address, false};
}
InterfaceAddress link(const std::string& name, bool loopback = false) {
  return {name, Family::kOther, "", loopback};
}

TEST(DeviceIP, PicksTheFirstInterfaceThatKeepsAnAddress) {
  struct Case {
    std::string what;
    std::vector<InterfaceAddress> entries;
    std::optional<std::string> expected;
  };
  // Loopback (a loopback interface or any 127.x address) and link-local (169.254.x, fe80::)
  // addresses are dropped. The first interface that keeps an address wins and gives its first
  // IPv4, or nothing if it kept only IPv6. Address-less entries set the order: wlan0 comes before
  // eth0 there, so wlan0, with only IPv6, yields nothing.
  const std::vector<Case> cases = {
      {"no interfaces", {}, std::nullopt},
      {"loopback only", {v4("lo", "127.0.0.1", true), v6("lo", "::1")}, std::nullopt},
      {"loopback skipped",
       {v4("lo", "127.0.0.1", true), v4("eth0", "192.168.1.20")},
       "192.168.1.20"},
      {"loopback range on another interface skipped",
       {v4("dummy0", "127.0.0.2"), v4("eth0", "10.0.0.5")},
       "10.0.0.5"},
      {"first IPv4 of the interface",
       {v4("eth0", "10.0.0.5"), v4("eth0", "10.0.0.6"), v4("wlan0", "192.168.0.9")},
       "10.0.0.5"},
      {"IPv6-only first interface gives nothing",
       {v6("eth0", "2001:db8::5"), v4("wlan0", "192.168.0.9")},
       std::nullopt},
      {"IPv6 before IPv4 on the same interface",
       {v6("eth0", "2001:db8::5"), v4("eth0", "192.168.0.7")},
       "192.168.0.7"},
      {"link-local IPv6 only: interface dropped",
       {v6("veth1", "fe80::1"), v4("eth0", "10.1.2.3")},
       "10.1.2.3"},
      {"link-local IPv4 skipped",
       {v4("eth0", "169.254.10.1"), v4("eth0", "10.1.2.3")},
       "10.1.2.3"},
      {"only link-local anywhere", {v4("eth0", "169.254.10.1"), v6("eth0", "fe80::2")},
       std::nullopt},
      {"system order kept by address-less entries",
       {link("lo", true), link("wlan0"), link("eth0"), v4("lo", "127.0.0.1", true),
        v4("eth0", "10.0.0.1"), v6("wlan0", "2001:db8::9")},
       std::nullopt},
      {"interface without addresses is skipped",
       {link("lo", true), link("eth0"), link("wlan0"), v4("wlan0", "192.168.0.2")},
       "192.168.0.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(pickDeviceIP(c.entries), c.expected) << c.what;
}

TEST(DeviceIP, ListsTheLoopbackInterface) {
  auto entries = listInterfaceAddresses();
  bool found = false;
  for (const auto& entry : entries) {
    if (entry.family == Family::kIPv4 && entry.address == "127.0.0.1") {
      found = true;
      EXPECT_TRUE(entry.loopbackInterface);
    }
  }
  EXPECT_TRUE(found);
}

TEST(DeviceIP, FindsTheSandboxLanAddress) {
  // Only meaningful inside the network set up by scripts/sandbox.sh, so it is skipped when
  // ORVEX_IN_SANDBOX is unset.
  if (std::getenv("ORVEX_IN_SANDBOX") == nullptr) GTEST_SKIP() << "needs scripts/sandbox.sh";
  EXPECT_EQ(getDeviceIP(), "10.231.0.2");
}

TEST(MachineId, FirstReadableNonEmptyCandidateTrimmed) {
  TempDirectory temp;
  auto empty = temp.path() / "empty";
  auto primary = temp.path() / "machine-id";
  auto fallback = temp.path() / "dbus-machine-id";
  writeFile(empty, " \n");
  writeFile(primary, "  4c4c4544004d3610\n");
  writeFile(fallback, "fallback-id\n");
  auto missing = temp.path() / "missing";
  // Candidates are tried in order. A missing file or one holding only whitespace falls through to
  // the next, and surrounding whitespace is trimmed. No usable candidate, or none at all, gives an
  // empty string.
  EXPECT_EQ(readMachineId({primary, fallback}), "4c4c4544004d3610");
  EXPECT_EQ(readMachineId({missing, fallback}), "fallback-id");
  EXPECT_EQ(readMachineId({empty, fallback}), "fallback-id");
  EXPECT_EQ(readMachineId({missing}), "");
  EXPECT_EQ(readMachineId({}), "");
}

TEST(MachineId, DefaultCandidatesAreTheSystemFiles) {
  auto paths = defaultMachineIdPaths();
  ASSERT_EQ(paths.size(), 2u);
  // /etc/machine-id is tried before the dbus copy.
  EXPECT_EQ(paths[0], "/etc/machine-id");
  EXPECT_EQ(paths[1], "/var/lib/dbus/machine-id");
}

}  // namespace
}  // namespace orvex
