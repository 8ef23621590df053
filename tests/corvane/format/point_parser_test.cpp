/*
 * Checks that point names typed in place of a value, such as 1-2, give the length, grade or angle
 * between those points. The fixture's points form simple triangles, so the expected results can be
 * worked out by hand. Text that names unsuitable points must give no value at all.
 */
#include "corvane/format/point_parser.h"

#include "framework/angles.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Matches a filled optional whose first field is the value, within 1e-9, and whose second field is
// true.
auto IsDerived(double value) {
  return testing::Optional(testing::FieldsAre(testing::DoubleNear(value, 1e-9), true));
}

/// Point 2 lies 30 m east, 40 m north and 120 m above point 1; point 3 lies due north of 2 and has no elevation.
class PointsInPlaceOfValues : public testing::Test {
 protected:
  PointsInPlaceOfValues() {
    job.AddPoint("1", {100, 200, 10});
    job.AddPoint("2", {130, 240, 130});
    job.AddPoint("3", {130, 300});
    job.AddPoint("Above1", {100, 200, 12});
  }

  MemoryJob job;
  const double azimuthOneToTwo = std::atan(3.0 / 4);
};

TEST_F(PointsInPlaceOfValues, Lengths) {
  // 30 east and 40 north give 50 across; with the rise of 120 the slope length is 130 and the
  // grade 120 / 50 = 2.4.
  EXPECT_THAT(ParseDistanceOrPoints(job, "1-2", DistanceKind::Horizontal), IsDerived(50));
  EXPECT_THAT(ParseDistanceOrPoints(job, "1 - 2", DistanceKind::Slope), IsDerived(130));
  EXPECT_THAT(ParseDistanceOrPoints(job, "2-1", DistanceKind::Vertical), IsDerived(-120));
  // The rise of 2 m comes back as 2000, so small lengths are in millimetres. Point names match in
  // either case.
  EXPECT_THAT(ParseSmallLengthOrPoints(job, "1-above1", DistanceKind::Vertical), IsDerived(2000));
  EXPECT_THAT(ParseGradeOrPoints(job, "1-2"), IsDerived(2.4));

  EXPECT_FALSE(ParseGradeOrPoints(job, "1-Above1"));
  // In turn: no elevation, no length, an unknown point, one point too many, and a missing second
  // name.
  for (const char* text : {"2-3", "1-1", "1-9", "1-2-3", "1-"}) {
    EXPECT_FALSE(ParseDistanceOrPoints(job, text, DistanceKind::Slope)) << text;
  }
}

TEST_F(PointsInPlaceOfValues, Angles) {
  // This result is counted from east towards north, atan(40 / 30), whereas Horizontal below runs
  // clockwise from north.
  EXPECT_THAT(ParseAngleOrPoints(job, "1-2", AngleKind::Azimuth), IsDerived(std::atan(4.0 / 3)));
  EXPECT_THAT(ParseAngleOrPoints(job, "2-1", AngleKind::Horizontal), IsDerived(kPi + azimuthOneToTwo));
  // Measured up from the horizontal: atan(120 / 50).
  EXPECT_THAT(ParseAngleOrPoints(job, "1-2", AngleKind::Zenith), IsDerived(std::atan(12.0 / 5)));
  EXPECT_THAT(ParseAngleOrPoints(job, "3-2-1", AngleKind::Horizontal), IsDerived(kPi + azimuthOneToTwo));
  // The middle point is the vertex. The clockwise angle exceeds a half circle, so the smaller side
  // is the full circle less that angle.
  EXPECT_THAT(ParseAngleOrPoints(job, "3-2-1", AngleKind::SmallerSide), IsDerived(kPi - azimuthOneToTwo));

  EXPECT_FALSE(ParseAngleOrPoints(job, "1-Above1", AngleKind::Azimuth));
  EXPECT_FALSE(ParseAngleOrPoints(job, "Above1-1-2", AngleKind::Horizontal));
  EXPECT_FALSE(ParseAngleOrPoints(job, "1-2-3", AngleKind::Azimuth));
  EXPECT_FALSE(ParseAngleOrPoints(job, "2-3", AngleKind::Vertical));
}

}  // namespace
}  // namespace corvane
