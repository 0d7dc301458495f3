#pragma once
// Input rules of the filter fields shared by the ISP page and the API page:
// which characters an IP-range or a number field keeps, and the IP-range
// correction that turns a fourth digit in a row into a dot.
#include <string>
#include <string_view>

#include "orvex/controller/text_controller.hpp"

namespace orvex {

// Only "0"-"9" and "." survive (typed or pasted text of an IP-range field).
std::string keepIpCharacters(std::string_view text);
// Only "0"-"9" survive (the minutes of the automatic refresh).
std::string keepDigits(std::string_view text);

// Run after each change of an IP-range field with its new text: when the
// text has at least four characters and none of its last four is ".", the
// last character of `field` becomes "." (so 1921 reads 192.). Groups above
// 255, empty groups and more than four groups are left alone on purpose: the
// service decides what a range means. Returns whether the field changed; the
// view then puts the cursor after the last character.
bool correctInputIp(const std::string& text, TextController& field);

}  // namespace orvex
