/*
 * Parses the service's exit address into a host and a port, writing to the outputs only on
 * success.
 */
#include "line_binding.hpp"

#include <charconv>

namespace orvex::engine {

bool splitServerAddress(const std::string& server, std::string& host, std::uint16_t& port) {
  // The last colon separates the port, so "[2001:db8::1]:1080" gives host "2001:db8::1" and port
  // 1080; a colon at position 0 means the host is empty.
  const auto colon = server.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= server.size()) return false;
  std::string hostPart = server.substr(0, colon);
  if (hostPart.front() == '[') {
    if (hostPart.size() < 3 || hostPart.back() != ']') return false;
    hostPart = hostPart.substr(1, hostPart.size() - 2);
  } else if (hostPart.find(':') != std::string::npos) {
    return false;  // a bare IPv6 address needs brackets
  }
  unsigned value = 0;
  const char* first = server.data() + colon + 1;
  const char* last = server.data() + server.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc{} || end != last || value == 0 || value > 65535) return false;
  host = std::move(hostPart);
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace orvex::engine
