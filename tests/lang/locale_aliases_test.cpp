/*
 * Checks the two functions that replace retired language and country codes with current ones.
 * Matching ignores letter case, and every other input, including empty, partial and longer
 * strings, must come back unchanged.
 */
#include "orvex/lang/locale_aliases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvex {
namespace {

struct AliasCase {
  std::string in;
  std::string out;
};

TEST(LocaleAliases, RetiredLanguageCodesBecomeCurrentOnes) {
  // The output's case depends on the input: all-caps "IN" gives "ID", while "In" gives lower-case
  // "id".
  for (const AliasCase& c : {AliasCase{"in", "id"}, AliasCase{"iw", "he"}, AliasCase{"ji", "yi"}, AliasCase{"jw", "jv"},
                             AliasCase{"mo", "ro"}, AliasCase{"kzj", "dtp"}, AliasCase{"yuu", "yug"},
                             AliasCase{"IN", "ID"}, AliasCase{"In", "id"}}) {
    EXPECT_EQ(replaceRetiredLanguageCode(c.in), c.out) << c.in;
  }
}

TEST(LocaleAliases, CurrentAndUnknownLanguageCodesStay) {
  // Only whole codes are replaced: "i" and "inn" stay, and a full locale such as "en_US" is not
  // split.
  for (const char* code : {"en", "zh", "vi", "id", "he", "", "i", "inn", "xx", "en_US"}) {
    EXPECT_EQ(replaceRetiredLanguageCode(code), code) << code;
  }
}

TEST(LocaleAliases, RetiredCountryCodesBecomeCurrentOnes) {
  for (const AliasCase& c :
       {AliasCase{"TP", "TL"}, AliasCase{"BU", "MM"}, AliasCase{"DD", "DE"}, AliasCase{"FX", "FR"},
        AliasCase{"YD", "YE"}, AliasCase{"ZR", "CD"}, AliasCase{"tp", "tl"}, AliasCase{"Zr", "CD"}}) {
    EXPECT_EQ(replaceRetiredCountryCode(c.in), c.out) << c.in;
  }
}

TEST(LocaleAliases, CurrentAndUnknownCountryCodesStay) {
  // "in" is a retired language code but not a retired country code, so the country function leaves
  // it alone.
  for (const char* code : {"tw", "TW", "US", "", "T", "TPX", "in"}) {
    EXPECT_EQ(replaceRetiredCountryCode(code), code) << code;
  }
}

}  // namespace
}  // namespace orvex
