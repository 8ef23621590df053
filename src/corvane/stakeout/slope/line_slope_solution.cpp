/*
 * Finds where a cut or fill slope meets the ground at one station of a line, and how high the
 * measured rod stands above or below that slope. Plan positions first become pairs of signed
 * offset and height, and the hinges where the slopes start are given in the same pairs, so the
 * solving works in one upright plane. The side comes from the sign of the offset and the kind from
 * the heights. The result is filled step by step, and a step with nothing to work on returns early
 * with `valid` still false. Nothing is kept between calls: the caller passes in the previous rod.
 */
#include "corvane/stakeout/slope/line_slope_solution.h"

#include <cmath>
#include <numbers>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

/// Two rods nearer than a foot in offset give no ground slope: the ground is taken level.
constexpr double kGroundBase = 0.3048;
// A rod nearer the slope's start than this gets no cut or fill.
constexpr double kOnHinge = 0.001;
/// A foot farther than this from the section direction lies behind the station point.
constexpr double kSameDirection = std::numbers::pi / 8;

struct SideHinges {
  CLocation cut;
  CLocation fill;
  double cutSlope;
  double fillSlope;
};

SideHinges SideOf(const LineSlopeHinges& hinges, const LineSlopes& slopes, bool left) {
  return left ? SideHinges{hinges.leftCut, hinges.leftFill, slopes.leftCut, slopes.leftFill}
              : SideHinges{hinges.rightCut, hinges.rightFill, slopes.rightCut, slopes.rightFill};
}

// The automatic choice goes by height: above the cut hinge is cut, below the fill hinge is fill,
// and a height from the fill hinge up to the cut hinge stays undecided. With the fill hinge at
// 0.00 and the cut hinge at 0.15, a rod at 0.10 is Undecided.
SlopeKind ChooseKind(const SideHinges& side, bool left, double o, double h, SlopeKindChoice choice) {
  if (choice == SlopeKindChoice::Cut) return SlopeKind::Cut;
  if (choice == SlopeKindChoice::Fill) return SlopeKind::Fill;
  // Matters when the cut hinge is the lower one and the rod's height lies between the two: beyond
  // the cut hinge that is cut, nearer the line it is fill.
  const bool beyondCut = left ? std::abs(o) > std::abs(side.cut.x) : o > side.cut.x;
  if (beyondCut && side.cut.y < h) return SlopeKind::Cut;
  if (side.fill.y > h) return SlopeKind::Fill;
  if (side.cut.y < h) return SlopeKind::Cut;
  return SlopeKind::Undecided;
}

}  // namespace

bool LineSlopeHinges::HavePositions() const {
  return leftCut.HasPosition() && leftFill.HasPosition() && rightCut.HasPosition() && rightFill.HasPosition();
}

// With a width of 4, a slope of -0.02 and a curb 0.5 out and 0.15 up, the right edge lies at (4,
// -0.08) and the curb's top at (4.5, 0.07). Without a curb in force `hingeIndex` has no effect.
LineSlopeHinges ComputeLineSlopeHinges(const OffsetSection& section, int hingeIndex) {
  const bool second = section.CurbInForce();
  const double out = second ? section.curbOffset : 0.0;
  const double up = second ? section.curbHeight : 0.0;
  const bool fillOnSecond = second && hingeIndex > 0;
  const double leftEdge = section.leftSlope * section.leftWidth;
  const double rightEdge = section.rightSlope * section.rightWidth;
  LineSlopeHinges hinges;
  hinges.leftCut = {-(section.leftWidth + out), leftEdge + up};
  hinges.rightCut = {section.rightWidth + out, rightEdge + up};
  hinges.leftFill = fillOnSecond ? hinges.leftCut : CLocation(-section.leftWidth, leftEdge);
  hinges.rightFill = fillOnSecond ? hinges.rightCut : CLocation(section.rightWidth, rightEdge);
  return hinges;
}

std::optional<CLocation> ProjectOntoSection(const CLocation& stationPoint, double direction,
                                            const CLocation& location) {
  const std::optional<CLocation> foot =
      IntersectDirections(stationPoint, location, direction, direction + std::numbers::pi / 2);
  if (!foot || !location.HasElevation() || !stationPoint.HasElevation()) return std::nullopt;
  double offset = stationPoint.HorizontalDistanceTo(*foot);
  const double towards = stationPoint.InverseTo(*foot).direction;
  // The distance carries no sign, so the direction to the foot supplies it, and the left comes out
  // negative. The remainder folds the difference into -pi to pi: 6.2 and 0.1 are then 0.18 apart,
  // not 6.1. A zero distance has no direction to test.
  if (offset > 0 && std::abs(std::remainder(towards - direction, 2 * std::numbers::pi)) > kSameDirection)
    offset = -offset;
  return CLocation(offset, location.z - stationPoint.z);
}

std::optional<double> StationBesideSection(double designStation, const CLocation& sectionPoint, double direction,
                                           const CLocation& location) {
  const double along = direction + std::numbers::pi / 2;
  if (!sectionPoint.HasPosition() || !location.HasPosition()) return std::nullopt;
  const std::optional<CLocation> foot = IntersectDirections(sectionPoint, location, direction, along);
  if (!foot) return std::nullopt;
  const double distance = location.HorizontalDistanceTo(*foot);
  if (distance == 0) return designStation;
  // Seen along the line, the section ahead of the location puts the location back on station.
  const double towards = location.InverseTo(*foot).direction;
  const bool sectionAhead = std::abs(std::remainder(towards - along, 2 * std::numbers::pi)) <= kSameDirection;
  // With a design station of 100, a location 2.5 short of the section gets 97.5 and one 2.5 past
  // it gets 102.5.
  return designStation + (sectionAhead ? -distance : distance);
}

