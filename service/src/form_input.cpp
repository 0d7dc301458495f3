/*
 * Validates request form fields. Text must be valid UTF-8 within a byte limit and free of control
 * characters. Integers must parse fully as decimal and fall within a range. Session ids must be 64
 * lowercase hex digits. FormInput keeps only the first failure, so a handler can read several
 * fields and then check ok() once.
 */
#include "form_input.hpp"

#include <glib.h>
#include <httplib.h>

#include <charconv>

namespace orvex::service {

bool isCleanText(const std::string& text, bool multiline) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  for (unsigned char c : text) {
    // DEL and every byte below 0x20, NUL included, are refused. Multiline text may still contain
    // newline, carriage return and tab.
    if (c == 0x7F) return false;
    if (c < 0x20 && !(multiline && (c == '\n' || c == '\r' || c == '\t'))) return false;
  }
  return true;
}

std::string FormInput::text(const std::string& name, FieldRule rule) {
  const auto it = req_.params.find(name);
  // An empty value is treated like an absent one, so a required field sent as "" fails as missing.
  if (it == req_.params.end() || it->second.empty()) {
    if (rule.required) setError("Missing field \"" + name + "\"");
    return {};
  }
  const std::string& value = it->second;
  if (value.size() > rule.maxBytes) {
    setError("Field \"" + name + "\" is too long");
    return {};
  }
  if (!isCleanText(value, rule.multiline)) {
    setError("Field \"" + name + "\" is not valid text");
    return {};
  }
  return value;
}

std::optional<long long> FormInput::integer(const std::string& name, long long low, long long high,
                                            std::optional<long long> fallback) {
  // The field is required exactly when no fallback is given. 32 bytes hold any long long in
  // decimal; for example, integer("type", 0, 1, nullopt) makes type required.
  const std::string raw = text(name, {32, !fallback.has_value(), false});
  if (raw.empty()) return fallback;
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // from_chars must consume the whole text, so "12abc", " 5" and "+5" fail, and "7" fails the
  // range 0 to 1.
  if (ec != std::errc() || ptr != raw.data() + raw.size() || value < low || value > high) {
    setError("Field \"" + name + "\" must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return std::nullopt;
  }
  return value;
}

std::string sessionIdOf(const httplib::Request& req) {
  // The header takes precedence; the form field is consulted only when the header is empty.
  std::string id = req.get_header_value("session-id");
  if (id.empty()) {
    const auto it = req.params.find("session-id");
    if (it != req.params.end()) id = it->second;
  }
  // Session ids are 64 hex digits; anything else cannot match and is not looked up.
  if (id.size() != 64 || id.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
  return id;
}

}  // namespace orvex::service
