#pragma once
// Case-insensitive "contains" for the type-to-narrow drop-downs. The needle
// is folded once per keystroke; haystacks (codes and names of the catalogue,
// up to some hundred thousand per keystroke) are compared without allocating
// when they are ASCII, which catalogue codes nearly always are.
#include <string>
#include <string_view>

namespace orvex {

class CaseInsensitiveNeedle {
 public:
  explicit CaseInsensitiveNeedle(std::string_view needle);

  bool empty() const { return folded_.empty(); }
  // Whether `haystack` contains the needle, ignoring case.
  bool foundIn(std::string_view haystack) const;

 private:
  std::string folded_;
  bool asciiNeedle_ = true;
};

// Unicode case folding (ASCII fast path); invalid UTF-8 is folded bytewise.
std::string foldCase(std::string_view text);

// Whether a and b are equal ignoring case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace orvex
