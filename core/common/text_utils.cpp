/*
 * Implements both text helpers with one UTF-8 walk that copies each kept code point and appends a
 * suffix after it.
 */
#include "orvex/common/text_utils.hpp"

#include <glib.h>

namespace orvex {
namespace {

template <typename Keep>
std::string walkCodePoints(std::string_view text, Keep&& keep, std::string_view suffix) {
  std::string out;
  out.reserve(text.size() * (suffix.empty() ? 1 : 2));
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // -1 and -2 mark invalid or truncated UTF-8; that single byte is copied with the suffix and
    // the walk moves on by one byte, so malformed input still ends.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      // Not UTF-8: keep the byte as it is rather than lose data.
      out.push_back(*p++);
      out.append(suffix);
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (keep(c)) {
      out.append(p, static_cast<std::size_t>(next - p));
      out.append(suffix);
    }
    p = next;
  }
  return out;
}

}  // namespace

std::string breakWord(std::string_view text) {
  return walkCodePoints(text, [](gunichar) { return true; }, "\u200B");
}

std::string removeCjkIdeographs(std::string_view text) {
  // 0x4E00 and 0x9FA5 are dropped, while 0x4DFF and 0x9FA6 are kept; no suffix is appended.
  return walkCodePoints(text, [](gunichar c) { return c < 0x4E00 || c > 0x9FA5; }, "");
}

}  // namespace orvex
