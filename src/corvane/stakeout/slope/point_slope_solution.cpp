/*
 * Solves a slope staked from a single design point, which serves as the hinge, with the slope
 * running from it in a given direction. SolveCatchPoint drives the rest: it turns the rod into a
 * distance along that direction and an elevation, settles on cut or fill, and writes both the
 * readout texts and the numeric result. The state lives in the caller's PointSlopeValues, where
 * solved rods are remembered so that a later call can run the ground line through an earlier one.
 * A rod that cannot be placed resets the readouts and is not remembered.
 */
#include "corvane/stakeout/slope/point_slope_solution.h"

#include <cmath>
#include <optional>

#include "corvane/core/plane_geometry.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/polyline/stake_line.h"
#include "framework/angles.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kCutSlopeLabel{2648};
constexpr TextId kFillSlopeLabel{1923};
constexpr TextId kSlopeLabel{2359};
constexpr TextId kToHingeFormat{3556};
constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kToHinge{2227};
constexpr TextId kMoveOut{4176};
constexpr TextId kMoveIn{4177};
constexpr TextId kCutFormat{1111};
constexpr TextId kFillFormat{1947};
constexpr TextId kOnSlope{3136};
constexpr TextId kOnLine{4178};
constexpr TextId kRightOfLine{4179};
constexpr TextId kLeftOfLine{4180};

/// A foot within this of the slope direction lies ahead of the hinge.
constexpr double kAheadTolerance = kPi / 8;
/// An earlier position closer than this along the section gives no usable ground line (one foot).
constexpr double kShortestGroundLine = 0.3048;
/// Closer than this to the hinge's vertical, or to its elevation, counts as at it.
constexpr double kAtHinge = 0.001;
/// A rod seen less than one arc second off the slope direction is on the line.
constexpr double kOneSecond = 4.84813681109536e-6;
/// Distances read with their unit, as on every other stake page.
constexpr TextForm kReadOut{.withUnit = true};

enum class Side { None, Cut, Fill };

QString WithColon(TextId text) {
  return LoadResource(text) + u':';
}

// The argument is a text id as well: a label is made of a pattern and the text put into it, both
// from the resources.
QString Formatted(TextId format, TextId argument) {
  return platform::Format(LoadResource(format), LoadResource(argument));
}

// A fixed choice holds wherever the rod stands, even behind the hinge or level with it. The
// automatic one needs the rod ahead of the hinge and off its elevation.
Side ChooseSide(PointSlopeSideChoice choice, double along, double rise) {
  switch (choice) {
    case PointSlopeSideChoice::Cut:
      return Side::Cut;
    case PointSlopeSideChoice::Fill:
      return Side::Fill;
    case PointSlopeSideChoice::Automatic:
      break;
  }
  if (along <= 0 || rise == 0) return Side::None;
  return rise > 0 ? Side::Cut : Side::Fill;
}

/// The earlier section point that the ground line runs through, if the previous position is a different one.
CLocation EarlierSectionPoint(const PointSlopeValues& values) {
  CLocation earlier = CLocation::InitNull();
  if (values.m_previousPosition.HasPosition() && !values.m_previousPosition.Equals(values.m_currentPosition)) {
    // A null result tells SetMoveReadouts that there is no ground line.
    if (!ToSectionCoordinates(values, values.m_previousPosition, earlier)) earlier.SetNull();
  }
  return earlier;
}

/// Where the slope line meets the ground line through the rod and the earlier point, or a level ground line.
std::optional<CLocation> EstimateCatchPoint(const CLocation& hinge, double slopeAngle, const CLocation& rod,
                                            const CLocation& earlier) {
  // Both pairs hold distance along the section and elevation, so this is the incline of the ground
  // in the upright plane, not a direction in plan.
  const double ground = rod.InverseTo(earlier).direction;
  if (auto crossing = IntersectDirections(hinge, rod, slopeAngle, ground)) return crossing;
  // Level ground is tried only if the first attempt was not level already.
  if (ground != 0) return IntersectDirections(hinge, rod, slopeAngle, 0.0);
  return std::nullopt;
}

void SetMoveReadouts(const CLocation& rod, const CLocation& earlier, const CLocation& hinge, double slopeAngle,
                     PointSlopeReadouts& readouts) {
  // Over so short a base, a small error in height would swing the ground line widely, so no
  // distance is given. A change of height alone, at the same distance along, ends here too.
  if (!earlier.HasPosition() || std::abs(rod.x - earlier.x) <= kShortestGroundLine) {
    readouts.moveDistance = FormatUnset();
    readouts.moveLabel = WithColon(kMoveOut);
    return;
  }
  const std::optional<CLocation> catchPoint = EstimateCatchPoint(hinge, slopeAngle, rod, earlier);
  // `moveDistance` keeps the unset text that SolveCatchPoint wrote before the call.
  if (!catchPoint || std::abs(catchPoint->x) <= 0) return;
  readouts.moveDistance = FormatDistance(std::abs(rod.x - catchPoint->x), kReadOut);
  // The hinge is at x = 0, so the absolute values compare distances from it. A rod at 8 with the
  // catch point at 11 reads 3 to move out; with the catch point at 6 it reads 2 to move in.
  readouts.moveLabel = WithColon(std::abs(rod.x) < std::abs(catchPoint->x) ? kMoveOut : kMoveIn);
}

