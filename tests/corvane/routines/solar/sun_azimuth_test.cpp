/*
 * Checks the reduction of timed sun shots to a backsight azimuth by running it backwards. A test
 * picks a backsight azimuth, works out the circle reading that would point at the sun's known
 * position, and expects the reduction to return the azimuth it started from. ObservationOf and
 * ShotAt build the two halves of that input and must be used together, because the clock offset of
 * one is undone by the other. The later tests hand lists of such shots to ComputeSolarResults and
 * check the mean, its convergence correction and the number of result lines.
 */
#include "corvane/routines/solar/sun_azimuth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"

namespace corvane {
namespace {

/// What result lines show of ground values while no job is open.
const GroundValues kNoJob{};

// One arc second in radians; the azimuth tolerances below are multiples of it.
constexpr double kSecond = 4.84813681109536e-6;

// The remainder brings the difference into -pi to pi before the sign is dropped, so 359.99 degrees
// and 0 are 0.01 degrees apart. Expected azimuths of 0 need this, since a result may fall just
// below a full turn.
double AngleBetween(double a, double b) {
  return std::abs(std::remainder(a - b, kTwoPi));
}

/// Almanac values and the sun's true azimuth and altitude, from an ephemeris (PyEphem 4.1), for a site and an instant
/// of universal time.
struct SunCase {
  const char* name;
  double latitudeDegrees;
  double longitudeDegrees;
  int date[3];
  int time[3];
  SolarAlmanac almanac;
  // In radians, unlike the site's latitude and longitude, which are in degrees.
  double sunAzimuth;
  double sunAltitude;
};

// Dates and times are universal, so the almanac values must belong to the universal day. At
// longitude 151.2 the morning shot at 22:00 falls on 9 March although it is already the 10th
// there, hence its different almanac row.
constexpr SunCase kCases[] = {
    {"north morning",
     47.5,
     8.5,
     {2026, 3, 10},
     {7, 30, 0},
     {3.096421460080, 3.097547420710, -0.073107411589, -0.066261834721, 0.004685015531},
     1.996797084808,
     0.271864503622},
    {"north afternoon",
     47.5,
     8.5,
     {2026, 3, 10},
     {14, 0, 0},
     {3.096421460080, 3.097547420710, -0.073107411589, -0.066261834721, 0.004685015531},
     3.881072282791,
     0.517443060875},
    {"south morning",
     -33.9,
     151.2,
     {2026, 3, 9},
     {22, 0, 0},
     {3.095319016327, 3.096421460080, -0.079937092266, -0.073107411589, 0.004686275502},
     1.340559720993,
     0.452646136284},
    {"south afternoon",
     -33.9,
     151.2,
     {2026, 3, 10},
     {4, 0, 0},
     {3.096421460080, 3.097547420710, -0.073107411589, -0.066261834721, 0.004685015531},
     5.443603992462,
     0.873812198639},
};

SolarObservation ObservationOf(const SunCase& sun) {
  SolarObservation observation;
  observation.latitude = DegreesToRadians(sun.latitudeDegrees);
  observation.longitude = DegreesToRadians(sun.longitudeDegrees);
  observation.almanac = sun.almanac;
  observation.corrections.declinationCurvature = true;
  // The clock runs an hour ahead of universal time.
  observation.hourOffset = -1;
  return observation;
}

SolarShotEntry ShotAt(const SunCase& sun, int face, double reading) {
  SolarShotEntry shot;
  shot.time.year = static_cast<std::uint16_t>(sun.date[0]);
  shot.time.month = static_cast<std::uint16_t>(sun.date[1]);
  shot.time.day = static_cast<std::uint16_t>(sun.date[2]);
  // The clock reading is an hour ahead, which the hourOffset of -1 in ObservationOf takes off
  // again. The date is not carried over, so a case must start before 23:00; the latest here,
  // 22:00, becomes 23:00.
  shot.time.hour = static_cast<std::uint16_t>(sun.time[0] + 1);
  shot.time.minute = static_cast<std::uint16_t>(sun.time[1]);
  shot.time.second = static_cast<std::uint16_t>(sun.time[2]);
  shot.measured = true;
  shot.face = face;
  shot.horizontalAngle = reading;
  return shot;
}

TEST(SunAzimuth, ShotsToEitherEdgeOrTheCentreGiveTheBacksightAzimuth) {
  for (const SunCase& sun : kCases) {
    for (const double backsightAzimuth : {0.0, 1.2}) {
      for (const SunEdge edge : {SunEdge::Leading, SunEdge::Centre, SunEdge::Trailing}) {
        SCOPED_TRACE(testing::Message() << sun.name << ", backsight " << backsightAzimuth << ", edge "
                                        << static_cast<int>(edge));
        SolarObservation observation = ObservationOf(sun);
        observation.edge = edge;
        observation.backsightFace1 = 0.4;
        observation.backsightFace2 = 0.4 + kPi;
        // The sun's half width covers a larger horizontal angle the higher it stands: 0.00469 rad
        // becomes about 0.0073 at the altitude of 0.874 in the last case.
        const double edgeOffset = sun.almanac.semiDiameter / std::cos(sun.sunAltitude);
        // The sun lies clockwise from the backsight by the difference of their azimuths. In the
        // first case with a backsight azimuth of 1.2, the reading is 0.4 + 1.9968 - 1.2 = 1.1968.
        double centre = mod2PI(0.4 + sun.sunAzimuth - backsightAzimuth);
        if (edge == SunEdge::Leading) centre -= edgeOffset;
        if (edge == SunEdge::Trailing) centre += edgeOffset;
        for (const int face : {0, 1}) {
          // Face 1 here is the second face: its reading is half a turn on, matching
          // backsightFace2, so both faces must give the same azimuth.
          SolarShotEntry shot = ShotAt(sun, face, mod2PI(centre + face * kPi));
          ASSERT_TRUE(ComputeShotAzimuth(observation, shot));
          EXPECT_LT(AngleBetween(shot.azimuth, backsightAzimuth), 5 * kSecond);
        }
      }
    }
  }
}

TEST(SunAzimuth, AnHourAngleThatWrapsThroughNorthOverTheDayStillRises) {
  SolarObservation wrapped;
  wrapped.latitude = 0.8;
  wrapped.almanac = {DegreesToRadians(359.5), DegreesToRadians(0.2), 0.1, 0.1, 0};
  SolarObservation unwrapped = wrapped;
  unwrapped.almanac.hourAngleAt24h = DegreesToRadians(360.2);
  for (const double hours : {3.0, 12.0, 20.0})
    EXPECT_NEAR(SunAzimuth(wrapped, hours), SunAzimuth(unwrapped, hours), 1e-12);
  // Over the day the hour angle advances by 360.7 degrees, not by 0.7.
  EXPECT_NEAR(SunAzimuth(wrapped, 24), SunAzimuth(unwrapped, 24), 1e-12);
  // Agreement between the two almanacs alone would also hold if both advanced by just 0.7 degrees
  // a day. Twelve hours must therefore move the sun by more than a radian.
  EXPECT_GT(AngleBetween(SunAzimuth(wrapped, 6), SunAzimuth(wrapped, 18)), 1);
}

class SolarResultsTest : public testing::Test {
 protected:
  SolarResultsTest() {
    observation = ObservationOf(kCases[0]);
    // With the backsight read as zero, a shot's reading is simply the sun's azimuth less the
    // backsight's.
    observation.backsightFace1 = 0;
    observation.backsightFace2 = kPi;
  }

