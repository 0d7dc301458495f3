#pragma once

namespace orvex {

// Fired on the event bus after engine reports were added to the stored API
// history; listeners reload the history from the store. Carries no data.
struct ApiHistoryListEvent {};

}  // namespace orvex
