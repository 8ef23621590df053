/*
 * Finds the places on a line's horizontal segments that a tap can snap to: midpoints, ends,
 * crossings, arc points and the nearest spot. Each search walks the segments, builds a candidate
 * with its distance, location, code and description, and keeps the best so far through Least or,
 * for ends, Nearest; no match gives an empty result. The tap's tolerance is checked in
 * HasSnapSegment, in SnapToArcPoint, and in SnapToSegmentEnd for a segment without a projection;
 * the other searches return their best candidate however far away it is.
 */
#include "corvane/map/snapping.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment_geometry.h"
#include "corvane/jobdata/segments/spiral_segment.h"

namespace corvane {
namespace {

constexpr double kSameElevation = 0.001;

/// The codes and descriptions of a place on a segment, by the segment's kind.
struct PlaceNames {
  const char* line;
  const char* arc;
  const char* spiralBetweenArcs;
  const char* spiral;
  // Text for the line column; the other columns add their number to it, so the four texts of a
  // place must have consecutive ids in column order.
  unsigned lineText;
};

constexpr PlaceNames kMidpointNames{"LM", "AM", "ESM", "SM", 7130};
constexpr PlaceNames kStartNames{"LB", "AB", "ESB", "SB", 7156};
constexpr PlaceNames kEndNames{"LE", "AE", "ESE", "SE", 7124};
constexpr PlaceNames kNearestNames{"LN", "AN", "ESN", "SN", 7134};
constexpr TextId kIntersectionText{7129};
constexpr TextId kTangentPointText{7128};
constexpr TextId kRadiusPointText{4136};

/// Which of the four columns a segment takes: 0 line, 1 arc, 2 spiral between two arcs, 3 other spiral.
int NameColumn(const CSegment& segment) {
  if (segment.GetKind() == SegmentKind::Arc) return 1;
  if (const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment)) {
    // Both radii must be above zero to count as lying between arcs; a zero at either end gives
    // column 3.
    return spiral->GetStartRadius() > 0.0 && spiral->GetEndRadius() > 0.0 ? 2 : 3;
  }
  return 0;
}

void Name(SnapCandidate& candidate, const PlaceNames& names, const CSegment& segment) {
  const int column = NameColumn(segment);
  // The order must match the numbers NameColumn returns. An arc's midpoint takes column 1, hence
  // the code "AM" and the text 7130 + 1 = 7131.
  const char* codes[] = {names.line, names.arc, names.spiralBetweenArcs, names.spiral};
  candidate.code = codes[column];
  candidate.description = TextId{names.lineText + static_cast<unsigned>(column)};
}

/// The line's elevation at the station, where its profile has one.
CLocation WithProfileElevation(const CPolyRecord& line, CLocation location, double station) {
  // Without a profile elevation at the station, the location keeps the elevation it came with.
  if (const auto profile = line.ElevationAtStation(station); profile && IsSet(profile->elevation)) {
    location.z = profile->elevation;
  }
  return location;
}

bool IsPlanSegment(const CSegment& segment) {
  return segment.IsHorizontal();
}

/// The least distance, the first of equals.
std::optional<SnapCandidate> Least(std::optional<SnapCandidate> best, SnapCandidate next) {
  // Offsets from a projection can be negative, and without this an offset of -3 would beat one of
  // 1.
  next.distance = std::abs(next.distance);
  if (!best || next.distance < best->distance) return next;
  return best;
}

// Ranks by how far the candidate's place is from the tap, not by its distance field. A linked
// point's grid location stands in for the candidate's location, and a tie keeps the earlier
// candidate, so where two segments meet the first one names the place.
std::optional<SnapCandidate> Nearest(std::optional<SnapCandidate> best, SnapCandidate next, const CLocation& tap) {
  const CLocation place = next.point ? next.point->GetGridLocation() : next.location;
  if (!best) return next;
  const CLocation bestPlace = best->point ? best->point->GetGridLocation() : best->location;
  return tap.HorizontalDistanceTo(place) < tap.HorizontalDistanceTo(bestPlace) ? next : best;
}

// Interpolates by plan distance from the start: elevations 10 and 14 over a length of 20 give 11
// at a distance of 5. If one end has no elevation the other's is used throughout; if neither has
// one the result is unset.
double InterpolatedElevation(const CSegment& segment, const CLocation& at) {
  CLocation start = segment.GetStartLocation();
  CLocation end = segment.GetEndLocation();
  if (!start.HasElevation()) start.z = end.z;
  if (!end.HasElevation()) end.z = start.z;
  if (!start.HasElevation()) return kUnset;
  const double length = start.HorizontalDistanceTo(end);
  // Ends at the same place would mean dividing by zero.
  if (!(length > 0.0)) return start.z;
  return start.z + (end.z - start.z) * start.HorizontalDistanceTo(at) / length;
}

// `line` has to be a straight segment, since it is represented by its two ends alone; `other` may
// be curved.
void AddCrossings(std::optional<SnapCandidate>& best, const CSegment& line, const CSegment& other, const SnapTap& tap) {
  std::vector<CLocation> crossings;
  if (other.GetKind() == SegmentKind::Line) {
    if (const auto crossing = IntersectLineSegments(line, other)) crossings.push_back(*crossing);
  } else {
    // A curve is met where it runs itself, not along its chord.
    for (const CLocation& crossing : other.IntersectWithLineThrough(line.GetStartLocation(), line.GetEndLocation())) {
      // The curve is met by the line through both ends, which runs on past them, so crossings
      // beyond the segment are dropped.
      if (IsBetween(crossing, line.GetStartLocation(), line.GetEndLocation())) crossings.push_back(crossing);
    }
  }
  for (CLocation crossing : crossings) {
    crossing.z = IntersectionElevation(line, other, crossing);
    best = Least(best, {.distance = tap.location.HorizontalDistanceTo(crossing),
                        .location = crossing,
                        .code = "LineX",
                        .description = kIntersectionText});
  }
}

}  // namespace

