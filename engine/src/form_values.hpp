#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::engine {

// Checks on values that arrive in control requests. Each says no rather than
// guessing: a port is a plain decimal 1..65535, nothing else.
std::optional<std::uint16_t> parsePort(std::string_view text);
// "a,b,c" (blanks around items allowed); nothing when any item is not a port
// or the list is empty.
std::optional<std::vector<std::uint16_t>> parsePortList(std::string_view text);
// A count in [min, max].
std::optional<int> parseCount(std::string_view text, int min, int max);
bool isIpv4(std::string_view text);
// The extraction link writes "random" for "any"; the service wants "".
std::string anyAsEmpty(std::string_view text);
// Shortens a value for an error message.
std::string quotedValue(std::string_view text);

}  // namespace orvex::engine
