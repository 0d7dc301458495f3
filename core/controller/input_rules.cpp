#include "orvex/controller/input_rules.hpp"

#include <glibmm/ustring.h>

#include <algorithm>
#include <iterator>

namespace orvex {
namespace {

template <typename Keep>
std::string keepOnly(std::string_view text, Keep keep) {
  std::string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), keep);
  return kept;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string keepIpCharacters(std::string_view text) {
  return keepOnly(text, [](char c) { return isDigit(c) || c == '.'; });
}

std::string keepDigits(std::string_view text) { return keepOnly(text, isDigit); }

bool correctInputIp(const std::string& text, TextController& field) {
  // Counted in characters: a field filled from a stored filter may hold
  // anything, not only the digits and dots a user can type.
  const Glib::ustring typed(text);
  if (typed.size() < 4) return false;
  if (typed.substr(typed.size() - 4).find('.') != Glib::ustring::npos) return false;
  Glib::ustring corrected(field.get());
  if (corrected.empty()) return false;
  corrected.replace(corrected.size() - 1, 1, ".");
  field.set(corrected.raw());
  return true;
}

}  // namespace orvex
