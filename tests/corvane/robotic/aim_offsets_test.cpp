#include "corvane/robotic/aim_offsets.h"

#include <cmath>

#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(AimOffsets, AScaleInterpolatesBetweenItsMarksAndHoldsItsEndsBeyondThem) {
  const AimScale scale{{{0, -40}, {100, -10}, {200, 0}, {300, 10}, {400, 40}}};
  struct Case {
    double position;
    double offset;
  };
  for (const Case& test :
       {Case{-50, -40}, Case{0, -40}, Case{50, -25}, Case{200, 0}, Case{350, 25}, Case{400, 40}, Case{999, 40}}) {
    EXPECT_DOUBLE_EQ(OffsetAtPosition(scale, test.position), test.offset) << test.position;
  }
}

TEST(AimOffsets, AnOffsetIsTheChordOfTheCircleThroughTheTarget) {
  // 2·asin(c / 2R): a chord as long as the radius spans 60 degrees, one as long as the diameter half a turn.
  EXPECT_NEAR(OffsetToAngle(50, 50), std::numbers::pi / 3, 1e-12);
  EXPECT_NEAR(OffsetToAngle(-50, 50), -std::numbers::pi / 3, 1e-12);
  EXPECT_NEAR(OffsetToAngle(100, 50), std::numbers::pi, 1e-12);
  EXPECT_EQ(OffsetToAngle(101, 50), 0) << "longer than the diameter";
  EXPECT_EQ(OffsetToAngle(10, 0), 0) << "no distance";
}

}  // namespace
}  // namespace corvane
