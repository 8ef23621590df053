/*
 * Turns a rod position into the figures and the map view for staking to a line. Both rod solvers
 * share a helper that projects the rod onto the stake line and settles station, offset, side and
 * piece; only the one with an instrument adds the move along the line of sight. The projection
 * also updates the stake line's current segment, which is why the line is passed as mutable and
 * the piece is read afterwards. ComputeGuidanceView needs only locations and radii, not the stake
 * line.
 */
#include "corvane/stakeout/polyline/polyline_stake_solution.h"

#include <algorithm>
#include <cmath>

#include "corvane/jobdata/segments/segment.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr TextId kOnArc{4251};
constexpr TextId kOnSpiral{4252};
constexpr TextId kOnLine{2643};
constexpr TextId kLeftOfArc{4255};
constexpr TextId kRightOfArc{4253};
constexpr TextId kLeftOfSpiral{4256};
constexpr TextId kRightOfSpiral{4254};
constexpr TextId kLeftOfLine{2971};
constexpr TextId kRightOfLine{2652};
constexpr double kOnStation = 0.001;
constexpr double kAheadOfStation = kPi / 8;
constexpr double kMiddleLengthFactor = 1.2;

LinePiece PieceOf(const CSegment* segment) {
  // Without a current segment, as with a two-point line, the side is told against a straight line.
  if (!segment) return LinePiece::Line;
  if (segment->GetKind() == SegmentKind::Arc) return LinePiece::Arc;
  return segment->GetKind() == SegmentKind::Spiral ? LinePiece::Spiral : LinePiece::Line;
}

/// Station, line point, offset and side of the rod; unsolved when the rod has no line point.
PolylineStakeSolution SolveStationAndOffset(CStakeLine& line, const CLocation& rod, double lineTolerance) {
  PolylineStakeSolution solution;
  double lineStation = kUnset;
  CLocation linePoint = CLocation::InitNull();
  bool left = false;
  // The line point is tested as well because ComputeStationOffset can return true and still leave
  // it unset.
  if (!rod.HasPosition() || !line.ComputeStationOffset(rod, lineStation, linePoint, left) || !linePoint.HasPosition()) {
    return solution;
  }
  solution.solved = true;
  solution.station = lineStation;
  solution.linePoint = linePoint;
  solution.offsetFromLine = rod.HorizontalDistanceTo(linePoint);
  solution.piece = PieceOf(line.GetCurrentSegment());
  // The tolerance itself counts as on the line: with 0.02, an offset of 0.02 is on it and 0.021
  // takes a side.
  solution.side = solution.offsetFromLine <= lineTolerance ? LineSide::OnLine : left ? LineSide::Left : LineSide::Right;
  return solution;
}

}  // namespace

TextId SideTextOf(LineSide side, LinePiece piece) {
  switch (side) {
    case LineSide::OnLine:
      return piece == LinePiece::Arc ? kOnArc : piece == LinePiece::Spiral ? kOnSpiral : kOnLine;
    case LineSide::Left:
      return piece == LinePiece::Arc ? kLeftOfArc : piece == LinePiece::Spiral ? kLeftOfSpiral : kLeftOfLine;
    case LineSide::Right:
      break;
  }
  return piece == LinePiece::Arc ? kRightOfArc : piece == LinePiece::Spiral ? kRightOfSpiral : kRightOfLine;
}