double IntersectionElevation(const CSegment& first, const CSegment& second, const CLocation& crossing) {
  const double a = InterpolatedElevation(first, crossing);
  const double b = InterpolatedElevation(second, crossing);
  // Elevations of 10.0000 and 10.0004 agree and give 10.0002, whereas 10 and 12 mean that the
  // segments pass at different heights, so the crossing gets no elevation.
  if (IsSet(a) && IsSet(b)) return std::abs(a - b) <= kSameElevation ? (a + b) / 2.0 : kUnset;
  // With one elevation set, that one is used; with neither, `b` is itself unset.
  return IsSet(a) ? a : b;
}

bool HasSnapSegment(const CPolyRecord& line, const SnapTap& tap, SegmentKind kind) {
  for (const auto& segment : line.HorizontalSegments()) {
    if (segment->GetKind() != kind) continue;
    if (tap.location.HorizontalDistanceTo(segment->GetStartLocation()) <= tap.tolerance ||
        tap.location.HorizontalDistanceTo(segment->GetEndLocation()) <= tap.tolerance) {
      return true;
    }
    const auto projection = segment->ProjectPoint(tap.location);
    // An arc is judged by the tap's offset from the curve, since its chord can lie well away from
    // it. For other kinds the projection is not consulted, and IsBetween decides from the two
    // ends.
    if (kind == SegmentKind::Arc ? projection && std::abs(projection->offset) <= tap.tolerance
                                 : IsBetween(tap.location, segment->GetStartLocation(), segment->GetEndLocation())) {
      return true;
    }
  }
  return false;
}

std::optional<SnapCandidate> SnapToMidpoint(const CPolyRecord& line, const SnapTap& tap) {
  std::optional<SnapCandidate> best;
  for (const auto& segment : line.HorizontalSegments()) {
    if (!IsPlanSegment(*segment)) continue;
    const auto projection = segment->ProjectPoint(tap.location);
    if (!projection) continue;
    // Half the length is measured along the segment, so an arc's midpoint lies on the curve: a
    // start station of 100 and a length of 50 give 125.
    const double station = segment->GetStartStation() + segment->GetLength() / 2.0;
    const auto middle = segment->LocationAtStation(station);
    if (!middle) continue;
    // The distance is the tap's offset from the segment, not from its middle, so a tap near one
    // end still selects that segment's midpoint.
    SnapCandidate candidate{.distance = projection->offset,
                            .location = WithProfileElevation(line, middle->location, station)};
    Name(candidate, kMidpointNames, *segment);
    best = Least(best, candidate);
  }
  return best;
}

std::optional<SnapCandidate> SnapToSegmentEnd(const CPolyRecord& line, const SnapTap& tap) {
  std::optional<SnapCandidate> best;
  for (const auto& segment : line.HorizontalSegments()) {
    if (!IsPlanSegment(*segment)) continue;
    const CLocation start = segment->GetStartLocation();
    const CLocation end = segment->GetEndLocation();
    const double toStart = tap.location.HorizontalDistanceTo(start);
    const double toEnd = tap.location.HorizontalDistanceTo(end);
    const auto projection = segment->ProjectPoint(tap.location);
    // A tap beyond the segment has no foot on it and counts only if an end is within tolerance:
    // with a tolerance of 2, ends 1.5 and 30 away are enough.
    if (!projection && std::min(toStart, toEnd) > tap.tolerance) continue;
    const bool atStart = toStart <= toEnd;
    SnapCandidate candidate{
        .distance = projection ? projection->offset : std::min(toStart, toEnd),
        .location = WithProfileElevation(line, atStart ? start : end,
                                         atStart ? segment->GetStartStation() : segment->GetEndStation()),
        .point = segment->IsLinkedToPoints() ? (atStart ? segment->GetStartPoint() : segment->GetEndPoint()) : nullptr};
    Name(candidate, atStart ? kStartNames : kEndNames, *segment);
    // Offsets would mislead here: a long segment may pass 0.1 from the tap with its end 40 away,
    // and must lose to an end that is only 3 away.
    best = Nearest(best, candidate, tap.location);
  }
  return best;
}