LineSlopeSolution SolveLineSlope(const CLocation& rod, const CLocation& previous, const LineSlopeHinges& hinges,
                                 const LineSlopes& slopes, SlopeKindChoice choice, const RoadSlopeSides* road) {
  LineSlopeSolution solution;
  const double o = rod.x;
  const double h = rod.y;
  solution.offset = o;
  solution.height = h;
  // A rod exactly on the line counts as right.
  solution.left = o < 0;
  const SideHinges side = SideOf(hinges, slopes, solution.left);
  solution.kind = ChooseKind(side, solution.left, o, h, choice);
  if (solution.kind == SlopeKind::Undecided) return solution;

  const bool cut = solution.kind == SlopeKind::Cut;
  CLocation hinge = cut ? side.cut : side.fill;
  const double slope = cut ? side.cutSlope : side.fillSlope;
  // Recorded before the ditch step moves the local copy, so the caller gets the hinge itself and
  // not the ditch's far side.
  solution.hinge = hinge;
  solution.slope = slope;
  double fromHinge = std::abs(o - hinge.x);
  solution.fromHinge = solution.fromSlopeStart = fromHinge;
  const double toHinge = h - hinge.y;

  const RoadSlopeSide* roadSide = road ? (solution.left ? &road->left : &road->right) : nullptr;
  const bool outside = solution.left ? o - hinge.x <= 0 : o - hinge.x > 0;
  const bool ditch = roadSide && outside && roadSide->cutHingeIsLast && IsSet(roadSide->ditchWidth);
  if (ditch && (toHinge > 0 || cut)) solution.ditchWidth = roadSide->ditchWidth;
  // Either kind of point missing ends the solution, whichever slope is in force; `fromHinge` is
  // already set by then, `toHinge` is not.
  if (roadSide && (!roadSide->hasFillPoints || !roadSide->hasCutPoints)) {
    solution.withoutTemplate = true;
    return solution;
  }
  solution.toHinge = toHinge;

  // The cut slope rises from the far side of the ditch.
  if (ditch && cut) {
    // A hinge at -6 with a ditch of 1.5 moves to -7.5. For a rod at -7, still in the ditch,
    // `fromHinge` goes from 1 to -0.5.
    hinge.x = (hinge.x > 0 ? 1.0 : -1.0) * (std::abs(hinge.x) + roadSide->ditchWidth);
    fromHinge -= roadSide->ditchWidth;
    solution.fromSlopeStart = fromHinge;
  }
  // Tested after the ditch step, so the distances are given even while the slope is unknown.
  if (!IsSet(slope)) {
    solution.slopeUnknown = true;
    return solution;
  }
  const double rise = cut ? 1.0 : -1.0;
  // The run is negative on the left, so that the slope points away from the line on both sides.
  const double run = solution.left ? -slope : slope;
  const double slopeDirection = std::atan2(rise, run);

  const bool groundFromPrevious = previous.HasPosition() && std::abs(o - previous.x) > kGroundBase;
  const double ground = groundFromPrevious ? std::atan2(previous.y - h, previous.x - o) : 0.0;
  std::optional<CLocation> catchPoint = IntersectDirections(hinge, rod, slopeDirection, ground);
  // Sloping ground that gives no crossing is replaced by level ground through the rod.
  if (!catchPoint && ground != 0) catchPoint = IntersectDirections(hinge, rod, slopeDirection, 0.0);
  // A crossing counts only beyond the slope's start and on the rod's side. From a hinge at (5, 0),
  // a cut slope of 3 meets level ground through a rod at (8, 2) at x = 11: the catch point is 3
  // farther out.
  if (catchPoint && std::abs(hinge.x) < std::abs(catchPoint->x) && (catchPoint->x < 0) == solution.left) {
    solution.catchDistance = std::abs(o - catchPoint->x);
    solution.moveIn = std::abs(catchPoint->x) < std::abs(o);
  }

  // After the ditch step `hinge.x` is the ditch's far side, so a rod standing in the ditch ends
  // here too; a catch point may be set although `valid` stays false.
  if (std::abs(hinge.x) >= std::abs(o) || std::abs(fromHinge) < kOnHinge) {
    // Standing in the ditch, the rod is told how high it stands above the ditch's hinge.
    if (ditch && (toHinge > 0 || (cut && toHinge < 0))) solution.heightInDitch = toHinge;
    return solution;
  }
  // The slope's height at the rod's offset.
  const double designHeight = hinge.y + (o - hinge.x) * rise / run;
  // For the rod at (8, 2) above, the slope's height is 0 + 3 / 3 = 1, which gives a cut of 1 and
  // an observed slope of 3 / 2 = 1.5.
  solution.cutFill = h - designHeight;
  solution.observedSlope = fromHinge == 0 ? 0.0 : (toHinge == 0 ? kUnset : std::abs(fromHinge / toHinge));
  solution.valid = true;
  return solution;
}

}  // namespace corvane
