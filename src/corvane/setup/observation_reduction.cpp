#include "corvane/setup/observation_reduction.h"

#include <cmath>

#include "corvane/setup/grid_scaling.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_setup_parameters.h"
#include "framework/angles.h"

namespace corvane {
namespace {

/// WGS 84 in the prime vertical at 30 degrees of latitude: within 0.8 % of every radius of curvature on earth.
constexpr double kCurvatureRadius = 6383480.92;
constexpr double kPerMillion = 1e-6;

/// A line of sight while it is being corrected.
struct Sight {
  double circle;
  double zenith;
  double distance;
  /// Half the angle that the sight subtends at the earth's centre, once the zenith has been corrected by it.
  double curvature = 0;
};

struct Quadratic {
  constexpr double operator()(double x) const { return (square * x + linear) * x + constant; }

  double square;
  double linear;
  double constant;
};

/// The makers' calibration of a tracking prism, whose errors vary with the zenith angle in radians.
struct TrackingPrism {
  Quadratic distanceErrorMm;
  double verticalShift;
};
constexpr TrackingPrism kPassivePrism{{-15.4818768605492, 48.6568492020542, -38.228}, 0.022};
constexpr TrackingPrism kActivePrism{{-12.0774850901667, 37.9298060376605, -29.799}, 0.015};

// Likewise the eccentricity of the 360-degree prism, in metres.
constexpr Quadratic kHorizontalEccentricity{-0.00544364081387558, 0.0171017019896531, -0.013424821050095};
constexpr Quadratic kVerticalEccentricity{0, -0.0182449143622567, 0.0286590444629203};

double PpmFactor(const ObservationReduction& reduction) {
  return 1 + ZeroIfUnset(reduction.m_ppm) * kPerMillion;
}

bool CorrectsCurvature(const ObservationReduction& reduction, const Sight& sight) {
  return reduction.m_applyCurvature && IsSet(sight.zenith) && sight.distance >= 0;
}

double StationRadius(const ObservationReduction& reduction) {
  return kCurvatureRadius + ZeroIfUnset(reduction.m_station.z);
}

/// Half the angle at the earth's centre between the station and the target, on a sphere through the station. It is
/// the horizontal part of the sight that bends the horizon away; a steep sight of the same length bends it less.
double HalfCentralAngle(const ObservationReduction& reduction, double zenith, double distance) {
  const double horizontal = std::abs(std::sin(zenith)) * distance;
  const double rise = std::cos(zenith) * distance;
  return CurvatureAngle(horizontal, ZeroIfUnset(reduction.m_station.z) + rise);
}

/// How far refraction lifts the line of sight at the station: the ray bends with the part of the density gradient
/// across it, that is by its coefficient's share of the earth's curvature times the sight's horizontal part.
double RefractionAngle(const ObservationReduction& reduction, double zenith, double distance) {
  const double horizontal = std::abs(std::sin(zenith)) * distance;
  return ZeroIfUnset(reduction.m_refractionCoefficient) * horizontal / (2 * StationRadius(reduction));
}

/// The corrections of a zenith read on either face.
struct EarthCorrection {
  double curvature;  ///< Half the central angle, to the target along the straight line.
  double zenith;     ///< What to add to the zenith as read.
};

EarthCorrection CorrectionOf(const ObservationReduction& reduction, const Sight& sight) {
  if (!CorrectsCurvature(reduction, sight)) return {0, 0};
  // Face 1 readings grow towards the horizon, face 2 readings shrink.
  const double towardsHorizon = sight.zenith > kPi ? -1 : 1;
  double lift = RefractionAngle(reduction, sight.zenith, sight.distance);
  // Once more along the lifted line: over a long steep sight that shifts the split into horizontal and vertical.
  lift = RefractionAngle(reduction, sight.zenith + towardsHorizon * lift, sight.distance);
  const double chordZenith = sight.zenith + towardsHorizon * lift;
  const double curvature = HalfCentralAngle(reduction, chordZenith, sight.distance);
  return {curvature, towardsHorizon * (lift - curvature)};
}

double ZenithCorrection(const ObservationReduction& reduction, const Sight& sight) {
  return CorrectionOf(reduction, sight).zenith;
}

void CorrectCurvature(const ObservationReduction& reduction, Sight& sight) {
  const EarthCorrection correction = CorrectionOf(reduction, sight);
  sight.curvature = correction.curvature;
  sight.zenith += correction.zenith;
}

/// The sight's chord ends above the station's level surface, not above its horizon: the height difference is the
/// chord's component across the chord to the target's foot, and the horizontal distance is the arc at mean height.
double VerticalOverChord(const Sight& sight) {
  return 1 / std::cos(sight.curvature);
}
double ArcOverChord(const Sight& sight) {
  return sight.curvature == 0 ? 1 : sight.curvature / std::sin(sight.curvature);
}

/// The arc at the sight's mean height, lowered to the marks' mean height: the central angle is twice the curvature.
double ArcBetweenMarks(const ObservationReduction& reduction, const Sight& sight) {
  const double alongSight = std::sin(sight.zenith) * sight.distance * ArcOverChord(sight);
  return alongSight - sight.curvature * (reduction.m_instrumentHeight + reduction.m_targetHeight);
}

void BringToFace1(Sight& sight) {
  if (sight.zenith <= kPi) return;
  if (IsSet(sight.circle)) sight.circle = mod2PI(sight.circle + kPi);
  sight.zenith = mod2PI(kTwoPi - sight.zenith);
}

void CorrectTrackingPrism(Sight& sight, const TrackingPrism& prism) {
  sight.distance += prism.distanceErrorMm(sight.zenith) / kMillimetresPerMetre;
  if (sight.distance > 0) sight.zenith += std::cos(sight.zenith) * prism.verticalShift / sight.distance;
}

/// The constant of a 360-degree prism acts horizontally, not along the sight.
void CorrectEccentricity(Sight& sight, double prismConstant) {
  const double zenith = sight.zenith;
  const double horizontal =
      std::sin(zenith) * (sight.distance - prismConstant) + prismConstant - kHorizontalEccentricity(zenith);
  const double vertical = std::cos(zenith) * sight.distance - kVerticalEccentricity(zenith);
  sight.zenith = kHalfPi - std::atan2(vertical, horizontal);
  sight.distance = std::hypot(horizontal, vertical);
}

void CorrectForPrismKind(Sight& sight, const ObservationReduction& reduction) {
  switch (reduction.m_prismKind) {
    case PrismType::Prism360:
      CorrectEccentricity(sight, reduction.m_prismConstant);
      break;
    case PrismType::TrackingPassive:
      CorrectTrackingPrism(sight, kPassivePrism);
      break;
    case PrismType::TrackingActive:
      CorrectTrackingPrism(sight, kActivePrism);
      break;
    default:
      return;
  }
  // A sight close to the nadir may have been carried through it.
  BringToFace1(sight);
}

Sight CorrectedSight(const ObservationReduction& reduction, const CShotData& shot) {
  Sight sight{shot.m_horizontalAngle, shot.m_zenithAngle, kUnset};
  // Some instruments report "no distance" as zero, which the prism constant must not turn into one.
  if (shot.m_slopeDistance > 0 && IsSet(reduction.m_prismConstant))
    sight.distance = shot.m_slopeDistance * PpmFactor(reduction) + reduction.m_prismConstant;
  CorrectCurvature(reduction, sight);
  BringToFace1(sight);
  if (IsSet(sight.zenith) && sight.distance > 0) CorrectForPrismKind(sight, reduction);
  if (sight.distance < kLengthTolerance) sight.distance = kUnset;
  return sight;
}

/// The grid's scale along the line times the elevation factor at the middle of the line.
std::optional<double> GroundToGridFactor(const ObservationReduction& reduction, const Sight& sight,
                                         double horizontalDistance, double verticalDistance) {
  if (!reduction.m_scaling) return 1.0;
  const bool oriented = IsSet(reduction.m_circleZeroDirection) && IsSet(sight.circle);
  const double direction = oriented ? mod2PI(reduction.m_circleZeroDirection - sight.circle) : kUnset;
  return reduction.m_scaling->GetGroundToGridFactor(reduction.m_station, direction, horizontalDistance,
                                                    verticalDistance);
}

void SetReducedSight(CShotData& shot, const Sight& sight) {
  shot.m_reducedHorizontalAngle = sight.circle;
  shot.m_reducedZenithAngle = sight.zenith;
  shot.m_reducedSlopeDistance = sight.distance;
  shot.m_horizontalDistance = shot.m_verticalDistance = shot.m_groundHorizontalDistance = kUnset;
}

/// The zenith whose correction gives the reduced one. The correction hardly changes with the zenith, so a few rounds
/// settle it far below a nanoradian.
double RawZenith(const ObservationReduction& reduction, const Sight& reduced) {
  constexpr int kRounds = 3;
  Sight raw = reduced;
  for (int round = 0; round < kRounds; ++round) raw.zenith = reduced.zenith - ZenithCorrection(reduction, raw);
  return raw.zenith;
}

}  // namespace

double CurvatureAngle(double horizontalDistance, double heightAboveSphere) {
  return std::atan2(horizontalDistance, kCurvatureRadius + heightAboveSphere) / 2;
}

void ObservationReduction::SetObservationTarget(const CSmartTarget* target) {
  if (!target) return;
  m_prismConstant = ZeroIfUnset(target->m_dPrismConstant) / kMillimetresPerMetre;
  m_prismKind = target->GetReductionPrismType();
}

void ObservationReduction::SetSetupCorrections(const StationSetupParameterBlock& setup) {
  m_applyCurvature = setup.m_flags.testFlag(SetupFlag::EarthCurvature);
  m_refractionCoefficient = setup.m_refractionCoefficient;
  m_ppm = setup.m_ppm.GetAppliedPpm();
}

bool ObservationReduction::ReduceObservation(CShotData& shot) const {
  const Sight sight = CorrectedSight(*this, shot);
  SetReducedSight(shot, sight);
  if (!IsSet(sight.zenith) || !IsSet(sight.distance)) return true;

  const double vertical = std::cos(sight.zenith) * sight.distance * VerticalOverChord(sight);
  const double horizontal = ArcBetweenMarks(*this, sight);
  const std::optional<double> factor =
      GroundToGridFactor(*this, sight, horizontal, vertical + m_instrumentHeight - m_targetHeight);
  if (!factor) {
    SetReducedSight(shot, {kUnset, kUnset, kUnset});
    return false;
  }
  shot.m_verticalDistance = vertical;
  shot.m_groundHorizontalDistance = horizontal;
  shot.m_horizontalDistance = horizontal * *factor;
  return true;
}

void ObservationReduction::UnreduceObservation(CShotData& shot) const {
  const Sight sight{shot.m_reducedHorizontalAngle, shot.m_reducedZenithAngle, shot.m_reducedSlopeDistance};
  shot.m_horizontalAngle = sight.circle;
  shot.m_zenithAngle = RawZenith(*this, sight);
  const bool hasDistance = IsSet(sight.distance) && IsSet(m_prismConstant);
  shot.m_slopeDistance = hasDistance ? (sight.distance - m_prismConstant) / PpmFactor(*this) : kUnset;
}

double ObservationReduction::SightedZenith(double gridDistance, double heightDifference, double rise) const {
  if (!IsSet(gridDistance) || !IsSet(rise)) return kUnset;
  const std::optional<double> scaled =
      m_scaling ? m_scaling->GridToGroundDistance(m_station, gridDistance, heightDifference) : gridDistance;
  const double ground = scaled.value_or(gridDistance);
  const Sight reduced{0, kHalfPi - std::atan2(rise, ground), std::hypot(ground, rise)};
  return RawZenith(*this, reduced);
}

}  // namespace corvane