  /// A sun shot whose backsight azimuth is the given one.
  SolarShotEntry ShotGiving(double backsightAzimuth, bool used = true) {
    SolarShotEntry shot = ShotAt(kCases[0], 0, mod2PI(kCases[0].sunAzimuth - backsightAzimuth));
    shot.used = used;
    return shot;
  }

  SolarObservation observation;
  ResultLines lines{kNoJob};
};

TEST_F(SolarResultsTest, ShotsAcrossNorthAverageToNorth) {
  // A plain average of these two would be 180 degrees, the opposite direction.
  std::vector<SolarShotEntry> shots = {ShotGiving(DegreesToRadians(359.99)), ShotGiving(DegreesToRadians(0.01))};
  const SolarResults results = ComputeSolarResults(observation, shots, lines, false);
  EXPECT_LT(AngleBetween(results.meanAzimuth, 0), 10 * kSecond);
}

TEST_F(SolarResultsTest, AShotNotUsedIsShownButLeftOutOfTheMean) {
  std::vector<SolarShotEntry> shots = {ShotGiving(1.0), ShotGiving(1.1, false)};
  const SolarResults results = ComputeSolarResults(observation, shots, lines, false);
  EXPECT_LT(AngleBetween(results.meanAzimuth, 1.0), 5 * kSecond);
  // The azimuth is written into the caller's shot entry even when the shot is not used. Had it
  // counted, the mean would be 1.05.
  EXPECT_LT(AngleBetween(shots[1].azimuth, 1.1), 5 * kSecond);
  EXPECT_FALSE(IsSet(results.correctedMeanAzimuth));
  // Two shots, a blank line and the mean.
  EXPECT_EQ(lines.GetCache().size(), 4u);
}

TEST_F(SolarResultsTest, WithoutAUsedShotThereIsNoMean) {
  // Convergence is asked for so that the corrected mean is shown to stay unset for want of a mean,
  // not for want of a correction.
  observation.corrections.convergence = true;
  std::vector<SolarShotEntry> shots = {ShotGiving(1.0, false)};
  const SolarResults results = ComputeSolarResults(observation, shots, lines, false);
  EXPECT_FALSE(IsSet(results.meanAzimuth));
  EXPECT_FALSE(IsSet(results.correctedMeanAzimuth));
  EXPECT_EQ(lines.GetCache().size(), 1u);
}

TEST_F(SolarResultsTest, ConvergenceTurnsTheMeanByTheLongitudeDifference) {
  observation.corrections.convergence = true;
  // The site is at 8.5 degrees, so the difference is half a degree; times the sine of latitude
  // 47.5 that turns the mean by about 0.37 degrees.
  observation.corrections.referenceLongitude = DegreesToRadians(9);
  std::vector<SolarShotEntry> shots = {ShotGiving(1.0)};
  SolarResults results = ComputeSolarResults(observation, shots, lines, false);
  EXPECT_NEAR(results.correctedMeanAzimuth,
              results.meanAzimuth + 0.5 * kRadiansPerDegree * std::sin(observation.latitude), 1e-9);
  // The factor takes the place of the sine of the latitude: 0.5 degrees times 0.5 gives 0.25.
  observation.corrections.useFactor = true;
  observation.corrections.convergenceFactor = 0.5;
  results = ComputeSolarResults(observation, shots, lines, true);
  EXPECT_NEAR(results.correctedMeanAzimuth, results.meanAzimuth + 0.25 * kRadiansPerDegree, 1e-9);
}

}  // namespace
}  // namespace corvane
