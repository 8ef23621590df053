// Stations, and what lies at a station.

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/polylines/poly_station_walker.h"

namespace corvane {
namespace {

/// Moves an offset point at the joint of two segments to the corner of their offset lines.
void Mitre(OffsetPoint& point, const StationPoint& onNext, double offset) {
  // The caller finds both points at the same station, so this is where the next segment's own
  // offset line passes the joint.
  const CLocation besideNext = onNext.AtOffset(offset);
  const double before = point.normal.TravelDirection();
  const double after = onNext.normal.TravelDirection();
  // Where the two offset points already coincide, as at a tangent joint, there is no corner to
  // look for.
  if (!besideNext.HorizontalEquals(point.offsetLocation)) {
    // If the offset lines have no intersection, the point beside the first segment stays. Example:
    // a line turning from north to east at (0, 0), offset by 1 to its right, has the offset points
    // (1, 0) and (0, -1); the offset lines meet at (1, -1).
    point.offsetLocation =
        IntersectDirections(point.offsetLocation, besideNext, before, after).value_or(point.offsetLocation);
  }
  if (SmallerAngleBetween(before, after) >= kOneArcSecond)
    point.normal = Normal::OfTravel(BisectorDirection(before, after));
}

}  // namespace

double CPolyRecord::GetStartStation() const {
  return m_data->m_startStation;
}

void CPolyRecord::SetStartStation(double station) {
  // The exchange stores the new value and yields the old one, so setting the same station again
  // neither recomputes nor marks a change.
  if (std::exchange(m_data->m_startStation, station) == station) return;
  RecomputeStations();
  MarkChanged();
}

double CPolyRecord::GetEndStation() const {
  return HasNoHorizontalSegments() ? GetStartStation() : GetLastSegment()->GetEndStation();
}

double CPolyRecord::GetLength() const {
  double length = 0.0;
  // GetNextSegment moves the position on itself, so the loop has no step of its own.
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) length += segment->GetLength();
  return length;
}

double CPolyRecord::GetProfileLength() const {
  double length = 0.0;
  for (const auto& segment : VerticalSegments()) length += segment->GetLength();
  return length;
}

void CPolyRecord::RecomputeStations() {
  m_data->RecomputeStations();
}

void CPolyRecord::SetDeferRecompute(bool defer) {
  // The flag is stored first, so that the recompute runs under the new setting.
  m_data->m_deferRecompute = defer;
  RecomputeStations();
}

std::optional<StationPoint> CPolyRecord::LocationAtStation(double station) const {
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) {
    auto point = segment->LocationAtStation(station);
    if (!point) continue;
    // The first segment that knows the station decides the plan position; the profile then
    // overrides its elevation. Off the profile, a polyline record keeps the elevation of its
    // segment.
    if (const auto profile = ElevationAtStation(station)) {
      point->location.z = profile->elevation;
    } else if (!IsPolylineRecord()) {
      point->location.z = kUnset;
    }
    return point;
  }
  return std::nullopt;
}

double CPolyRecord::DesignElevation(double station, double segmentElevation) const {
  // Once there is a profile, a station that it does not cover gets the elevation of a default
  // ProfilePoint, never the segment's.
  if (HasVerticalSegments()) return ElevationAtStation(station).value_or(ProfilePoint{}).elevation;
  if (IsPolylineRecord()) return segmentElevation;
  // Without a profile, only the start point supplies an elevation here.
  return IsNear(station, GetStartStation()) ? GetStartPointLocation().z : kUnset;
}

std::optional<StationPoint> CPolyRecord::LocationAndElevationAtStation(double station) const {
  auto point = LocationAtStation(station);
  if (point) point->location.z = DesignElevation(station, point->location.z);
  return point;
}

std::optional<ProfilePoint> CPolyRecord::ElevationAtStation(double station) const {
  for (const auto& segment : VerticalSegments()) {
    if (const auto point = segment->ElevationAtStation(station)) return point;
  }
  return std::nullopt;
}

std::optional<int> CPolyRecord::GetSegmentIndexAtStation(double station, Chain chain) const {
  for (int index = 0; const CSegment* segment = m_data->At(chain, index); ++index) {
    // The range is half-open, so a joint belongs to the segment that starts there. With segments 0
    // to 50 and 50 to 80, station 50 gives index 1 and station 80 gives nothing.
    if (segment->GetStartStation() <= station && station < segment->GetEndStation()) return index;
  }
  return std::nullopt;
}

CSegment* CPolyRecord::GetSegmentAtStation(double station) const {
  const auto index = GetSegmentIndexAtStation(station, Chain::Horizontal);
  return index ? GetHorizontalSegment(*index) : nullptr;
}

CSegment* CPolyRecord::GetVerticalSegmentAtStation(double station) const {
  const auto index = GetSegmentIndexAtStation(station, Chain::Vertical);
  return index ? GetVerticalSegment(*index) : nullptr;
}