void SetLineReadouts(PointSlopeValues& values, PointSlopeReadouts& readouts) {
  values.m_lineAngle = 0;
  const auto showOnLine = [&readouts] {
    readouts.lineOffset = LoadResource(kOnLine);
    readouts.sideOfLineLabel.clear();
    readouts.lineAngle = FormatUnset();
  };
  // Within the tolerance the angle stays 0 and its readout unset, however close to the hinge the
  // rod stands.
  if (std::abs(values.m_lineOffset) <= GetSettings().m_stake.GetLineTolerance()) {
    showOnLine();
    return;
  }
  readouts.lineOffset = FormatDistance(std::abs(values.m_lineOffset), kReadOut);
  const double toRod = values.m_designLocation.InverseTo(values.m_currentPosition).direction;
  // The difference is folded into one turn, where the first half is left of the line and the
  // second half right. With a slope direction of 1.0 and the rod seen at 0.8 it is about 6.08,
  // shown as 0.2 to the right. `m_lineAngle` keeps the 6.08; only the readout is folded back.
  values.m_lineAngle = mod2PI(toRod - values.m_slopeDirection);
  if (values.m_lineAngle < kOneSecond) {
    showOnLine();
  } else if (values.m_lineAngle >= kPi) {
    readouts.sideOfLineLabel = LoadResource(kRightOfLine);
    readouts.lineAngle = FormatAngleDefault(kTwoPi - values.m_lineAngle);
  } else {
    readouts.sideOfLineLabel = LoadResource(kLeftOfLine);
    readouts.lineAngle = FormatAngleDefault(values.m_lineAngle);
  }
}

/// Keeps the two latest distinct positions.
void RememberPosition(PointSlopeValues& values) {
  // The first rod fills both places, so solving it again finds no different earlier position and
  // hence no ground line.
  if (!values.m_lastPosition.HasPosition()) {
    values.m_previousPosition = values.m_currentPosition;
    values.m_lastPosition = values.m_currentPosition;
  } else if (!values.m_lastPosition.Equals(values.m_currentPosition)) {
    // A repeat of the last position changes nothing here; otherwise standing still would push out
    // the older position that the ground line needs.
    values.m_previousPosition = values.m_lastPosition;
    values.m_lastPosition = values.m_currentPosition;
  }
}

}  // namespace

// Taken whole when a rod cannot be placed, so that no figure of an earlier rod stays on show.
// `sideOfLineLabel` is left as constructed.
PointSlopeReadouts PointSlopeReadouts::Initial() {
  const QString unset = FormatUnset();
  PointSlopeReadouts readouts;
  readouts.sideLabel = LoadResource(kSlopeLabel);
  readouts.slope = unset;
  readouts.horizontalToHinge = unset;
  readouts.verticalToHinge = unset;
  readouts.aboveBelowLabel = LoadResource(kToHinge);
  readouts.moveLabel = WithColon(kMoveOut);
  readouts.moveDistance = unset;
  readouts.cutFillLabel = Formatted(kCutFormat, kOnSlope) + u':';
  readouts.cutFillOnSlope = unset;
  readouts.observedRatio = unset;
  readouts.lineOffset = unset;
  readouts.lineAngle = unset;
  return readouts;
}

// Gives the distance along the slope direction, negative behind the hinge, in x and the unreduced
// elevation in y. On failure `section` is null. It is cleared before `position` is read, so the
// two must not be the same object.
bool ToSectionCoordinates(const PointSlopeValues& values, const CLocation& position, CLocation& section) {
  section.SetNull();
  const CLocation& hinge = values.m_designLocation;
  const double direction = values.m_slopeDirection;
  const std::optional<CLocation> foot = IntersectDirections(hinge, position, direction, mod2PI(direction + kPi / 2));
  if (!foot) return false;
  const Inverse toFoot = hinge.InverseTo(*foot);
  double along = toFoot.distance;
  // The foot lies either ahead on the slope direction or straight behind, so a coarse tolerance is
  // enough to tell the two apart.
  if (along > 0 && !IsDirectionWithin(toFoot.direction, direction, kAheadTolerance)) along = -along;
  section = CLocation(along, position.z);
  return true;
}

// The offset is positive for a rod left of the line and negative for one to the right; on failure
// it is unset.
bool OffsetFromSlopeLine(const PointSlopeValues& values, double& offset) {
  offset = kUnset;
  const double across = values.m_slopeDirection + kPi / 2;
  const CLocation& rod = values.m_currentPosition;
  const std::optional<CLocation> foot =
      IntersectDirections(values.m_designLocation, rod, values.m_slopeDirection, across);
  if (!foot) return false;
  const Inverse toFoot = rod.InverseTo(*foot);
  offset = toFoot.distance;
  // The foot lies to the left of a rod that stands right of the line.
  if (offset > 0 && IsDirectionWithin(toFoot.direction, across, kAheadTolerance)) offset = -offset;
  return true;
}

