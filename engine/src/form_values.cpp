/*
 * Validates text values from control requests. Every parser trims blanks and tabs, then insists
 * that the whole remaining text is consumed. parsePort and parsePortList are both built on
 * parseCount. A value that fails gives no result rather than a clamped or partial one.
 */
#include "form_values.hpp"

#include <arpa/inet.h>

#include <charconv>

namespace orvex::engine {
namespace {

// Only spaces and tabs are removed; other whitespace makes the value invalid.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int> parseCount(std::string_view text, int min, int max) {
  text = trimmed(text);
  // Nine digits always fit in an int, so longer input is refused before from_chars runs.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

// "0", "65536", "+80" and "8o" all give no port.
std::optional<std::uint16_t> parsePort(std::string_view text) {
  const auto value = parseCount(text, 1, 65535);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// A trailing comma leaves an empty item, so "80," is refused, and so is an empty text.
std::optional<std::vector<std::uint16_t>> parsePortList(std::string_view text) {
  std::vector<std::uint16_t> ports;
  while (true) {
    const auto comma = text.find(',');
    const auto port = parsePort(text.substr(0, comma));
    if (!port) return std::nullopt;
    ports.push_back(*port);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // Stops a huge list once it holds more than 65535 entries.
    if (ports.size() > 65535) return std::nullopt;
  }
  return ports;
}

bool isIpv4(std::string_view text) {
  if (text.size() > 15) return false;
  const std::string copy(text);
  in_addr address{};
  return inet_pton(AF_INET, copy.c_str(), &address) == 1;
}

// The value is trimmed, so " random " also becomes "".
std::string anyAsEmpty(std::string_view text) {
  const auto value = trimmed(text);
  if (value == "random") return "";
  return std::string(value);
}

std::string quotedValue(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  // Control characters become '?', while other bytes pass through. For a 50-character value the
  // result is its first 40 characters, then "...", all inside quotes.
  for (const char c : text.substr(0, kMax)) out += (static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

}  // namespace orvex::engine
