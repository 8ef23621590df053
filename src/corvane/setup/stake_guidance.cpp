/*
 * Works out how to steer the instrument, and then the rod, to a design point. GetStakeStation
 * takes a snapshot of the setup, ComputeStakeSight turns it and the design into the readings to
 * aim for, and that sight feeds ComputeStakeTurn before a shot and ComputeStakeMove after one.
 * Nothing is kept between calls. Circle readings and directions run opposite ways, so their sum,
 * give or take a full turn, is the same for every sight from one station, and the backsight
 * supplies it.
 */
#include "corvane/setup/stake_guidance.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"

namespace corvane {
namespace {

/// Below this the design point is the station, and no direction can be turned to.
constexpr double kOnStation = 0.001;
constexpr double kNearInMetres = 0.3;
constexpr double kNearInFeet = 1.0;

/// A reading within an arc-second of a full turn is shown as zero.
double FoldFullTurn(double angle) {
  return std::abs(angle - kTwoPi) < kOneArcSecond || std::abs(angle + kTwoPi) < kOneArcSecond ? 0.0 : angle;
}

StakeNearness Grade(double distance, const StakeBands& bands) {
  if (distance < bands.onLine) return StakeNearness::OnLine;
  return distance < bands.near ? StakeNearness::Near : StakeNearness::Far;
}

}  // namespace

std::optional<StakeStation> GetStakeStation(const CurrentSetup& setup) {
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station || !station->HasHorizontal() || !setup.IsBacksightKnown()) return std::nullopt;
  StakeStation result{.occupied = station->GetGridLocation(),
                      .backsightCircle = setup.GetBacksightCircle(),
                      .backsightAzimuth = setup.GetBacksightAzimuth(),
                      .instrumentHeight = setup.GetInstrumentHeight(),
                      .targetHeight = setup.GetTargetHeight(),
                      .horizontalOnly = setup.IsHorizontalOnlySetup()};
  // The heights are not tested here: the later steps count an unset instrument or target height as
  // zero, but without both backsight angles no direction can be worked out.
  if (!IsSet(result.backsightCircle) || !IsSet(result.backsightAzimuth)) return std::nullopt;
  return result;
}

StakeBands GetStakeBands(const CSettings& settings) {
  const bool feet = settings.GetSurveyUnits() != DistanceUnit::Metres;
  return {.onLine = settings.m_stake.tolerance, .near = feet ? kNearInFeet : kNearInMetres};
}

std::optional<StakeSight> ComputeStakeSight(const StakeStation& station, const CLocation& design) {
  if (!design.HasPosition() || !station.occupied.HasPosition()) return std::nullopt;
  const Inverse3D inverse = station.occupied.InverseTo3D(design);
  StakeSight sight;
  sight.distance = inverse.distance;
  sight.usesElevations = !station.horizontalOnly && design.HasElevation() && station.occupied.HasElevation();
  // On the station itself there is no slope to work out, so the zenith keeps its 0 although
  // usesElevations stays true.
  if (sight.usesElevations && inverse.distance != 0) {
    const double rise = inverse.dElevation + ZeroIfUnset(station.targetHeight) - ZeroIfUnset(station.instrumentHeight);
    sight.zenith = kHalfPi - ArcTangent2(rise, inverse.distance);
  }
  // In degrees, with the backsight at circle 0 and direction 90 (north), a design point due east
  // at direction 0 gets 0 + 90 - 0 = 90, a quarter turn clockwise.
  sight.circle = inverse.distance < kOnStation
                     ? 0.0
                     : FoldFullTurn(mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction));
  return sight;
}

StakeTurn ComputeStakeTurn(const StakeSight& sight, double circleReading, bool reversedView, const StakeBands& bands) {
  double required = sight.circle;
  double reading = circleReading;
  AlignAnglePair(required, reading);
  StakeTurn turn;
  turn.angleToTurn = std::abs(reading - required);
  turn.clockwise = (required > reading) != reversedView;
  // Past a quarter turn the tangent is negative, and the miss would pass for OnLine with the
  // instrument facing away; such a turn stays Far.
  if (turn.angleToTurn < kHalfPi && IsSet(sight.distance)) {
    // How far the line of sight passes the point, not how far the rod stands from it.
    const double miss = sight.distance * std::tan(turn.angleToTurn);
    // At 50 m, a turn of 0.1 degrees misses by about 0.087 m, which is Near with bands of 0.0254
    // and 0.3.
    turn.nearness =
        miss <= bands.onLine ? StakeNearness::OnLine : (miss <= bands.near ? StakeNearness::Near : StakeNearness::Far);
  }
  return turn;
}

StakeMove ComputeStakeMove(const StakeStation& station, const CLocation& design, const StakeSight& sight,
                           double horizontalAngle, double horizontalDistance, double verticalDistance,
                           bool reversedView, const StakeBands& bands) {
  const double measuredDirection = mod2PI(station.backsightAzimuth + station.backsightCircle - horizontalAngle);
  const double east = std::cos(measuredDirection);
  const double north = std::sin(measuredDirection);
  const double toDesignEast = design.x - station.occupied.x;
  const double toDesignNorth = design.y - station.occupied.y;
  // The design point's foot on the line of sight, signed along it, and its distance square to it.
  const double along = toDesignEast * east + toDesignNorth * north;
  // The sign is dropped here; the side is found from the circle readings below.
  const double across = std::abs(toDesignNorth * east - toDesignEast * north);

  StakeMove move;
  // With the station at the origin, the design at (10, 0.2) and a shot due east of 10.5 m, along
  // is 10 and across 0.2: the rod is 0.5 m beyond and must come in, and 0.2 m to the left.
  const double inOut = horizontalDistance - along;
  move.inOut = std::abs(inOut);
  move.beyond = inOut;
  move.towardsInstrument = (inOut >= 0) != reversedView;
  move.inOutNearness = Grade(move.inOut, bands);
  move.sideways = across;
  // A design reading less than half a turn clockwise of the shot lies to its right; mod2PI keeps
  // this true across zero, as from 359 to 1 degree.
  move.right = (mod2PI(sight.circle - horizontalAngle) < kPi) != reversedView;
  move.sidewaysNearness = Grade(across, bands);

  const double rise =
      ZeroIfUnset(station.instrumentHeight) + ZeroIfUnset(verticalDistance) - ZeroIfUnset(station.targetHeight);
  // An unset vertical distance counts as zero in the rise, so it is tested again here, or a cut or
  // fill would be shown that nobody measured.
  if (sight.usesElevations && IsSet(verticalDistance)) move.cutFill = station.occupied.z + rise - design.z;
  move.measured = station.horizontalOnly
                      ? station.occupied.PointAtDirectionDistance(measuredDirection, horizontalDistance)
                      : station.occupied.PointAtDirectionDistanceHeight(measuredDirection, horizontalDistance, rise);
  return move;
}

double ZeroedBacksightCircle(const StakeStation& station, const StakeSight& sight) {
  // Taking the design's reading off the backsight circle shifts every reading by the same amount:
  // with 10 and 50 degrees the backsight becomes 320, and the design point reads 0.
  return mod2PI(station.backsightCircle - sight.circle);
}

}  // namespace corvane