bool SolveCatchPoint(PointSlopeValues& values, PointSlopeSideChoice choice, PointSlopeReadouts& readouts) {
  // Cleared first, so that each return before a full solution leaves it false.
  values.m_solutionValid = false;
  if (!values.m_currentPosition.HasPosition3D()) {
    readouts = PointSlopeReadouts::Initial();
    return false;
  }
  // Reads the history as earlier calls left it, so it has to come before RememberPosition.
  const CLocation earlier = EarlierSectionPoint(values);
  if (!ToSectionCoordinates(values, values.m_currentPosition, values.m_sectionPosition)) {
    readouts = PointSlopeReadouts::Initial();
    return false;
  }
  values.m_lineOffset = 0;
  if (!OffsetFromSlopeLine(values, values.m_lineOffset)) values.m_lineOffset = kUnset;
  values.m_trackedPosition.SetNull();
  values.m_trackedSection.SetNull();
  // Grows by one with each rod placed, repeated positions included.
  values.m_sectionHistory.push_back(values.m_sectionPosition);

  const CLocation& rod = values.m_sectionPosition;
  const CLocation hinge(0, values.m_designLocation.z);
  const double along = rod.x;
  const double rise = rod.y - hinge.y;
  const Side side = ChooseSide(choice, along, rise);
  // With no side chosen the slope stays unset, and its readout with it.
  const double slope = side == Side::Cut ? values.m_cutSlope : side == Side::Fill ? values.m_fillSlope : kUnset;

  readouts.sideLabel = side == Side::Cut    ? LoadResource(kCutSlopeLabel)
                       : side == Side::Fill ? LoadResource(kFillSlopeLabel)
                                            : QString();
  readouts.slope = IsSet(slope) ? FormatSlopeRatio(slope) : FormatUnset();
  // These readouts are filled in further down only under conditions. Unsetting them first keeps
  // the figures of the previous rod from showing beside this one.
  readouts.cutFillOnSlope = FormatUnset();
  readouts.moveDistance = FormatUnset();
  readouts.horizontalToHinge = FormatDistance(std::abs(along), kReadOut);
  readouts.verticalToHinge = FormatVerticalDistance(std::abs(rise), kReadOut);
  // Follows the rod's height alone, not the side in force: with cut fixed and the rod below the
  // hinge it still takes the fill text. Level with the hinge counts as fill.
  readouts.aboveBelowLabel = Formatted(kToHingeFormat, rise > 0 ? kCut : kFill);
  readouts.observedRatio = FormatUnset();

  if (side != Side::None) {
    const double slopeAngle =
        side == Side::Cut ? ArcTangent2(1, values.m_cutSlope) : ArcTangent2(-1, values.m_fillSlope);
    SetMoveReadouts(rod, earlier, hinge, slopeAngle, readouts);
    // On the hinge's vertical the rod has no slope to compare with, so the solution stays invalid.
    if (std::abs(along) >= kAtHinge) {
      double cutFill = 0;
      // Crosses the slope with the vertical through the rod. With the hinge at elevation 100, a
      // cut slope of 2 and the rod 6 along at 104, the slope stands at 103: the cut is 1 and the
      // observed ratio 6 / 4 = 1.5.
      if (const auto onSlope = IntersectDirections(hinge, rod, slopeAngle, kPi / 2)) {
        cutFill = rod.y - onSlope->y;
        readouts.cutFillOnSlope = FormatVerticalDistance(std::abs(cutFill), kReadOut);
        readouts.cutFillLabel = Formatted(cutFill >= 0 ? kCutFormat : kFillFormat, kOnSlope) + u':';
      }
      // A rod level with the hinge gets 0, which avoids dividing by a vanishing rise.
      const double observed = std::abs(rise) >= kAtHinge ? std::abs(along / rise) : 0.0;
      readouts.observedRatio = FormatSlopeRatio(observed);

      values.m_solutionValid = true;
      StakeTargetRecord& result = values.m_result;
      result.m_kind = StakeTargetKind::PointSlopeStake;
      result.m_text = values.m_designPointName;
      result.m_designAzimuth = values.m_slopeDirection;
      // Taking the cut or fill off the rod's elevation gives the slope's own elevation there, 103
      // in the example. Without a crossing `cutFill` is 0 and the rod's elevation is stored.
      result.m_designElevation = rod.y - cutFill;
      // Holds the offset from the slope line, with left positive.
      result.m_aheadOnStation = values.m_lineOffset;
      result.m_horizontalToHinge = std::abs(along);
      result.m_verticalToHinge = rise;
      result.m_slopeFlag = side == Side::Cut;
      result.m_designSlope = slope;
      result.m_observedSlope = observed;
    }
  }
  // Runs without a chosen side as well, since the offset from the line does not depend on cut or
  // fill.
  SetLineReadouts(values, readouts);
  RememberPosition(values);
  // True means that the rod was placed, not that a slope was solved; `m_solutionValid` tells that.
  return true;
}

}  // namespace corvane
