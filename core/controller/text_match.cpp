/*
 * Case-insensitive comparison and substring search: ASCII text is lowered byte by byte, other
 * valid UTF-8 goes through GLib's Unicode case folding, and invalid UTF-8 falls back to the ASCII
 * lowering.
 */
#include "orvex/controller/text_match.hpp"

#include <glib.h>

#include <algorithm>

namespace orvex {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAsciiCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace

std::string foldCase(std::string_view text) {
  if (isAscii(text)) return lowerAsciiCopy(text);
  // g_utf8_casefold expects valid UTF-8, so invalid input only has A to Z lowered.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return lowerAsciiCopy(text);
  gchar* folded = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
  // A null result falls back to the unfolded text.
  std::string out = folded != nullptr ? folded : std::string(text);
  g_free(folded);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // When both sides are ASCII, lengths and then bytes are compared with no allocation; otherwise
  // both are folded, and folding can change the length, e.g. ß folds to ss.
  if (isAscii(a) && isAscii(b)) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
  }
  return foldCase(a) == foldCase(b);
}

CaseInsensitiveNeedle::CaseInsensitiveNeedle(std::string_view needle)
    : folded_(foldCase(needle)), asciiNeedle_(isAscii(folded_)) {}

bool CaseInsensitiveNeedle::foundIn(std::string_view haystack) const {
  // An empty needle matches every haystack, so an empty filter keeps all entries.
  if (folded_.empty()) return true;
  if (isAscii(haystack)) {
    // An ASCII haystack cannot contain a needle with non-ASCII characters.
    if (!asciiNeedle_) return false;
    // folded_ is already lower case, so only the haystack side is lowered per character.
    const auto hit = std::search(haystack.begin(), haystack.end(), folded_.begin(), folded_.end(),
                                 [](char h, char n) { return lowerAscii(h) == n; });
    return hit != haystack.end();
  }
  // A non-ASCII haystack is folded whole, which allocates a copy.
  return foldCase(haystack).find(folded_) != std::string::npos;
}

}  // namespace orvex
