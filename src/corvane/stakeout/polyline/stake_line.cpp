/*
 * Projects a rod onto the staked line and finds where a line of sight crosses it. The line is
 * either a polyline record or two borrowed points, and the queries branch on that kind. For a
 * polyline, ComputeStationOffset also stores the segment it hit and the direction there, which the
 * getters then report; for two points the direction is fixed when they are set. Switching to
 * another line clears the stored segment, so that no pointer from the earlier line is left.
 */
#include "corvane/stakeout/polyline/stake_line.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kShortestLine = 0.001;
/// A foot within this of the line's direction lies ahead of the first point.
constexpr double kAhead = kPi / 8;

}  // namespace

bool IsDirectionWithin(double a, double b, double tolerance) {
  double difference = mod2PI(a - b);
  // The difference is folded to the shorter way round: 6.2 against 0.1 differs by 6.1, which
  // becomes about 0.18.
  if (difference > kPi) difference = kTwoPi - difference;
  return difference <= tolerance;
}

void CStakeLine::SetPolyline(const CPolyRecord& polyline) {
  m_polyline.ShareData(polyline);
  m_lineKind = Kind::Polyline;
  m_currentSegment = nullptr;
}

void CStakeLine::SetTwoPoints(CPointRecord& first, CPointRecord& second) {
  m_firstPoint = &first;
  m_secondPoint = &second;
  // The direction is taken once, whereas the solution reads the points' locations anew each time,
  // so a point that moves calls for setting the pair again.
  m_alongDirection = first.GetGridLocation().InverseTo(second.GetGridLocation()).direction;
  m_lineKind = Kind::TwoPoints;
  m_currentSegment = nullptr;
}

void CStakeLine::SetStartStation(double station) {
  // Both are needed: two-point stations count from this member, polyline stations from the record.
  m_startStation = station;
  m_polyline.SetStartStation(station);
}

void CStakeLine::TakeCopyOf(const CPolyRecord& built) {
  // The record may still share a job polyline's data, so it gets new data before the copy;
  // otherwise the copy would go into the job's polyline.
  m_polyline.CreateNewData();
  m_polyline.CopySegmentsFrom(built, true);
  m_lineKind = Kind::Polyline;
  m_currentSegment = nullptr;
}

const CSegment* CStakeLine::GetCurrentSegment() const {
  return m_lineKind == Kind::Polyline ? m_currentSegment : nullptr;
}

bool CStakeLine::IsUsable() const {
  if (m_lineKind == Kind::TwoPoints) return m_firstPoint && m_secondPoint;
  return std::abs(m_polyline.GetLength()) >= kShortestLine;
}

bool CStakeLine::ComputeStationOffset(const CLocation& rod, double& station, CLocation& linePoint, bool& left) {
  // Cleared before the check, so that a failed call leaves no segment from an earlier rod.
  m_currentSegment = nullptr;
  if (!IsUsable()) return false;
  if (m_lineKind == Kind::TwoPoints) return SolveTwoPoints(rod, station, linePoint, left);
  SolvePolyline(rod, station, linePoint, left);
  return true;
}

bool CStakeLine::SolveTwoPoints(const CLocation& rod, double& station, CLocation& linePoint, bool& left) const {
  const CLocation first = m_firstPoint->GetGridLocation();
  const CLocation second = m_secondPoint->GetGridLocation();
  const double along = m_alongDirection;
  // The foot is where the line through the first point meets the perpendicular through the rod.
  // Its elevation stays unset unless both points have one.
  linePoint = IntersectDirections(first, rod, along, mod2PI(along + kHalfPi)).value_or(first).WithElevation(kUnset);

  const double toRod = rod.HorizontalDistanceTo(linePoint);
  // Directions grow counter-clockwise, so up to half a turn from the line's direction is left:
  // along east, a rod to the north gives a quarter turn. Within the tolerance the direction is not
  // consulted and left is reported.
  left = toRod <= GetSettings().m_stake.GetLineTolerance() || mod2PI(linePoint.InverseTo(rod).direction - along) <= kPi;

  const Inverse fromFirst = first.InverseTo(linePoint);
  station = fromFirst.distance;
  // The distance has no sign, so the direction restores it: a foot 5 behind the first point, with
  // a start station of 100, gets station 95.
  if (fromFirst.distance > 0 && !IsDirectionWithin(fromFirst.direction, along, kAhead)) station = -station;
  station += m_startStation;

  // A straight grade through the two points, carried on beyond them.
  const double length = first.HorizontalDistanceTo(second);
  if (length != 0 && first.HasElevation() && second.HasElevation()) {
    const double fraction = (station - m_startStation) / length;
    linePoint.z = first.z + fraction * (second.z - first.z);
  }
  return true;
}

