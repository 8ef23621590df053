/*
 * Checks the guidance for staking out a point by closing the loop: a reading is computed for a rod
 * at a known place, the guidance turns it into a move, and following that move must end on the
 * design point. The required circle reading comes first, as a sight computed from station and
 * design, and both the turn and the move are worked out from it. The last test does the same
 * through a job's real setup, before and after its circle is zeroed on the point.
 */
#include "corvane/setup/stake_guidance.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

constexpr double kMillimetre = 0.001;

/// A station at 1000, 2000, 50 whose circle reads 30° on a backsight due north-east.
StakeStation Station() {
  return {.occupied = {1000, 2000, 50},
          .backsightCircle = 30 * kRadiansPerDegree,
          .backsightAzimuth = kPi / 4,
          .instrumentHeight = 1.5,
          .targetHeight = 2.0};
}

/// What the instrument reads to a rod on the mark: reduced horizontal angle, horizontal and vertical distance.
struct Reading {
  double angle;
  double horizontalDistance;
  double verticalDistance;
};

// Directions grow anticlockwise from east while the circle grows clockwise, hence the minus. With
// the backsight at 45° reading 30°, a rod due east reads 30 + 45 - 0 = 75°, and one due north
// -15°, which wraps to 345°.
Reading ReadTo(const StakeStation& station, const CLocation& rod) {
  const Inverse3D inverse = station.occupied.InverseTo3D(rod);
  return {.angle = mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction),
          .horizontalDistance = inverse.distance,
          .verticalDistance = rod.z + station.targetHeight - station.occupied.z - station.instrumentHeight};
}

/// Where the rod ends after the surveyor has moved it as told, and dug or filled to the design.
CLocation FollowMoves(const StakeStation& station, const CLocation& rod, const StakeMove& move, bool reversedView) {
  const double direction = station.occupied.InverseTo(rod).direction;
  // A reversed view swaps the words shown but not the ground, so comparing with the flag undoes
  // the swap. Positive is away from the instrument.
  const double towards = (move.towardsInstrument != reversedView) ? -move.inOut : move.inOut;
  // Right as seen from the instrument is clockwise of the line of sight.
  const double right = (move.right != reversedView) ? move.sideways : -move.sideways;
  // Both steps use the line of sight to the rod where it first stood; taking a new direction after
  // the first step would turn the sideways one.
  CLocation moved =
      rod.PointAtDirectionDistance(direction, towards).PointAtDirectionDistance(direction - kHalfPi, right);
  // A positive cutFill is a cut: a rod 0.8 m above the design has to come down by 0.8.
  moved.z = rod.z - move.cutFill;
  return moved;
}

TEST(StakeGuidance, MovingAsToldLandsOnTheDesignPointAllRoundTheStation) {
  const StakeStation station = Station();
  const StakeBands bands;
  // One direction in radians for each quadrant, so that a wrong sign of either coordinate
  // difference shows.
  for (const double quadrant : {0.3, 1.9, 3.6, 5.2}) {
    const CLocation design = station.occupied.PointAtDirectionDistanceHeight(quadrant, 40, -3.25);
    for (const auto& [inOut, sideways] : {std::pair(2.5, 1.2), {-1.7, -0.4}, {0.6, -3.1}}) {
      // Positive inOut puts the rod beyond the design point, positive sideways puts it to the left
      // as seen from the station.
      const CLocation rod = design.PointAtDirectionDistance(quadrant, inOut)
                                .PointAtDirectionDistanceHeight(quadrant + kHalfPi, sideways, 0.8);
      const Reading reading = ReadTo(station, rod);
      const std::optional<StakeSight> sight = ComputeStakeSight(station, design);
      ASSERT_TRUE(sight);
      for (const bool reversed : {false, true}) {
        const StakeMove move = ComputeStakeMove(station, design, *sight, reading.angle, reading.horizontalDistance,
                                                reading.verticalDistance, reversed, bands);
        const CLocation landed = FollowMoves(station, rod, move, reversed);
        EXPECT_NEAR(landed.x, design.x, kMillimetre) << quadrant << ' ' << inOut << ' ' << sideways;
        EXPECT_NEAR(landed.y, design.y, kMillimetre) << quadrant << ' ' << inOut << ' ' << sideways;
        EXPECT_NEAR(landed.z, design.z, kMillimetre) << quadrant << ' ' << inOut << ' ' << sideways;
        EXPECT_NEAR(move.measured.x, rod.x, 1e-9);
        EXPECT_NEAR(move.measured.z, rod.z, 1e-9);
      }
    }
  }
}

