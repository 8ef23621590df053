/*
 * Turns total-station readings into positions, and offset points into the shots that would have
 * hit them directly. A raw shot is reduced with the corrections that the station builds for its
 * target, and Locate then lays it off from the station's coordinates. An offset takes a longer
 * path: the shot to the prism becomes a Sight on the ground, the Sight is moved to the point, and
 * the result is unreduced to raw values and located like a plain shot. Missing input comes back as
 * an unset location or an empty result, which callers have to test for.
 */
#include "corvane/document/shot_reductions.h"

#include <cmath>

#include "corvane/setup/setup_values.h"
#include "framework/angles.h"

namespace corvane {
namespace {

using Target = CSurveyFileRecordConventionalTarget;

/// A line of sight on face 1, on the ground, with all corrections applied.
struct Sight {
  // Grows clockwise. A turn added to it may leave the range of one circle; Unreduce wraps it back.
  double circle;
  double horizontal;
  // Positive upwards. The offset solutions count it from the instrument's axis, while betweenMarks
  // in MeanOfTwoEnds counts it from ground mark to ground mark.
  double vertical;

  // atan2 takes a level sight without a division by zero: vertical 0 gives 90°. Horizontal 3 with
  // vertical 4 gives 36.87°, and a slope of 5.
  [[nodiscard]] double Zenith() const { return std::atan2(horizontal, vertical); }
  [[nodiscard]] double Slope() const { return std::hypot(horizontal, vertical); }
};

// An unset value is still copied, but its flag stays off, so a partly measured shot can be told
// from a full one.
CShotData RawShot(double circle, double zenith, double slopeDistance) {
  CShotData shot(0);
  shot.m_horizontalAngle = circle;
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = slopeDistance;
  if (IsSet(circle)) shot.m_flags |= kShotHorizontalAngle;
  if (IsSet(zenith)) shot.m_flags |= kShotZenithAngle;
  if (IsSet(slopeDistance)) shot.m_flags |= kShotSlopeDistance;
  return shot;
}

CShotData RawShot(const ConventionalOffsetRecord& offset) {
  return RawShot(offset.m_AngleRight, offset.m_ZenithAngle, offset.m_SlopeDistance);
}

// The shot is taken by value because the reduction writes its results into it.
CLocation LocateRawShot(const OrientedStation& station, CShotData shot, const Target* target) {
  if (!station.GetCorrections(target).ReduceObservation(shot)) return CLocation::InitNull();
  return station.Locate(shot, GetTargetHeightOrZero(target));
}

// Keeps the ground distance rather than the scaled one: SolveOffset sends the moved sight through
// the reduction again, and a scale taken along from here would count twice.
std::optional<Sight> SightToPrism(const OrientedStation& station, const ConventionalOffsetRecord& offset,
                                  const Target& target) {
  CShotData shot = RawShot(offset);
  if (!station.GetCorrections(&target).ReduceObservation(shot)) return std::nullopt;
  if (!IsSet(shot.m_groundHorizontalDistance) || !IsSet(shot.m_reducedHorizontalAngle)) return std::nullopt;
  return Sight{shot.m_reducedHorizontalAngle, shot.m_groundHorizontalDistance, shot.m_verticalDistance};
}

// Fills in the reduced side of a shot and lets the corrections work back to the raw side. They
// must be the same corrections that the shot is later reduced with, or the round trip does not
// return to the sight.
CShotData Unreduce(const ObservationReduction& corrections, const Sight& sight) {
  CShotData shot;
  shot.m_reducedHorizontalAngle = mod2PI(sight.circle);
  shot.m_reducedZenithAngle = sight.Zenith();
  shot.m_reducedSlopeDistance = sight.Slope();
  shot.m_groundHorizontalDistance = sight.horizontal;
  shot.m_verticalDistance = sight.vertical;
  corrections.UnreduceObservation(shot);
  return shot;
}

/// `sight` goes to a target that stands `targetHeight` above the point.
OffsetSolution SolveOffset(const OrientedStation& station, const Sight& sight, const Target& target,
                           double targetHeight) {
  // The position is solved as a shot to the bare point, with no prism constant and no target
  // height, so the height of the target comes off the sight first.
  const Sight toPoint{sight.circle, sight.horizontal, sight.vertical - targetHeight};
  const CLocation position = LocateRawShot(station, Unreduce(station.GetCorrections(nullptr), toPoint), nullptr);
  if (!position.HasPosition()) return {};

  // The shot for display is unreduced a second time, now from the untouched sight and with the
  // real target's corrections, as the instrument would have read it to that target.
  CShotData shot = Unreduce(station.GetCorrections(&target), sight);
  shot.m_horizontalDistance = station.location.HorizontalDistanceTo(position);
  return {position, shot};
}

// An untaped or negligible offset counts as none, so it cannot turn or lengthen the sight.
double TapedOrZero(double tape) {
  return IsSet(tape) && std::abs(tape) >= kLengthTolerance ? tape : 0.0;
}

}  // namespace

// Circle readings grow clockwise and directions counter-clockwise, hence the minus. With the
// corrected circle at 0° on a backsight due north (90°), a reading of 90° gives 0°, which is east.
double OrientedStation::DirectionOf(double reducedCircleReading) const {
  const double circle = setup.GetCorrectedInstrumentCircle();
  if (!IsSet(circle) || !IsSet(backsightDirection) || !IsSet(reducedCircleReading)) return kUnset;
  return mod2PI(circle + backsightDirection - reducedCircleReading);
}

double OrientedStation::GetInstrumentHeight() const {
  return ZeroIfUnset(HeightOfInstrument(setup).GetHeight());
}

// A station without an elevation, or one set up for horizontal work only, still gives grid
// positions; Locate then leaves their elevation unset.
bool OrientedStation::CarriesElevations() const {
  return location.HasElevation() && !setup.m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
}

ObservationReduction OrientedStation::GetCorrections(const Target* target) const {
  return {.m_prismKind = target ? target->m_prismType : PrismType::Custom,
          .m_prismConstant = target ? ZeroIfUnset(target->m_prismConstant) : 0.0,
          .m_applyCurvature = setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature),
          .m_refractionCoefficient = setup.m_earthRefractionCorrectionFactor,
          .m_ppm = PpmCorrection(setup).GetAppliedPpm(),
          .m_scaling = scaling,
          .m_station = location,
          .m_instrumentHeight = GetInstrumentHeight(),
          .m_targetHeight = GetTargetHeightOrZero(target)};
}

