/*
 * Converts between RelayMode values and their lowercase names. Parsing is an exact, case-sensitive
 * match.
 */
#include "relay_mode.hpp"

namespace orvex::engine {

std::optional<RelayMode> parseRelayMode(std::string_view text) {
  if (text == "adaptive") return RelayMode::Adaptive;
  if (text == "splice") return RelayMode::Splice;
  if (text == "copy") return RelayMode::Copy;
  return std::nullopt;
}

// Adaptive, and any value not listed, is named "adaptive".
std::string_view relayModeName(RelayMode mode) {
  switch (mode) {
    case RelayMode::Splice:
      return "splice";
    case RelayMode::Copy:
      return "copy";
    case RelayMode::Adaptive:
      break;
  }
  return "adaptive";
}

}  // namespace orvex::engine
