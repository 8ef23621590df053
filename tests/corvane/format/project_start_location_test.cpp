/*
 * Checks the location where a new project starts, per distance unit, before and after a start is
 * set. Results are in metres whichever unit is asked for. The set calls build on one another, so
 * their order matters.
 */
#include "corvane/format/project_start_location.h"

#include <gtest/gtest.h>

#include "framework/lengths.h"

namespace corvane {
namespace {

void ExpectAt(const CLocation& location, double easting, double northing, double elevation) {
  EXPECT_DOUBLE_EQ(location.x, easting);
  EXPECT_DOUBLE_EQ(location.y, northing);
  EXPECT_DOUBLE_EQ(location.z, elevation);
}

TEST(ProjectStartLocation, StartsAtRoundNumbersOfEachUnit) {
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::Metres), 5000, 5000, 100);
  // 5000 ft at 0.3048 m is 1524 m, and 100 ft is 30.48 m.
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::InternationalFeet), 1524, 1524, 30.48);
  const double usFoot = kMetresPerUsSurveyFoot;
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::UsSurveyFeet), 5000 * usFoot, 5000 * usFoot, 100 * usFoot);
  // A value outside the known units gets the metric start.
  ExpectAt(GetNewProjectStartLocation(static_cast<DistanceUnit>(7)), 5000, 5000, 100);
}

TEST(ProjectStartLocation, AFeetJobKeepsItsStartForTheFeetOnly) {
  SetNewProjectStartLocation({10, 20, 30}, DistanceUnit::InternationalFeet);
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::Metres), 5000, 5000, 100);
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::InternationalFeet), 10, 20, 30);
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::UsSurveyFeet), 10, 20, 30);

  // A start set in metres replaces the earlier feet start for all three units.
  SetNewProjectStartLocation({1, 2, 3}, DistanceUnit::Metres);
  for (const DistanceUnit unit : {DistanceUnit::Metres, DistanceUnit::InternationalFeet, DistanceUnit::UsSurveyFeet})
    ExpectAt(GetNewProjectStartLocation(unit), 1, 2, 3);
  // After the metric start, one set in US feet no longer changes what international feet get.
  SetNewProjectStartLocation({4, 5, 6}, DistanceUnit::UsSurveyFeet);
  ExpectAt(GetNewProjectStartLocation(DistanceUnit::InternationalFeet), 1, 2, 3);
}

}  // namespace
}  // namespace corvane