std::optional<PolylineStakeSolution> SolveRodPosition(CStakeLine& line, const std::optional<StakeStation>& station,
                                                      const CLocation& rod, double shotDistance, bool elevations,
                                                      double lineTolerance) {
  if (!station) return std::nullopt;
  const CLocation& instrument = station->occupied;
  // A rod at the instrument gives no direction for a line of sight.
  if (rod.HasPosition() && std::abs(rod.HorizontalDistanceTo(instrument)) < kOnStation) return std::nullopt;

  PolylineStakeSolution solution = SolveStationAndOffset(line, rod, lineTolerance);
  // An unsolved result goes back as a value with its figures unset, unlike the empty results
  // above.
  if (!solution.solved) return solution;
  const CLocation& linePoint = solution.linePoint;
  if (elevations && rod.HasElevation()) {
    solution.lineElevation = linePoint.z;
    solution.rodElevation = rod.z;
    // A line at 102.0 and a rod at 101.4 give 0.6, a fill. The two elevations above are kept even
    // when the line has none and this stays unset.
    if (linePoint.HasElevation()) solution.cutFill = linePoint.z - rod.z;
  }
  CLocation crossing;
  if (line.IntersectSightLine(instrument, rod, crossing)) {
    const double toRod = instrument.InverseTo(rod).direction;
    const Inverse toCrossing = instrument.InverseTo(crossing);
    // The crossing lies on the sight line, either towards the rod or directly opposite, so the
    // tolerance only has to tell those two apart.
    solution.crossingBehind = !IsDirectionWithin(toRod, toCrossing.direction, kAheadOfStation);
    // With a shot of 50, a crossing 48 ahead gives 2, while one 5 behind the instrument gives 55,
    // as both distances then add up.
    solution.inOut = solution.crossingBehind ? shotDistance + toCrossing.distance : shotDistance - toCrossing.distance;
  }
  return solution;
}

PolylineStakeSolution SolveGnssRodPosition(CStakeLine& line, const CLocation& rod, double lineTolerance) {
  PolylineStakeSolution solution = SolveStationAndOffset(line, rod, lineTolerance);
  // Here the elevations and the cut or fill are set together or not at all.
  if (solution.solved && rod.HasElevation() && solution.linePoint.HasElevation()) {
    solution.lineElevation = solution.linePoint.z;
    solution.rodElevation = rod.z;
    solution.cutFill = solution.lineElevation - solution.rodElevation;
  }
  return solution;
}

GuidanceView ComputeGuidanceView(const CLocation& rod, const CLocation& linePoint, double nearRadius, double farRadius,
                                 double tolerance, std::initializer_list<CLocation> linePoints) {
  GuidanceView view;
  const double distance = rod.HorizontalDistanceTo(linePoint);
  const auto boxAround = [&](double radius) {
    view.west = linePoint.x - radius;
    view.east = linePoint.x + radius;
    view.south = linePoint.y - radius;
    view.north = linePoint.y + radius;
  };
  if (distance <= nearRadius) {
    view.zone = GuidanceZone::Near;
    // The length runs past the line point by the near radius: at 0.1 from it with a radius of 0.3
    // it is 0.4. Within the tolerance it stays empty, though the arrow flag is still set.
    if (distance > tolerance) view.guidanceLength = nearRadius + distance;
    view.arrow = true;
    view.width = 3;
    boxAround(nearRadius);
  } else if (distance <= farRadius) {
    view.zone = GuidanceZone::Middle;
    // With a far radius of 3 and the rod 1 away this is 2.5 + 1 = 3.5, so the guidance ends 2.5
    // beyond the line point, inside the box.
    view.guidanceLength = farRadius / kMiddleLengthFactor + distance;
    view.arrow = true;
    boxAround(farRadius);
  } else {
    view.zone = GuidanceZone::Far;
    view.guidanceLength = distance;
    view.west = std::min(rod.x, linePoint.x);
    view.east = std::max(rod.x, linePoint.x);
    view.south = std::min(rod.y, linePoint.y);
    view.north = std::max(rod.y, linePoint.y);
    for (const CLocation& point : linePoints) {
      // A point farther off than the rod would widen the view beyond what the rod needs, so it is
      // passed over.
      if (!point.HasPosition() || point.HorizontalDistanceTo(linePoint) > distance) continue;
      view.west = std::min(view.west, point.x);
      view.east = std::max(view.east, point.x);
      view.south = std::min(view.south, point.y);
      view.north = std::max(view.north, point.y);
    }
    // The margin also gives the box a width when the rod lies due north or east of the line point:
    // 3 in all for a far radius of 3.
    const double margin = farRadius / 2;
    view.west -= margin;
    view.east += margin;
    view.south -= margin;
    view.north += margin;
  }
  return view;
}

}  // namespace corvane
