/*
 * Checks that a highlighted item turns magenta, a magenta one turns red, and an item without
 * highlight keeps its colour.
 */
#include "corvane/format/highlight_colour.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::MakeColor;

TEST(HighlightColour, AHighlightIsMagentaUnlessTheItemIsMagentaAlready) {
  const platform::ColorRef red = MakeColor(255, 0, 0);
  const platform::ColorRef magenta = MakeColor(255, 0, 255);
  const platform::ColorRef green = MakeColor(0, 128, 0);
  EXPECT_EQ(GetHighlightColour(false, green), green);
  EXPECT_EQ(GetHighlightColour(true, green), magenta);
  EXPECT_EQ(GetHighlightColour(true, red), magenta);
  EXPECT_EQ(GetHighlightColour(true, magenta), red);
  // Red and blue are equal and green is zero, so this value does not depend on the byte order.
  EXPECT_EQ(magenta, 0x00FF00FFU);
}

}  // namespace
}  // namespace corvane