std::optional<OffsetPoint> CPolyRecord::LocationAtStationOffset(double station, double offset, double height,
                                                                bool mitre) const {
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) {
    const auto onLine = segment->LocationAtStation(station);
    if (!onLine) continue;
    OffsetPoint point{onLine->location, onLine->AtOffset(offset), onLine->normal};
    // The position already points past the current segment, so this fetches its successor. That
    // one answers for the same station only at a joint, and elsewhere no mitre is made.
    const CSegment* next = mitre && !IsNear(offset, 0.0) ? GetNextSegment(position) : nullptr;
    if (const auto onNext = next ? next->LocationAtStation(station) : std::nullopt) Mitre(point, *onNext, offset);

    // Elevations come last, because the mitre may have replaced the whole offset location.
    point.location.z = DesignElevation(station, point.location.z);
    point.offsetLocation.z = point.location.HasElevation() && IsSet(height) ? point.location.z + height : kUnset;
    point.isOffProfile = HasVerticalSegments() && !IsStationInProfile(station);
    return point;
  }
  return std::nullopt;
}

std::optional<StationOffset> CPolyRecord::StationOffsetFromSkewLine(double station, double skewDirection, bool left,
                                                                    const CLocation& point) const {
  const auto origin = LocationAtStation(station);
  if (!origin) return std::nullopt;
  const StationPoint skewLine{origin->location, Normal::OfTravel(skewDirection)};
  const double side = left ? -1.0 : 1.0;
  // The side flips both signs. For station 100 and a point with OffsetOf 2 and DistanceAhead 5,
  // the left gives station 102 and offset -5, the right station 98 and offset 5.
  return StationOffset{station - side * skewLine.OffsetOf(point), side * skewLine.DistanceAhead(point)};
}

StationStep CPolyRecord::StepStation(double from, double to, bool stopAtBreaks) const {
  if (HasNoHorizontalSegments()) return {GetStartStation(), true};
  const bool backwards = to < from;
  // Positive when the second station lies further along in the direction of the step, so the tests
  // below serve both directions.
  const auto gap = [backwards](double earlier, double later) { return backwards ? earlier - later : later - earlier; };
  const double nearEnd = backwards ? GetEndStation() : GetStartStation();
  const double farEnd = backwards ? GetStartStation() : GetEndStation();
  // A target short of the line's near end is moved up to that end: on a line from 0 to 100, a step
  // from -20 to -5 gives 0, clamped.
  if (gap(to, nearEnd) > kLengthTolerance) return {nearEnd, true};

  const StationStep target = gap(farEnd, to) > 0 ? StationStep{farEnd, true} : StationStep{to, false};
  if (!stopAtBreaks) return target;
  CPolyStationWalker walker(*this, backwards);
  while (const auto next = walker.Next()) {
    if (gap(next->station, target.station) <= kLengthTolerance) break;
    // Breaks at or behind the starting station are passed over, or a step begun on a break would
    // never leave it. From 10 to 60 with breaks at 0, 40 and 100, the result is 40, clamped.
    if (gap(from, next->station) > kLengthTolerance) return {next->station, true};
  }
  return target;
}

std::optional<CLocation> CPolyRecord::StepWithinSegments(double& station, const CSegment* horizontal,
                                                         const CSegment* vertical, double step, bool acceptBoundary,
                                                         bool allowProfileOnly) {
  if (!horizontal && !(vertical && allowProfileOnly)) return std::nullopt;
  const double target = station + step;
  std::optional<double> boundary;
  for (const CSegment* segment : {vertical, horizontal}) {
    if (!segment) continue;
    const auto [start, end] = segment->GetStations();
    // A target outside either segment, or still at the end where the step would enter it, is
    // refused with the station unchanged.
    if (!segment->ContainsStation(target) || IsNear(target, step > 0 ? start : end)) return std::nullopt;
    // The horizontal segment comes last in the list, so its end wins when both segments end at the
    // target.
    if (const double exit = step > 0 ? end : start; IsNear(target, exit)) boundary = exit;
  }
  // The station is moved before the boundary is judged, so a caller that does not accept
  // boundaries still receives the boundary's station with the empty result. From 45 on a segment
  // ending at 50, a step of 5 gives 50.
  station = boundary.value_or(target);
  if (boundary && !acceptBoundary) return std::nullopt;

  // The two boundaries may be a hair apart, so each segment is asked within its own range.
  const auto within = [station](const CSegment& segment) {
    return std::clamp(station, segment.GetStartStation(), segment.GetStartStation() + segment.GetLength());
  };
  const auto onPlan = horizontal ? horizontal->LocationAtStation(within(*horizontal)) : std::nullopt;
  const auto onProfile = vertical ? vertical->ElevationAtStation(within(*vertical)) : std::nullopt;
  return (onPlan ? onPlan->location : CLocation::InitNull()).WithElevation(onProfile ? onProfile->elevation : kUnset);
}

}  // namespace corvane
