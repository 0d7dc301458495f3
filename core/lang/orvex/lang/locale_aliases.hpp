#pragma once
// Retired language and country codes and their current replacements.
//
// A stored language choice or a locale handed over by the desktop may still
// carry a code that the standards retired ("in" for Indonesian, "TP" for East
// Timor). Translation tables are named by current codes, so the codes are
// replaced before table names are formed.
#include <string>
#include <string_view>

namespace orvex {

// Current language code for `code` ("in" -> "id", "iw" -> "he", "mo" -> "ro");
// any other code comes back unchanged.
std::string replaceRetiredLanguageCode(std::string_view code);

// Current country (region) code for `code` ("TP" -> "TL", "ZR" -> "CD");
// any other code comes back unchanged.
std::string replaceRetiredCountryCode(std::string_view code);

}  // namespace orvex
