/*
 * Turns a station and an offset along a line into a position on the ground. One of two solvers
 * first finds the line's point and its right-hand normal: the alignment solver only looks the
 * station up, while the first-segment solver may also lengthen the line it is given.
 * OffsetLocation then moves that point along the normal and applies the vertical offset, and
 * StepStation gives the next station to solve. A solver that returns nothing has set the refusal
 * text; a successful one leaves that text untouched.
 */
#include "corvane/stakeout/pages/station_offset.h"

#include <cmath>
#include <memory>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr TextId kStationNotOnLine{1619};
constexpr TextId kStationOffProfile{2872};
constexpr TextId kStationNotSolvable{3166};
constexpr TextId kStationNotOnSegment{3331};

constexpr double kLevel = 0.001;
constexpr double kOnSegment = 1e-6;
constexpr double kJunctionInside = 0.001;

/// The point at a fraction of the segment, which may lie beyond either end, and the normal there.
SolvedStation PointAtFraction(const CSegment& segment, double fraction) {
  SolvedStation solved;
  const CLocation start = segment.GetStartLocation();
  const CLocation end = segment.GetEndLocation();
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) {
    // The share of the arc's delta is signed by the turn, so a fraction of 1.5 on a left-hand arc
    // of 0.4 rad turns the start by 0.6 rad, past the arc's end.
    const double sweep = fraction * arc->GetDelta() * (arc->TurnsLeft() ? 1.0 : -1.0);
    CLocation point = start;
    point.RotateAbout(arc->GetCenter(), sweep);
    const double outwards = arc->GetCenter().InverseTo(point).direction;
    solved.location = point;
    // Right of travel is away from the centre of a left-hand curve and towards that of a right-hand one.
    const double right = arc->TurnsLeft() ? outwards : outwards + kPi;
    solved.normal = {std::cos(right), std::sin(right)};
  } else {
    // Elevation is interpolated only when both ends have one; otherwise the start's value is
    // passed on, set or not.
    solved.location = {start.x + fraction * (end.x - start.x), start.y + fraction * (end.y - start.y),
                       IsSet(start.z) && IsSet(end.z) ? start.z + fraction * (end.z - start.z) : start.z};
    solved.normal = Normal::OfTravel(start.InverseTo(end).direction);
  }
  return solved;
}

/// The same geometry from `start` to `end`.
std::unique_ptr<CSegment> Reshaped(const CSegment& segment, const CLocation& start, const CLocation& end) {
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) {
    return std::make_unique<CArcSegment>(start, arc->GetCenter(), end, arc->GetTurn());
  }
  // Every kind but an arc becomes a straight line here, so callers must let only lines and arcs
  // through.
  return std::make_unique<CLineSegment>(start, end);
}

}  // namespace

bool VOffsetGrade::IsZero() const {
  // The arctangent makes the grade an angle, which can then be compared with an arc-second.
  return isGrade ? std::abs(std::atan(value)) < kOneArcSecond : std::abs(value) < kLevel;
}

double VOffsetGrade::VerticalOffsetAt(double offset) const {
  // The size of the offset counts, not its side: a grade of -0.02 gives -0.1 at both 5 and -5.
  return isGrade ? std::abs(offset) * value : value;
}

std::optional<SolvedStation> SolveStationOnAlignment(const CPolyRecord& line, double station, TextId& refusal) {
  const std::optional<OffsetPoint> point = line.LocationAtStationOffset(station, 0, 0, false);
  if (!point || !point->location.HasPosition()) {
    refusal = point ? kStationNotSolvable : kStationNotOnLine;
    return std::nullopt;
  }
  SolvedStation solved{.location = point->location, .normal = point->normal};
  // Being off the profile is no refusal: the point is still returned, with the warning beside it.
  if (point->isOffProfile) solved.warning = kStationOffProfile;
  return solved;
}

std::optional<SolvedStation> SolveStationOnFirstSegment(CPolyRecord& line, double station, TextId& refusal) {
  const CSegment* segment = line.GetFirstSegment();
  if (!segment) {
    refusal = kStationNotSolvable;
    return std::nullopt;
  }
  const SegmentKind kind = segment->GetKind();
  // Other kinds are not extended, so the station must lie on the segment and the line stays
  // unchanged.
  if (kind != SegmentKind::Line && kind != SegmentKind::Arc) {
    const std::optional<StationPoint> point =
        segment->ContainsStation(station) ? segment->LocationAtStation(station) : std::nullopt;
    if (!point) {
      refusal = kStationNotOnSegment;
      return std::nullopt;
    }
    return SolvedStation{.location = point->location, .normal = point->normal};
  }
  const double length = segment->GetLength();
  if (length == 0) {
    refusal = kStationNotSolvable;
    return std::nullopt;
  }
  const double first = segment->GetStartStation();
  // With a segment from station 100 and 20 long, station 130 gives 1.5, half a length beyond the
  // end. The zero length refused above would divide by zero here.
  const SolvedStation solved = PointAtFraction(*segment, (station - first) / length);
  const bool before = station < first - kOnSegment;
  const bool after = station > first + length + kOnSegment;
  if (before || after) {
    // The segment keeps its start station when it grows at its end; grown at its start, it starts earlier.
    std::unique_ptr<CSegment> longer = before ? Reshaped(*segment, solved.location, segment->GetEndLocation())
                                              : Reshaped(*segment, segment->GetStartLocation(), solved.location);
    const double lineStart = line.GetStartStation();
    line.ReplaceSegment(0, std::move(longer));
    // Grown backwards from 100 to reach station 90, the line now starts at 90, so the old start is
    // still at 100.
    line.SetStartStation(before ? station : lineStart);
  }
  return solved;
}

CLocation OffsetLocation(const SolvedStation& solved, double offset, const VOffsetGrade& vertical) {
  if (std::abs(offset) < kLevel && vertical.IsZero()) return solved.location;
  CLocation design = solved.location.AddScaledVector(offset, solved.normal.x, solved.normal.y);
  design.z = solved.location.HasElevation() ? solved.location.z + vertical.VerticalOffsetAt(offset) : kUnset;
  return design;
}

double StepStation(const CPolyRecord& line, double station, double step, bool atJunctions) {
  const double target = station + step;
  if (!atJunctions) return target;
  // Drawing both ends in by a millimetre keeps a junction at the current station from being found
  // again and stopping the step where it began. From 100 with a step of 20 and junctions at 100,
  // 112 and 118, the result is 112.
  const double low = std::min(station, target) + kJunctionInside;
  const double high = std::max(station, target) - kJunctionInside;
  std::optional<double> junction;
  // The first segment's start is the line's own start and no junction. The minimum keeps the
  // subspan valid for a line without segments.
  for (const std::unique_ptr<CSegment>& segment :
       line.HorizontalSegments().subspan(std::min<std::size_t>(1, line.HorizontalSegments().size()))) {
    const double at = segment->GetStartStation();
    if (at <= low || at >= high) continue;
    if (!junction || (step > 0 ? at < *junction : at > *junction)) junction = at;
  }
  return junction.value_or(target);
}

}  // namespace corvane
