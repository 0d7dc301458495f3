#include "orvex/lang/locale_aliases.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvex {
namespace {

using Alias = std::pair<std::string_view, std::string_view>;

// Deprecated primary language subtags with a preferred value, from the IANA
// Language Subtag Registry (file date 2019-02-27), the table that i18n
// libraries apply when they canonicalise a locale.
constexpr std::array kLanguageAliases{
    Alias{"in", "id"},   Alias{"iw", "he"},   Alias{"ji", "yi"},   Alias{"jw", "jv"},   Alias{"mo", "ro"},
    Alias{"aam", "aas"}, Alias{"adp", "dz"},  Alias{"aue", "ktz"}, Alias{"ayx", "nun"}, Alias{"bgm", "bcg"},
    Alias{"bjd", "drl"}, Alias{"ccq", "rki"}, Alias{"cjr", "mom"}, Alias{"cka", "cmr"}, Alias{"cmk", "xch"},
    Alias{"coy", "pij"}, Alias{"cqu", "quh"}, Alias{"drh", "khk"}, Alias{"drw", "prs"}, Alias{"gav", "dev"},
    Alias{"gfx", "vaj"}, Alias{"ggn", "gvr"}, Alias{"gti", "nyc"}, Alias{"guv", "duz"}, Alias{"hrr", "jal"},
    Alias{"ibi", "opa"}, Alias{"ilw", "gal"}, Alias{"jeg", "oyb"}, Alias{"kgc", "tdf"}, Alias{"kgh", "kml"},
    Alias{"koj", "kwv"}, Alias{"krm", "bmf"}, Alias{"ktr", "dtp"}, Alias{"kvs", "gdj"}, Alias{"kwq", "yam"},
    Alias{"kxe", "tvd"}, Alias{"kzj", "dtp"}, Alias{"kzt", "dtp"}, Alias{"lii", "raq"}, Alias{"lmm", "rmx"},
    Alias{"meg", "cir"}, Alias{"mst", "mry"}, Alias{"mwj", "vaj"}, Alias{"myt", "mry"}, Alias{"nad", "xny"},
    Alias{"ncp", "kdz"}, Alias{"nnx", "ngv"}, Alias{"nts", "pij"}, Alias{"oun", "vaj"}, Alias{"pcr", "adx"},
    Alias{"pmc", "huw"}, Alias{"pmu", "phr"}, Alias{"ppa", "bfy"}, Alias{"ppr", "lcq"}, Alias{"pry", "prt"},
    Alias{"puz", "pub"}, Alias{"sca", "hle"}, Alias{"skk", "oyb"}, Alias{"tdu", "dtp"}, Alias{"thc", "tpo"},
    Alias{"thx", "oyb"}, Alias{"tie", "ras"}, Alias{"tkk", "twm"}, Alias{"tlw", "weo"}, Alias{"tmp", "tyj"},
    Alias{"tne", "kak"}, Alias{"tnf", "prs"}, Alias{"tsf", "taj"}, Alias{"uok", "ema"}, Alias{"xba", "cax"},
    Alias{"xia", "acn"}, Alias{"xkh", "waw"}, Alias{"xsj", "suj"}, Alias{"ybd", "rki"}, Alias{"yma", "lrr"},
    Alias{"ymt", "mtm"}, Alias{"yos", "zom"}, Alias{"yuu", "yug"},
};

// Deprecated region subtags with a preferred value, same registry.
constexpr std::array kCountryAliases{
    Alias{"BU", "MM"},  // Burma
    Alias{"DD", "DE"},  // German Democratic Republic
    Alias{"FX", "FR"},  // Metropolitan France
    Alias{"TP", "TL"},  // East Timor
    Alias{"YD", "YE"},  // Democratic Yemen
    Alias{"ZR", "CD"},  // Zaire
};

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool allOf(std::string_view text, char (*fold)(char)) {
  return std::all_of(text.begin(), text.end(), [fold](char c) { return fold(c) == c; });
}

// Codes are matched regardless of letter case (the registry's codes are
// case-insensitive), and the replacement is written in the case of the code
// that came in: our tables use lower-case country codes ("zh_tw") while the
// registry writes them in capitals.
template <std::size_t N>
std::string replaceFrom(const std::array<Alias, N>& aliases, std::string_view code) {
  const auto found = std::find_if(aliases.begin(), aliases.end(),
                                  [code](const Alias& alias) { return equalsIgnoringCase(alias.first, code); });
  if (found == aliases.end()) {
    return std::string(code);
  }
  std::string replacement(found->second);
  if (allOf(code, asciiLower)) {
    std::transform(replacement.begin(), replacement.end(), replacement.begin(), asciiLower);
  } else if (allOf(code, asciiUpper)) {
    std::transform(replacement.begin(), replacement.end(), replacement.begin(), asciiUpper);
  }
  return replacement;
}

}  // namespace

std::string replaceRetiredLanguageCode(std::string_view code) { return replaceFrom(kLanguageAliases, code); }

std::string replaceRetiredCountryCode(std::string_view code) { return replaceFrom(kCountryAliases, code); }

}  // namespace orvex