CLocation OrientedStation::Locate(const CShotData& reduced, double targetHeight) const {
  const double direction = DirectionOf(reduced.m_reducedHorizontalAngle);
  if (!location.HasPosition() || !IsSet(direction) || !IsSet(reduced.m_horizontalDistance)) {
    return CLocation::InitNull();
  }
  // From the station's mark up to the axis, along the sight, and down the target's pole: at
  // elevation 100 with heights 1.5 and 1.8, a vertical distance of 2.0 gives 101.7.
  const double rise = GetInstrumentHeight() + reduced.m_verticalDistance - targetHeight;
  return location.PointAtDirectionDistance(direction, reduced.m_horizontalDistance)
      .WithElevation(CarriesElevations() ? location.z + rise : kUnset);
}

CShotData ShotFromRepetitionObservation(const CSurveyFileRecordRepetitionObservation& reading) {
  return RawShot(reading.m_angleRight, reading.m_zenithAngle, reading.m_slopeDistance);
}

CShotData ShotFromConventionalObservation(const CSurveyFileRecordConventionalObservation& observation) {
  CShotData shot = RawShot(observation.m_angleRight, observation.m_zenithAngle, observation.m_slopeDistance);
  shot.m_reducedSlopeDistance = shot.m_slopeDistance;
  return shot;
}

void SetRawValues(CSurveyFileRecordConventionalObservation& observation, const CShotData& shot) {
  observation.m_angleRight = shot.m_horizontalAngle;
  observation.m_zenithAngle = shot.m_zenithAngle;
  observation.m_slopeDistance = shot.m_slopeDistance;
}

double GetTargetHeightOrZero(const Target* target) {
  return ZeroIfUnset(HeightOfTarget(target).GetHeight());
}

CLocation LocateObservation(const OrientedStation& station, const CSurveyFileRecordConventionalObservation& observation,
                            const Target* target) {
  ObservationReduction corrections = station.GetCorrections(target);
  // The mean of both ends is already free of curvature, so correcting it again would shift its
  // height. This has to come before the reduction.
  if (observation.m_classification == ObservationClassification::MeanOfTwoEnds) corrections.m_applyCurvature = false;
  CShotData shot = ShotFromConventionalObservation(observation);
  if (!corrections.ReduceObservation(shot)) return CLocation::InitNull();
  return station.Locate(shot, GetTargetHeightOrZero(target));
}

OffsetSolution SolveDistanceOffset(const OrientedStation& station,
                                   const CSurveyFileRecordConventionalOffsetDist& offset, const Target& target) {
  const std::optional<Sight> prism = SightToPrism(station, offset, target);
  if (!prism) return {};
  // The tapes are laid off in the frame of the sight, along it and to its right. A prism at 39 m
  // with 1 m out and 30 m right gives 40 ahead, a distance of 50 m and a turn of 36.87° clockwise.
  const double ahead = prism->horizontal + TapedOrZero(offset.m_TapeInOut);
  const double right = TapedOrZero(offset.m_TapeRightLeft);
  const Sight sight{prism->circle + std::atan2(right, ahead), std::hypot(ahead, right),
                    prism->vertical + TapedOrZero(offset.m_TapeUpDown)};

  OffsetSolution solution = SolveOffset(station, sight, target, GetTargetHeightOrZero(&target));
  // Without an elevation the vertical values mean nothing, so they are cleared; the horizontal
  // angle and distance remain for display.
  if (!solution.position.HasElevation()) {
    CShotData& shot = solution.equivalentShot;
    shot.m_zenithAngle = shot.m_reducedZenithAngle = shot.m_verticalDistance = kUnset;
    shot.m_slopeDistance = shot.m_reducedSlopeDistance = kUnset;
  }
  return solution;
}

