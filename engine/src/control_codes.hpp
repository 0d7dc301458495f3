#pragma once

namespace orvex::engine {

// "code" values of the engine's own control answers. Codes the service gives
// (line not found, offline, balance used up, bad credentials) are passed on
// unchanged, so they must not collide with the service's: the engine's own
// start at 1 and stay below 4.
enum ControlCode : int {
  kOk = 0,
  kInvalidRequest = 1,   // a field is missing or malformed
  kSessionMismatch = 2,  // user_session / session_id are not this engine's account and machine
  kPortUnavailable = 3,  // the port cannot be opened, or is not bound (del/free)
  kNoLines = 7,          // extraction found no line to bind
};

}  // namespace orvex::engine
