#include "corvane/cogo/intersection.h"

#include <cmath>

#include "corvane/core/geometry_matchers.h"
#include "framework/angles.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using Kind = IntersectionSide::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

IntersectionSide Direction(const CLocation& point, double azimuthDegrees, double offset = 0.0) {
  return {
      .point = point, .kind = Kind::Direction, .direction = AzimuthDegreesToRadians(azimuthDegrees), .offset = offset};
}

IntersectionSide Distance(const CLocation& point, double distance) {
  return {.point = point, .kind = Kind::Distance, .distance = distance};
}

const CLocation kA{1000, 1000};
const CLocation kB{1100, 1000};

TEST(Intersection, TwoDirectionsMeetWhereTheirLinesCross) {
  // Azimuths 45 from A and 315 from B rise to the apex of a right isosceles triangle on AB.
  EXPECT_THAT(Intersect(Direction(kA, 45), Direction(kB, 315)), ElementsAre(LiesAt(1050, 1050)));
  // Moved 10 to its right, A's line is x - y = 10 sqrt 2, which meets x + y = 2100 at 1050 + 5 sqrt 2, 1050 - 5 sqrt 2.
  const double shift = 5 * std::sqrt(2.0);
  EXPECT_THAT(Intersect(Direction(kA, 45, 10), Direction(kB, 315)), ElementsAre(LiesAt(1050 + shift, 1050 - shift)));
  // Moved 10 to the left of azimuth 315, B's line is x + y = 2100 - 10 sqrt 2.
  EXPECT_THAT(Intersect(Direction(kA, 45), Direction(kB, 315, -10)), ElementsAre(LiesAt(1050 - shift, 1050 - shift)));
  EXPECT_THAT(Intersect(Direction(kA, 45), Direction(kB, 225)), IsEmpty()) << "parallel";
}

TEST(Intersection, ADirectionCutsACircleTwiceNearerFirst) {
  // Due east from A along y = 1000; the circle of 50 about (1050, 1030) meets it 40 either side of x = 1050.
  const CLocation centre{1050, 1030};
  EXPECT_THAT(Intersect(Direction(kA, 90), Distance(centre, 50)), ElementsAre(LiesAt(1010, 1000), LiesAt(1090, 1000)));
  // Either order of the sides, and the direction reversed: the first is still the nearer one ahead.
  EXPECT_THAT(Intersect(Distance(centre, 50), Direction(kA, 90)), ElementsAre(LiesAt(1010, 1000), LiesAt(1090, 1000)));
  EXPECT_THAT(Intersect(Direction({1200, 1000}, 270), Distance(centre, 50)),
              ElementsAre(LiesAt(1090, 1000), LiesAt(1010, 1000)));
  // A line that touches the circle has one point, one that passes it none.
  EXPECT_THAT(Intersect(Direction(kA, 90), Distance(centre, 30)), ElementsAre(LiesAt(1050, 1000)));
  EXPECT_THAT(Intersect(Direction(kA, 90), Distance(centre, 29)), IsEmpty());
  // With an offset the line runs 16 to the left of A, along y = 1016: 14 from the centre, so 48 either side.
  EXPECT_THAT(Intersect(Direction(kA, 90, -16), Distance(centre, 50)),
              ElementsAre(LiesAt(1002, 1016), LiesAt(1098, 1016)));
}

TEST(Intersection, TwoCirclesMeetLeftOfTheBaseFirst) {
  // Sides 60 and 80 on a base of 100 make a 3-4-5 triangle: the foot 36 along the base, the point 48 off it.
  EXPECT_THAT(Intersect(Distance(kA, 60), Distance(kB, 80)), ElementsAre(LiesAt(1036, 1048), LiesAt(1036, 952)));
  EXPECT_THAT(Intersect(Distance(kB, 80), Distance(kA, 60)), ElementsAre(LiesAt(1036, 952), LiesAt(1036, 1048)));
  EXPECT_THAT(Intersect(Distance(kA, 40), Distance(kB, 50)), IsEmpty()) << "too short to reach";
  EXPECT_THAT(Intersect(Distance(kA, 10), Distance(kB, 200)), IsEmpty()) << "one inside the other";
  EXPECT_THAT(Intersect(Distance(kA, 0), Distance(kB, 100)), IsEmpty());
}

TEST(Intersection, FarFromTheGridOriginTheDigitsHold) {
  const CLocation a = kGridOrigin;
  const CLocation b = kGridOrigin.Add({100, 0, 0});
  EXPECT_THAT(Intersect(Distance(a, 60), Distance(b, 80)),
              ElementsAre(LiesAt(a.x + 36, a.y + 48), LiesAt(a.x + 36, a.y - 48)));
  EXPECT_THAT(Intersect(Direction(a, 45), Direction(b, 315)), ElementsAre(LiesAt(a.x + 50, a.y + 50)));
}

TEST(Intersection, CirclesThatTouchGiveTheirOnePointAtGridCoordinates) {
  // A base of 100.008 east, as the coordinates far from the origin give it: 40 and 60.008 touch from outside,
  // 40 and 140.008 from inside, whatever the last digits of the base.
  const CLocation a = kGridOrigin.WithElevation(kUnset);
  const CLocation b = a.Add({100.008, 0, 0});
  const double base = b.x - a.x;
  EXPECT_THAT(Intersect(Distance(a, 40), Distance(b, 60.008)), ElementsAre(LiesAt(a.x + 40, a.y)));
  EXPECT_THAT(Intersect(Distance(a, 40), Distance(b, base - 40 + 3e-11)), ElementsAre(LiesAt(a.x + 40, a.y)));
  EXPECT_THAT(Intersect(Distance(a, 40), Distance(b, 140.008)), ElementsAre(LiesAt(a.x - 40, a.y)));
  EXPECT_THAT(Intersect(Distance(b, 140.008), Distance(a, 40)), ElementsAre(LiesAt(a.x - 40, a.y)));
}

}  // namespace
}  // namespace corvane