OffsetSolution SolveAngleOffset(const OrientedStation& station, const CSurveyFileRecordConventionalOffsetAngle& offset,
                                const Target& target) {
  if (!IsSet(offset.m_OffsetHorizAngle) && !IsSet(offset.m_OffsetZenithAngle)) {
    return {LocateRawShot(station, RawShot(offset), nullptr), RawShot(offset)};
  }
  const std::optional<Sight> prism = SightToPrism(station, offset, target);
  if (!prism) return {};

  // A zenith reading to the point itself gives its height; without one the point stands at the prism's mark.
  const auto toPoint = [&](double horizontal) -> std::optional<double> {
    if (!IsSet(offset.m_OffsetZenithAngle)) return std::nullopt;
    return horizontal * std::tan(VerticalAngleFromZenithFolded(offset.m_OffsetZenithAngle));
  };

  if (IsSet(offset.m_OffsetHorizAngle)) {
    // The prism stands beside the point, at right angles to the sight. The turn is the same on either face.
    const double turn = offset.m_OffsetHorizAngle - offset.m_AngleRight;
    // The right angle lies at the prism, so the point is farther away than the prism: 40 m with a
    // turn of 36.87° (cosine 0.8) gives 50 m. Close to 90° and beyond, the quotient would explode
    // or turn negative, so the distance is left as it is.
    const double stretch = std::cos(turn) > kOneArcSecond ? 1 / std::cos(turn) : 1.0;
    const double horizontal = prism->horizontal * stretch;
    // The zenith reading goes to the point itself, so no target height is taken off here, unlike
    // in the fallback below.
    if (const std::optional<double> vertical = toPoint(horizontal)) {
      return SolveOffset(station, {prism->circle + turn, horizontal, *vertical}, target, 0.0);
    }
    return SolveOffset(station, {prism->circle + turn, horizontal, prism->vertical}, target,
                       GetTargetHeightOrZero(&target));
  }
  // Only the zenith angle was read, as the first test ruled out that both are unset, so toPoint
  // has a value to give.
  return SolveOffset(station, {prism->circle, prism->horizontal, *toPoint(prism->horizontal)}, target, 0.0);
}

CLocation LocatePointInDirection(const CLocation& source, const CSurveyFileRecordPointInDirection& record) {
  const CLocation position = source.PointAtDirectionDistance(record.m_Azimuth, record.m_Hd);
  if (record.m_PointInDirectionFlags.testFlag(PointInDirectionFlag::IsElevation)) {
    return position.WithElevation(record.m_VdElevation);
  }
  // Here the value is a height difference, which needs a source with an elevation: 100 and -2 give
  // 98. The absolute elevation above needs none.
  const bool hasElevation = source.HasPosition3D() && IsSet(record.m_VdElevation);
  return position.WithElevation(hasElevation ? source.z + record.m_VdElevation : kUnset);
}

std::optional<CShotData> MeanOfTwoEnds(const ShotFromOneEnd& forward, const ShotFromOneEnd& backward) {
  const auto betweenMarks = [](const ShotFromOneEnd& end) -> std::optional<Sight> {
    const CShotData& shot = end.mean;
    if (!IsSet(shot.m_zenithAngle) || !IsSet(shot.m_slopeDistance)) return std::nullopt;
    // The absolute sine keeps the length positive for a face 2 zenith angle, and the cosine is the
    // same on both faces: 280° gives the figures of 80°.
    return Sight{shot.m_horizontalAngle, shot.m_slopeDistance * std::abs(std::sin(shot.m_zenithAngle)),
                 shot.m_slopeDistance * std::cos(shot.m_zenithAngle) + end.instrumentHeight - end.targetHeight};
  };
  const std::optional<Sight> out = betweenMarks(forward);
  const std::optional<Sight> back = betweenMarks(backward);
  if (!out || !back) return std::nullopt;

  // The backward height difference has the opposite sign, so subtracting adds up the two.
  // Curvature lowers both alike: 1.97 out and -2.03 back give 2.00.
  const double rise = (out->vertical - back->vertical) / 2;
  // The forward heights are taken out again, because Locate will add them: a rise of 2.00 with
  // instrument 1.5 and target 1.7 is stored as 2.20. The circle comes from the forward end alone.
  const Sight mean{out->circle, (out->horizontal + back->horizontal) / 2,
                   rise - forward.instrumentHeight + forward.targetHeight};
  return RawShot(mean.circle, mean.Zenith(), mean.Slope());
}

}  // namespace corvane
