#include "orvex/common/text_utils.hpp"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(BreakWord, InsertsZeroWidthSpaceAfterEveryCodePoint) {
  EXPECT_EQ(breakWord(""), "");
  EXPECT_EQ(breakWord("ab"), "a\u200Bb\u200B");
  EXPECT_EQ(breakWord("é中"), "é\u200B中\u200B");
}

TEST(RemoveCjkIdeographs, DropsOnlyTheIdeographRange) {
  EXPECT_EQ(removeCjkIdeographs("a中b"), "ab");
  EXPECT_EQ(removeCjkIdeographs("\u4E00\u9FA5"), "");
  // Neighbours of the range and other scripts stay.
  EXPECT_EQ(removeCjkIdeographs("\u4DFF\u9FA6é@1"), "\u4DFF\u9FA6é@1");
}

}  // namespace
}  // namespace orvex
