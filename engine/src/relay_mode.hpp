#pragma once
#include <optional>
#include <string_view>

namespace orvex::engine {

// How a relayed direction moves its bytes.
//  - Splice: splice(2) through a pipe; the payload never enters this process.
//  - Copy: recv/send through a small user-space buffer.
//  - Adaptive: splice while this side keeps up with the sender, copy while
//    the sender outpaces it. Keeping up, the relay is what costs CPU, and
//    splice saves its two copies. Outpaced, the chain is throughput-bound:
//    a copy hands the next program bytes still hot in cache from a few
//    recycled pages, while spliced pages arrive cold (measured on loopback:
//    copy moves ~10-20 % more through a saturated chain, splice costs the
//    relay ~30 % less CPU at a paced rate).
enum class RelayMode { Adaptive, Splice, Copy };

// "adaptive", "splice" or "copy"; nothing for anything else.
std::optional<RelayMode> parseRelayMode(std::string_view text);
std::string_view relayModeName(RelayMode mode);

// Whether the next round of a direction splices, given whether its last read
// filled the whole chunk (the sender is ahead).
constexpr bool roundSplices(RelayMode mode, bool senderAhead) {
  return mode == RelayMode::Splice || (mode == RelayMode::Adaptive && !senderAhead);
}

}  // namespace orvex::engine
