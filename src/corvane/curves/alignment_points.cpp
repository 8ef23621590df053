/*
 * Plans places along an alignment, shifts them as a group and stores them as job points. The steps
 * share nothing but the list of places, whose order decides the order of storing and naming.
 * Planning walks the alignment from break to break and fills each stretch with interval stations;
 * storing reuses one builder, which carries the name on from point to point.
 */
#include "corvane/curves/alignment_points.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_station_walker.h"

namespace corvane {
namespace {

constexpr double kShortestInterval = 0.001;  // metres
constexpr double kSamePlace = 0.001;         // metres

[[nodiscard]] bool IsSamePlace(const CLocation& a, const CLocation& b) {
  // Only the plan distance counts, so two places at different heights can be the same; a place
  // without a position matches nothing.
  return a.HasPosition() && b.HasPosition() && std::hypot(a.x - b.x, a.y - b.y) < kSamePlace;
}

}  // namespace

std::vector<CLocation> PlanAlignmentPoints(const CPolyRecord& alignment, const AlignmentPointChoice& choice) {
  const bool byInterval = choice.useInterval;
  // The size is tested, not the sign, because a negative interval is a valid backward walk. This
  // keeps a zero step out of the inner loop.
  if (byInterval && std::abs(choice.interval) < kShortestInterval) return {};
  const double step = byInterval ? choice.interval : 0.0;
  const bool backwards = step < 0;
  // Without break points, an interval station on the end of a segment is made there; with them, the break is.
  const bool stationsAtEnds = !choice.breakPoints;

  std::vector<CLocation> places;
  // The station outlives each segment so that the spacing carries over joins: from 0 by 30 with a
  // join at 50, the stations are 30, 60 and 90, not 30, 50 and 80.
  double station = backwards ? alignment.GetEndStation() : alignment.GetStartStation();
  CPolyStationWalker walker(alignment, backwards);
  while (const auto here = walker.Next()) {
    // The closing break has no segment after it, so it can get a point but no stations.
    const bool isLast = !here->horizontal;
    if (choice.breakPoints || walker.IsAtFirst()) {
      // An interval station may fall within a millimetre of the closing break, which would
      // otherwise get a second point there.
      const bool repeatsLast = isLast && byInterval && !places.empty() && IsSamePlace(places.back(), here->location);
      if (!repeatsLast) places.push_back(here->location);
    }
    if (!byInterval || isLast) continue;
    while (const auto next =
               CPolyRecord::StepWithinSegments(station, here->horizontal, here->vertical, step, stationsAtEnds)) {
      places.push_back(*next);
    }
  }
  return places;
}

void MoveAlignmentPoints(std::vector<CLocation>& places, const CLocation& from, const CLocation& to) {
  if (!from.HasPosition() || !to.HasPosition()) return;
  const double east = to.x - from.x;
  const double north = to.y - from.y;
  const double up = from.HasElevation() && to.HasElevation() ? to.z - from.z : 0.0;
  for (CLocation& place : places) {
    if (!place.HasPosition()) continue;
    place.x += east;
    place.y += north;
    if (place.HasElevation()) place.z += up;
  }
}

AlignmentPointsStored StoreAlignmentPoints(CCorvaneDoc& job, const std::vector<CLocation>& places,
                                           CNewCogoPoint& builder) {
  CSurveyFileDelayWriteHelper writes(job);
  AlignmentPointsStored result;
  for (const CLocation& place : places) {
    builder.m_name = job.GetNextPointName(builder.m_name);
    builder.m_location = place;
    CPointRecord* point = JobPointStore(job).StorePoint(builder);
    if (!point) {
      result.failedName = builder.m_name;
      // The points stored before the failure stay in the result.
      break;
    }
    result.points.push_back(point);
    KdlFeatureCodeInfoList blank;
    CopyKdlAttributeNames(blank, builder.m_attributes);
    builder.m_attributes = std::move(blank);
    // The name just used is now taken, so the builder is left with a free one, also after the last
    // point.
    builder.m_name = job.GetNextPointName(builder.m_name);
  }
  // Points that never reached the disk are not stored either: the last one is named as failed.
  if (!writes.Finish() && result.failedName.isEmpty() && !result.points.empty()) {
    // Finish is the first operand of the test, so it runs after a failed store too, and the name
    // set in the loop is then kept.
    result.failedName = result.points.back()->GetName();
  }
  return result;
}

}  // namespace corvane
