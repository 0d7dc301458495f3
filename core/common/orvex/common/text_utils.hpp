#pragma once
#include <string>
#include <string_view>

namespace orvex {

// Inserts U+200B after every code point so that a one-line label can break or
// be cut anywhere (e-mail and IP addresses included). "" stays "".
std::string breakWord(std::string_view text);

// Removes every character in U+4E00..U+9FA5 (CJK ideographs), which the
// account fields do not accept.
std::string removeCjkIdeographs(std::string_view text);

}  // namespace orvex
