// The relay mode setting and the per-round choice between splice and copy.
#include "relay_mode.hpp"

#include <gtest/gtest.h>

namespace orvex::engine {
namespace {

TEST(RelayMode, ParsesTheThreeNamesOnly) {
  for (RelayMode mode : {RelayMode::Adaptive, RelayMode::Splice, RelayMode::Copy}) {
    // The name of each mode must parse back to that same mode.
    EXPECT_EQ(parseRelayMode(relayModeName(mode)), mode);
  }
  // Parsing is exact: a different case, a trailing space, numbers and other words are all refused.
  for (const char* bad : {"", "Splice", "copy ", "1", "0", "auto"}) EXPECT_FALSE(parseRelayMode(bad)) << bad;
}

TEST(RelayMode, AdaptiveCopiesOnlyWhileTheSenderIsAhead) {
  struct Case {
    RelayMode mode;
    bool senderAhead;
    bool splices;
  };
  // Only Adaptive depends on senderAhead: it copies while the sender is ahead and splices
  // otherwise, while Splice and Copy ignore the flag.
  const Case cases[] = {
      {RelayMode::Adaptive, false, true}, {RelayMode::Adaptive, true, false}, {RelayMode::Splice, false, true},
      {RelayMode::Splice, true, true},    {RelayMode::Copy, false, false},    {RelayMode::Copy, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundSplices(c.mode, c.senderAhead), c.splices)
        << relayModeName(c.mode) << (c.senderAhead ? " ahead" : " keeping up");
  }
}

}  // namespace
}  // namespace orvex::engine
