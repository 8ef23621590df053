/*
 * Checks how version numbers are written as text and read back from it.
 */
#include "csmanager/version_texts.h"

#include <gtest/gtest.h>

#include "support/test_kit.h"

namespace csmanager {
namespace {

// The last two numbers go in parentheses as a version of their own: {2, 10, 0, 5} adds (0.05).
TEST(VersionTextsTest, AVersionShowsTwoNumbersOrFourWhenItsLowerHalfIsSet) {
  EXPECT_EQ(FormatProductVersion({2, 10, 0, 0}), "2.10");
  EXPECT_EQ(FormatProductVersion({2, 10, 0, 5}), "2.10  (0.05)");
  EXPECT_EQ(FormatProductVersion({6, 0, 1, 0}), "6.00  (1.00)");
  EXPECT_EQ(FormatHundredths(8), "0.08");
  EXPECT_EQ(FormatHundredths(1015), "10.15");
}

// Parts left out count as 0; an empty text, a letter or a part as large as 70000 gives no version.
TEST(VersionTextsTest, DottedVersionsAreReadPartByPart) {
  EXPECT_EQ(ParseProductVersion("6.0.0"), (tProductVersion{6, 0, 0, 0}));
  EXPECT_EQ(ParseProductVersion("6.1.2.15"), (tProductVersion{6, 1, 2, 15}));
  EXPECT_EQ(ParseProductVersion(""), std::nullopt);
  EXPECT_EQ(ParseProductVersion("6.x"), std::nullopt);
  EXPECT_EQ(ParseProductVersion("70000.1"), std::nullopt);
}

}  // namespace
}  // namespace csmanager
