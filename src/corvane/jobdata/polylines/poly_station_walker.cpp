/*
 * Merges the ends of a polyline's horizontal and vertical segments into one sequence, one break
 * for each call of Next. The first call gives the end where the walk starts; later calls compare
 * the next vertical break with the exit of the current horizontal segment and take the nearer. Two
 * indexes and the station of the last break carry the walk from call to call, and the sign of the
 * step lets the same code run both ways.
 */
#include "corvane/jobdata/polylines/poly_station_walker.h"

#include <algorithm>

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

CPolyStationWalker::CPolyStationWalker(const CPolyRecord& polyline, bool backwards)
    : m_polyline(&polyline), m_step(backwards ? -1 : 1) {
  if (!backwards) return;
  // The max keeps the index at 0 when the list is empty.
  m_horizontalIndex = std::max(polyline.GetHorizontalSegmentCount() - 1, 0);
  m_verticalIndex = std::max(polyline.GetVerticalSegmentCount() - 1, 0);
}

CPolyStationWalker::SegmentEnd CPolyStationWalker::EntryOf(const CSegment& segment) const {
  if (m_step > 0) return {segment.GetStartLocation(), segment.GetStartStation()};
  return {segment.GetEndLocation(), segment.GetEndStation()};
}

CPolyStationWalker::SegmentEnd CPolyStationWalker::ExitOf(const CSegment& segment) const {
  if (m_step < 0) return {segment.GetStartLocation(), segment.GetStartStation()};
  return {segment.GetEndLocation(), segment.GetEndStation()};
}

bool CPolyStationWalker::ComesBefore(double station, double other) const {
  return (other - station) * m_step >= kLengthTolerance;
}

double CPolyStationWalker::ElevationAt(double station) const {
  const CSegment* vertical = m_polyline->GetVerticalSegment(m_verticalIndex);
  if (!vertical) return kUnset;
  // Ends are matched first, so a station a hair outside the segment still gets an elevation.
  for (const SegmentEnd& end : {ExitOf(*vertical), EntryOf(*vertical)}) {
    if (IsNear(station, end.station)) return end.location.z;
  }
  return vertical->ElevationAtStation(station).value_or(ProfilePoint{}).elevation;
}

CPolyStationWalker::SegmentEnd CPolyStationWalker::First(const CSegment& horizontal) {
  const auto [location, station] = EntryOf(horizontal);
  // A profile may run on past the end of the plan.
  while (m_step < 0 && m_verticalIndex > 0 &&
         !ComesBefore(station, m_polyline->GetVerticalSegment(m_verticalIndex)->GetStartStation())) {
    --m_verticalIndex;
  }
  return {location.WithElevation(ElevationAt(station)), station};
}

CPolyStationWalker::SegmentEnd CPolyStationWalker::Advance(const CSegment& horizontal) {
  SegmentEnd next = ExitOf(horizontal);
  const CSegment* vertical = m_polyline->GetVerticalSegment(m_verticalIndex);
  // Walking backwards, the first vertical break is where a short profile ends.
  const bool isInsideVertical = vertical && !ComesBefore(m_station, EntryOf(*vertical).station);
  // The 0.0 is never used, since both tests below need a vertical segment.
  const double verticalBreak = !vertical ? 0.0 : (isInsideVertical ? ExitOf(*vertical) : EntryOf(*vertical)).station;

  if (vertical && ComesBefore(verticalBreak, next.station)) {
    const auto onPlan = horizontal.LocationAtStation(verticalBreak);
    next = {onPlan ? onPlan->location : EntryOf(horizontal).location, verticalBreak};
  } else {
    m_horizontalIndex += m_step;
  }
  // This reads the current vertical segment, so it must precede the move of the vertical index.
  next.location.z = ElevationAt(next.station);
  // When both breaks coincide, both indexes move and one break is given. Horizontal segments 0 to
  // 50 and 50 to 100 with vertical ones 0 to 30 and 30 to 100 give 0, 30, 50 and 100.
  if (isInsideVertical && !ComesBefore(next.station, verticalBreak)) m_verticalIndex += m_step;
  return next;
}

std::optional<BreakPoint> CPolyStationWalker::Next() {
  const CSegment* current = m_polyline->GetHorizontalSegment(m_horizontalIndex);
  if (!current || (m_breaksGiven > 0 && m_polyline->IsSinglePoint())) Finish();
  if (m_isFinished) return std::nullopt;

  const auto [location, station] = m_breaksGiven++ == 0 ? First(*current) : Advance(*current);
  m_station = station;
  const CSegment* vertical = m_polyline->GetVerticalSegment(m_verticalIndex);
  // A profile that begins further on is not reported yet.
  const bool isOnVertical = vertical && !ComesBefore(station, EntryOf(*vertical).station);
  return BreakPoint{location, station, m_polyline->GetHorizontalSegment(m_horizontalIndex),
                    isOnVertical ? vertical : nullptr};
}

}  // namespace corvane
