#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "orvex/http/http_answer.hpp"

namespace orvex {

// What the envelope rules decide for one answer, before anything is called.
struct EnvelopeOutcome {
  enum class Action {
    Drop,         // not an envelope: nothing runs, nothing is shown
    CallSuccess,  // call success with `value` (nothing when `value` is empty)
    CallFail,     // call fail(code, message); `toast` tells whether the message is shown
    Nothing,      // a failure without a failure callback: nothing runs
  };
  Action action = Action::Drop;
  std::optional<AnswerJson> value;  // the value the request completes with
  int code = 0;
  std::string message;
  bool toast = false;
};

// The service's envelope rules, applied in order. `hasSuccess` / `hasFail`
// tell which callbacks the caller gave; the update-check rule only applies
// when a success callback is given.
EnvelopeOutcome evaluateEnvelope(const ResponseBody& body, const std::string& path, bool hasSuccess, bool hasFail);

}  // namespace orvex