void CStakeLine::SolvePolyline(const CLocation& rod, double& station, CLocation& linePoint, bool& left) {
  // Reset first, so that a place without a known direction does not keep the previous rod's.
  m_alongDirection = kUnset;
  double offset = 0;
  if (const std::optional<Projection> nearest = m_polyline.FindNearestPlace(rod)) {
    station = nearest->station;
    offset = nearest->offset;
    linePoint = nearest->foot;
    m_currentSegment = nearest->segment;
  } else {
    // The station keeps the caller's value here, so the line point must be tested before the
    // station is used.
    linePoint = CLocation::InitNull();
  }
  if (linePoint.HasPosition()) {
    // The profile's elevation replaces the foot's own, which remains when the profile has none at
    // this station.
    if (const std::optional<ProfilePoint> profile = m_polyline.ElevationAtStation(station)) {
      linePoint.z = profile->elevation;
    }
  }
  if (m_currentSegment) {
    if (const std::optional<StationPoint> at = m_currentSegment->LocationAtStation(station)) {
      // Off every segment, the branches below use the direction of the nearer end instead.
      m_alongDirection = mod2PI(at->normal.TravelDirection());
    }
  } else if (const CSegment* first = m_polyline.GetFirstSegment()) {
    if (station <= m_polyline.GetStartStation()) {
      m_alongDirection = first->GetStartDirection();
    } else if (station >= m_polyline.GetEndStation()) {
      m_alongDirection = m_polyline.GetEndDirection();
    }
  }
  left = offset < 0;
}

bool CStakeLine::IntersectSightLine(const CLocation& instrument, const CLocation& rod, CLocation& crossing) const {
  if (!IsUsable()) return false;
  const Inverse sight = instrument.InverseTo(rod);
  if (std::abs(sight.distance) < kShortestLine) return false;
  if (m_lineKind == Kind::TwoPoints) {
    const std::optional<CLocation> found =
        IntersectDirections(instrument, m_firstPoint->GetGridLocation(), sight.direction, m_alongDirection);
    if (!found) return false;
    crossing = *found;
    return true;
  }
  std::vector<CLocation> crossings = m_polyline.IntersectWithLine(instrument, sight.direction);
  // The continuations are tried only when the line itself is not crossed, so a real crossing takes
  // precedence even if a continuation is nearer the rod.
  if (crossings.empty() && m_polyline.GetFirstSegment()) {
    // The straight continuations beyond both ends.
    const auto addCrossing = [&](const CLocation& origin, double direction) {
      if (auto found = IntersectDirections(instrument, origin, sight.direction, direction)) crossings.push_back(*found);
    };
    addCrossing(m_polyline.GetEndLocation(), m_polyline.GetEndDirection());
    const CSegment& first = *m_polyline.GetFirstSegment();
    addCrossing(first.GetStartLocation(), first.GetStartDirection() + kPi);
  }
  if (crossings.empty()) return false;
  // A curved line can be crossed more than once; of crossings 3 and 8 from the rod, the first is
  // taken, wherever the instrument stands.
  crossing =
      *std::ranges::min_element(crossings, {}, [&rod](const CLocation& at) { return rod.HorizontalDistanceTo(at); });
  return true;
}

}  // namespace corvane
