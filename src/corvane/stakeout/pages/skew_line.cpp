/*
 * Builds a straight line that crosses a base line at a station under a skew angle, and stores it
 * as a polyline record. ComputeSkewLine finds the crossing, then the base line's direction there,
 * and sets two ends at equal distances from the crossing. The direction comes from the segment at
 * the station or, where there is none, from points just beside the station. StoreSkewLine then
 * sets the stationing so that the crossing falls at station 0.
 */
#include "corvane/stakeout/pages/skew_line.h"

#include <cmath>
#include <memory>

#include "corvane/jobdata/segments/line_segment.h"
#include "framework/angles.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

/// The half-length drawn when the station lies on no segment.
constexpr double kDefaultHalfLength = 10.0;
// Probing reaches at most 11 steps of 0.001, that is 0.011 from the station.
constexpr double kProbe = 0.001;
constexpr int kProbes = 11;

/// The first point of the segment, `step` after step from the station, that is not the reference point.
std::optional<CLocation> FindDistinctPointOnSegment(const CSegment& segment, double station, double step,
                                                    const CLocation& reference) {
  // The sign of `step` chooses the side. Going on past a first failure helps where a near probe
  // has no position or still equals the reference.
  for (int k = 1; k <= kProbes; ++k) {
    const std::optional<StationPoint> point = segment.LocationAtStation(station + k * step);
    if (point && point->location.HasPosition() && !point->location.Equals(reference)) return point->location;
  }
  return std::nullopt;
}

// One side is enough. Both branches run in the sense of growing station, from the point before to
// the crossing or from the crossing to the point after, so the result does not flip.
std::optional<double> DirectionNearStation(const CPolyRecord& line, double station, const CLocation& crossing) {
  const auto hasTangent = [](const std::optional<StationPoint>& point) {
    // A zero normal marks a point without a usable direction.
    return point && point->location.HasPosition() && (point->normal.x != 0 || point->normal.y != 0);
  };
  if (const std::optional<StationPoint> before = line.LocationAtStation(station - kProbe); hasTangent(before)) {
    return before->location.InverseTo(crossing).direction;
  }
  if (const std::optional<StationPoint> after = line.LocationAtStation(station + kProbe); hasTangent(after)) {
    return crossing.InverseTo(after->location).direction;
  }
  return std::nullopt;
}

// A straight segment takes its direction from its ends. On other kinds a short chord across the
// station stands for the tangent; at a segment's end just one side may exist, and the chord then
// runs to or from the crossing. The crossing's normal is the last resort.
std::optional<double> DirectionOnSegment(const CSegment& segment, double station, const StationPoint& crossing) {
  if (segment.GetKind() == SegmentKind::Line)
    return segment.GetStartLocation().InverseTo(segment.GetEndLocation()).direction;
  const std::optional<CLocation> before = FindDistinctPointOnSegment(segment, station, -kProbe, crossing.location);
  const std::optional<CLocation> after = FindDistinctPointOnSegment(segment, station, kProbe, crossing.location);
  if (before && after) return before->InverseTo(*after).direction;
  if (before) return before->InverseTo(crossing.location).direction;
  if (after) return crossing.location.InverseTo(*after).direction;
  if (crossing.normal.x != 0 || crossing.normal.y != 0) return crossing.normal.TravelDirection();
  return std::nullopt;
}

}  // namespace

SkewLineMemory& GetSkewLineMemory() {
  // Held by pointer, as its lines cannot be assigned afresh when the run's memories start again.
  struct Kept {
    std::unique_ptr<SkewLineMemory> memory = std::make_unique<SkewLineMemory>();
  };
  static framework::RunMemory<Kept> kept;
  return *kept->memory;
}

// Gives nothing when the station has no position, no normal or no direction. The angle is in
// radians: a base line running east (0) with a skew of pi/2 gives a forward direction of 3pi/2,
// south.
std::optional<SkewLine> ComputeSkewLine(const CPolyRecord& baseLine, double station, double skewAngle) {
  const std::optional<StationPoint> crossing = baseLine.LocationAtStation(station);
  if (!crossing || !crossing->location.HasPosition() || (crossing->normal.x == 0 && crossing->normal.y == 0)) {
    return std::nullopt;
  }
  const std::optional<int> index = baseLine.GetSegmentIndexAtStation(station);
  const CSegment* segment = index ? baseLine.GetHorizontalSegment(*index) : nullptr;
  const std::optional<double> direction = segment ? DirectionOnSegment(*segment, station, *crossing)
                                                  : DirectionNearStation(baseLine, station, crossing->location);
  if (!direction) return std::nullopt;

  SkewLine skew;
  skew.crossing = crossing->location;
  // A line of free segments has no profile, but its segments may carry elevations of their own.
  if (const std::optional<StationPoint> own = segment ? segment->LocationAtStation(station) : std::nullopt;
      !skew.crossing.HasElevation() && own) {
    skew.crossing.z = own->location.z;
  }
  skew.baseDirection = *direction;
  // The full distance between the segment's ends is used as the half-length, so a segment of 50
  // gives a skew line of 100.
  skew.halfLength =
      segment ? segment->GetStartLocation().HorizontalDistanceTo(segment->GetEndLocation()) : kDefaultHalfLength;
  // The skew angle turns clockwise, so it lessens the counter-clockwise direction.
  const double forward = mod2PI(*direction - skewAngle);
  // `second` lies in the skew direction and `first` opposite, so stations grow along the skew
  // direction.
  skew.second = skew.crossing.PointAtDirectionDistance(forward, skew.halfLength);
  skew.first = skew.crossing.PointAtDirectionDistance(mod2PI(forward + kPi), skew.halfLength);
  return skew;
}

// Reuses the record: an existing first segment is replaced, not added to, so repeated calls do not
// pile up lines.
void StoreSkewLine(const SkewLine& skew, CPolyRecord& record) {
  auto line = std::make_unique<CLineSegment>(skew.first, skew.second);
  if (record.HasNoHorizontalSegments()) {
    record.AppendSegment(std::move(line));
  } else {
    record.ReplaceSegment(0, std::move(line));
  }
  record.SetStartLocation(skew.first);
  // With a half-length of 50 the line starts at -50, which puts the crossing at 0 and the far end
  // at 50.
  record.SetStartStation(-skew.halfLength);
}

}  // namespace corvane
