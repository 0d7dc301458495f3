// The lookup order over a catalogue made for the purpose: exact table, then the
// last table of the same language, then "en_" and "en", then the key itself.
#include <gtest/gtest.h>

#include <string>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex {
namespace {

// The tables are chosen so each case can be met by only one lookup step: the last "pt" table comes
// after three regional ones, "en_" holds only "b", and "he" and "de_DE" are the targets for
// retired codes.
TranslationCatalogue orderedCatalogue() {
  return {
      {"en", {{"a", "en:a"}, {"b", "en:b"}, {"c", "en:c"}, {"d", "en:d"}}},
      {"en_", {{"b", "en_:b"}}},
      {"pt_BR", {{"a", "pt_BR:a"}, {"p", "pt_BR:p"}}},
      {"pt_PT", {{"a", "pt_PT:a"}, {"q", "pt_PT:q"}}},
      {"pt_TL", {{"d", "pt_TL:d"}}},
      {"pt", {{"b", "pt:b"}, {"c", "pt:c"}}},
      {"de_DE", {{"c", "de_DE:c"}}},
      {"he", {{"a", "he:a"}}},
  };
}

struct OrderCase {
  std::string language;
  std::string country;
  std::string key;
  std::string expected;
  const char* why;
};

// Makes gtest print the case's reason instead of raw bytes in failure messages and parameter
// names.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.why; }

class LookupOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LookupOrder, FollowsTheSteps) {
  const OrderCase& c = GetParam();
  // Each case builds its own manager on this catalogue, so the built-in tables and the
  // process-wide instance play no part.
  TranslationMgr manager(orderedCatalogue());
  manager.setLocale(c.language, c.country);
  EXPECT_EQ(manager.lookup(c.key), c.expected) << c.why;
}

// Trace for ("pt", "BR", "d"): pt_BR and the last pt table "pt" lack "d", "en_" lacks it too, so
// "en:d" wins, even though pt_TL, an earlier pt table, has "d".
INSTANTIATE_TEST_SUITE_P(
    Steps, LookupOrder,
    ::testing::Values(OrderCase{"pt", "BR", "a", "pt_BR:a", "exact table first"},
                      OrderCase{"pt", "PT", "a", "pt_PT:a", "exact table of another country"},
                      OrderCase{"pt", "BR", "c", "pt:c", "exact table lacks the key: last table of the language"},
                      OrderCase{"pt", "BR", "q", "q", "earlier same-language tables are not searched"},
                      OrderCase{"pt", "AO", "p", "p", "only the last same-language table counts"},
                      OrderCase{"pt", "", "c", "pt:c", "empty country: no table named \"pt_\""},
                      OrderCase{"pt", "BR", "b", "pt:b", "the language's own table before the fallback"},
                      OrderCase{"fr", "", "b", "en_:b", "fallback: \"en_\" before \"en\""},
                      OrderCase{"pt", "BR", "d", "en:d", "fallback: \"en\" when \"en_\" lacks the key"},
                      OrderCase{"pt", "BR", "zz", "zz", "no entry anywhere: the key"},
                      OrderCase{"de", "DD", "c", "de_DE:c", "retired country DD becomes DE"},
                      OrderCase{"iw", "", "a", "he:a", "retired language iw becomes he"},
                      OrderCase{"pt", "TP", "d", "pt_TL:d", "retired country TP becomes TL"},
                      OrderCase{"en", "", "b", "en_:b", "English itself also prefers \"en_\""},
                      OrderCase{"fr", "", "a", "en:a", "a language without tables falls back"}));

// With no English tables, a language without tables ends at the key itself.
TEST(LookupOrderEdges, CatalogueWithoutEnglishReturnsTheKey) {
  TranslationMgr manager(TranslationCatalogue{{"vi", {{"x", "vi:x"}}}});
  manager.setLocale("id", "");
  EXPECT_EQ(manager.lookup("x"), "x");
  manager.setLocale("vi", "VN");
  EXPECT_EQ(manager.lookup("x"), "vi:x");
}

// No trimming or case folding is done, so each variant except the exact "Local IP " key misses and
// comes back unchanged.
TEST(LookupOrderEdges, KeysCompareExactly) {
  TranslationMgr manager(TranslationCatalogue{{"en", {{"Local IP ", "Local IP"}, {"Local IP: ", "Local IP: "}}}});
  manager.setLocale("en", "");
  EXPECT_EQ(manager.lookup("Local IP "), "Local IP");
  EXPECT_EQ(manager.lookup("Local IP"), "Local IP");  // no entry: the key itself
  EXPECT_EQ(manager.lookup("local ip "), "local ip ");
  EXPECT_EQ(manager.lookup(" Local IP "), " Local IP ");
  EXPECT_EQ(manager.lookup("Local IP:"), "Local IP:");
}

}  // namespace
}  // namespace orvex