// One line is searched for crossings with itself and two lines for crossings with each other; any
// other number gives no result. The pointers are used unchecked and must not be null.
std::optional<SnapCandidate> SnapToIntersection(std::span<const CPolyRecord* const> lines, const SnapTap& tap) {
  std::optional<SnapCandidate> best;
  if (lines.size() == 1) {
    const auto segments = lines[0]->HorizontalSegments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i]->GetKind() != SegmentKind::Line) continue;
      // Pairing only with earlier segments tries a pair at most once and never a segment with
      // itself.
      for (std::size_t k = 0; k < i; ++k) AddCrossings(best, *segments[i], *segments[k], tap);
    }
  } else if (lines.size() == 2) {
    for (const auto& first : lines[0]->HorizontalSegments()) {
      // Only straight segments of the first line take part, while those of the second may be
      // curved, so the order of the two lines matters.
      if (first->GetKind() != SegmentKind::Line) continue;
      for (const auto& second : lines[1]->HorizontalSegments()) {
        if (IsPlanSegment(*second)) AddCrossings(best, *first, *second, tap);
      }
    }
  }
  return best;
}

std::optional<SnapCandidate> SnapToArcPoint(const CPolyRecord& line, const SnapTap& tap, SnapKind kind) {
  std::optional<SnapCandidate> best;
  for (const auto& segment : line.HorizontalSegments()) {
    const auto* arc = dynamic_cast<const CArcSegment*>(segment.get());
    if (!arc) continue;
    const auto projection = arc->ProjectPoint(tap.location);
    // The tap selects the arc by touching its curve; the resulting point usually lies elsewhere,
    // and the candidate's distance remains the one to the arc.
    if (!projection || std::abs(projection->offset) > tap.tolerance) continue;
    SnapCandidate candidate{.distance = projection->offset};
    if (kind == SnapKind::RadiusPoint) {
      candidate.location = arc->GetCenter();
      candidate.code = "RP";
      candidate.description = kRadiusPointText;
    } else {
      const auto pi = IntersectDirections(arc->GetStartLocation(), arc->GetEndLocation(), arc->GetStartDirection(),
                                          arc->GetEndDirection());
      // The tangents at the two ends may not meet, as with a half circle, where they are parallel;
      // such an arc is passed over.
      if (!pi) continue;
      candidate.location = *pi;
      if (!candidate.location.HasElevation() && arc->GetStartLocation().HasElevation() &&
          arc->GetEndLocation().HasElevation()) {
        // Used only when the crossing has no elevation and both ends do: 10 and 12 give 11.
        candidate.location.z = (arc->GetStartLocation().z + arc->GetEndLocation().z) / 2.0;
      }
      candidate.code = "PI";
      candidate.description = kTangentPointText;
    }
    best = Least(best, candidate);
  }
  return best;
}

std::optional<SnapCandidate> SnapToNearest(const CPolyRecord& line, const SnapTap& tap) {
  constexpr double kOnPoint = 0.001;
  std::optional<SnapCandidate> best;
  for (const auto& segment : line.HorizontalSegments()) {
    if (!IsPlanSegment(*segment)) continue;
    const auto projection = segment->ProjectPoint(tap.location);
    if (!projection) continue;
    SnapCandidate candidate{.distance = projection->offset,
                            .location = WithProfileElevation(line, projection->foot, projection->station)};
    if (segment->IsLinkedToPoints()) {
      for (CPointRecord* end : {segment->GetStartPoint(), segment->GetEndPoint()}) {
        // The foot snaps to the linked point itself when it falls on it within a millimetre-like
        // margin of 0.001 units. Both points of a linked segment are dereferenced, so neither may
        // be null.
        if (end->GetGridLocation().HorizontalDistanceTo(projection->foot) <= kOnPoint) candidate.point = end;
      }
    }
    Name(candidate, kNearestNames, *segment);
    best = Least(best, candidate);
  }
  return best;
}

}  // namespace corvane