TEST(StakeGuidance, TheTurnShowsTheWayAndHowCloseTheLineOfSightPasses) {
  const StakeStation station = Station();
  const CLocation design = station.occupied.PointAtDirectionDistance(1.0, 100);
  const StakeSight sight = *ComputeStakeSight(station, design);
  EXPECT_NEAR(sight.circle, mod2PI(station.backsightCircle + station.backsightAzimuth - 1.0), 1e-12);

  const StakeBands bands{.onLine = 0.01, .near = 0.3};
  struct Case {
    double offset;  // of the reading from the required one
    bool clockwise;
    StakeNearness nearness;
  };
  // Nearness goes by how far the line of sight passes from the point, here 100 m away: 0.001 rad
  // is 0.1 m, between the bands of 0.01 and 0.3, and 0.00005 rad is 5 mm. A reading short of the
  // required one calls for a clockwise turn.
  for (const Case& c : {Case{-0.001, true, StakeNearness::Near}, Case{0.00005, false, StakeNearness::OnLine},
                        Case{0.2, false, StakeNearness::Far}, Case{-2.0, true, StakeNearness::Far}}) {
    // The required reading is about 0.309 rad, so an offset of -2.0 wraps to 4.592. The turn must
    // still be 2.0, not the plain difference of 4.283.
    const StakeTurn turn = ComputeStakeTurn(sight, mod2PI(sight.circle + c.offset), false, bands);
    EXPECT_NEAR(turn.angleToTurn, std::abs(c.offset), 1e-9) << c.offset;
    EXPECT_EQ(turn.clockwise, c.clockwise) << c.offset;
    EXPECT_EQ(turn.nearness, c.nearness) << c.offset;
    EXPECT_EQ(ComputeStakeTurn(sight, mod2PI(sight.circle + c.offset), true, bands).clockwise, !c.clockwise);
  }
}

TEST(StakeGuidance, ARequiredReadingWithinAnArcSecondOfAFullTurnIsZero) {
  StakeStation station = Station();
  station.backsightCircle = 0;
  station.backsightAzimuth = kPi / 4;
  const CLocation almost = station.occupied.PointAtDirectionDistance(kPi / 4 + 0.5 * kOneArcSecond, 50);
  // The reading comes to -0.5", a hair under a full turn, and must be exactly zero. At 2" past, it
  // stays just below the full turn.
  EXPECT_EQ(ComputeStakeSight(station, almost)->circle, 0.0);
  const CLocation past = station.occupied.PointAtDirectionDistance(kPi / 4 + 2 * kOneArcSecond, 50);
  EXPECT_NEAR(ComputeStakeSight(station, past)->circle, kTwoPi - 2 * kOneArcSecond, 1e-9);
  EXPECT_FALSE(ComputeStakeSight(station, CLocation::InitNull())) << "no design position";
}

TEST(StakeGuidance, ZeroingTheCircleOnThePointKeepsEveryPositionWhereItWas) {
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5030, 2040, 100});
  job.Occupy("1", "2");
  const std::optional<StakeStation> station = GetStakeStation(job.GetCurrentSetup());
  ASSERT_TRUE(station);
  const CLocation design{4990, 2035, 98.2};
  const StakeSight sight = *ComputeStakeSight(*station, design);
  const CLocation rod{4991, 2033.5, 97.9};
  CShotData before = job.Sight(rod);
  ASSERT_TRUE(job.GetCurrentSetup().ReduceShot(before, &job.m_target));

  ASSERT_TRUE(job.GetCurrentSetup().ReorientStationSetup(ZeroedBacksightCircle(*station, sight)));
  // Fetched again because the earlier station still holds the backsight circle from before the
  // zeroing.
  std::optional<StakeStation> zeroed = GetStakeStation(job.GetCurrentSetup());
  ASSERT_TRUE(zeroed);
  zeroed->targetHeight = StationJob::kTargetHeight;
  EXPECT_NEAR(ComputeStakeSight(*zeroed, design)->circle, 0.0, 1e-12);

  // The same rod, read on the new circle, is still where it stands.
  CShotData after = before;
  // Zeroing lowers every reading by what the circle read on the design point.
  after.m_horizontalAngle = mod2PI(before.m_horizontalAngle - sight.circle);
  ASSERT_TRUE(job.GetCurrentSetup().ReduceShot(after, &job.m_target));
  const StakeMove move =
      ComputeStakeMove(*zeroed, design, *ComputeStakeSight(*zeroed, design), after.m_reducedHorizontalAngle,
                       after.m_horizontalDistance, after.m_verticalDistance, false, StakeBands{});
  EXPECT_THAT(move.measured, IsAt(rod, kMillimetre));
}

}  // namespace
}  // namespace corvane
