/*
 * Turns a raw response body into an EnvelopeOutcome that says whether to call success, call fail
 * or do nothing. The body is absent, text to parse, or JSON already parsed, and it must be an
 * object with an integer "code". Code 0 gives "ret_data", or failing that "data", as the success
 * value. A few paths have codes of their own, and any other code becomes a failure carrying "msg".
 * Envelopes that can't be used are written to the debug log and give a value-initialised outcome.
 */
#include "orvex/http/response_envelope.hpp"

#include <glib.h>

namespace orvex {
namespace {

using Action = EnvelopeOutcome::Action;

EnvelopeOutcome success(std::optional<AnswerJson> value) {
  EnvelopeOutcome outcome;
  outcome.action = Action::CallSuccess;
  outcome.value = std::move(value);
  return outcome;
}

// Returns a value-initialised outcome, so its fields come from EnvelopeOutcome's own member
// defaults.
EnvelopeOutcome dropped(const std::string& path, const char* why) {
  // Not shown to the user by design; kept in the debug log for diagnosis.
  g_log("orvex-http", G_LOG_LEVEL_DEBUG, "answer of %s dropped: %s", path.c_str(), why);
  return {};
}

// An absent member and a JSON null both count as "nothing".
std::optional<AnswerJson> member(const AnswerJson& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  return *found;
}

// Integers only: 0.5 or "0" are not codes. Codes outside int are not codes
// either.
std::optional<int> integerCode(const AnswerJson& object) {
  auto found = object.find("code");
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // Unsigned and signed storage are checked apart, so a large unsigned value such as 3000000000 is
  // rejected rather than wrapped when read as int64 or cast to int.
  if (found->is_number_unsigned()) {
    const auto code = found->get<std::uint64_t>();
    if (code > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int>(code);
  }
  const auto code = found->get<std::int64_t>();
  if (code < INT32_MIN || code > INT32_MAX) return std::nullopt;
  return static_cast<int>(code);
}

}  // namespace

EnvelopeOutcome evaluateEnvelope(const ResponseBody& body, const std::string& path, bool hasSuccess, bool hasFail) {
  // No body at all counts as success with no value.
  if (std::holds_alternative<std::monostate>(body)) return success(std::nullopt);

  AnswerJson envelope;
  if (const auto* text = std::get_if<std::string>(&body)) {
    envelope = AnswerJson::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (envelope.is_discarded()) return dropped(path, "not JSON");
  } else {
    envelope = std::get<AnswerJson>(body);
  }
  if (!envelope.is_object()) return dropped(path, "not a JSON object");
  const std::optional<int> code = integerCode(envelope);
  if (!code) return dropped(path, "no integer \"code\"");

  // These codes are special only when there is a success callback: 2 and 3 succeed with no value
  // and 1 carries "ret_data". Without a success callback they fall through to the general rules
  // below.
  if (path == "/api/check_update" && hasSuccess) {
    if (*code == 2 || *code == 3) return success(std::nullopt);
    if (*code == 1) return success(member(envelope, "ret_data"));
  }
  if (*code == 0) {
    auto payload = member(envelope, "ret_data");
    // "ret_data" wins, and "data" is used only when "ret_data" is absent or null, so a payload may
    // still be nullopt.
    if (!payload) payload = member(envelope, "data");
    return success(payload);
  }
  if (*code == -1 && path == "/api/check_ip") {
    EnvelopeOutcome outcome;
    // A -1 from this path fails with code -1 and no message or toast, even when the envelope has
    // no "msg".
    outcome.action = hasFail ? Action::CallFail : Action::Nothing;
    outcome.code = -1;
    return outcome;
  }
  if ((*code == -1 && path == "/api/advert") || (*code == 1 && path == "/api/logout")) return success(std::nullopt);

  auto msg = envelope.find("msg");
  if (msg == envelope.end() || !msg->is_string()) return dropped(path, "failure without text \"msg\"");
  EnvelopeOutcome outcome;
  outcome.action = hasFail ? Action::CallFail : Action::Nothing;
  outcome.code = *code;
  outcome.message = msg->get<std::string>();
  // A toast is asked for only when there is a failure callback to go with it.
  outcome.toast = hasFail;
  return outcome;
}

}  // namespace orvex
