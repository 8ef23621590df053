/*
 * Turns the bounds of a scan into a grid of angles or of distances on a plane. The bounds are
 * either named points, which are looked up and converted to the observation the station would make
 * of them, or angles keyed for a corner. The observations are written back into the caller's area
 * before the grid is computed from them. The first fault ends the work, and its result tells which
 * bound or interval caused it.
 */
#include "corvane/robotic/scan/scan_area.h"

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/directions.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"

namespace corvane {
namespace {

// This limit is in the display's angle unit and is converted before use, whereas the distance
// limit below is in metres and is compared with converted intervals.
constexpr double kSmallestAngleInterval = 0.0001;
constexpr double kSmallestDistanceInterval = 0.01;

// These are the two results for one particular bound, so that a single search can serve each
// corner and each plane point and still name the one at fault.
struct PointFaults {
  ScanGridResult missing;
  ScanGridResult isStation;
};

/// The point, when it can bound the scan: it exists, is complete in three dimensions and is not the station.
std::variant<const CPointRecord*, ScanGridResult> FindBoundingPoint(const QString& name, const ScanStation& station,
                                                                    const CPointDatabase& points, PointFaults faults) {
  const CPointRecord* point = points.FindPointByName(name);
  if (!point || !point->Has3DPosition()) return faults.missing;
  // The station is recognised by its name without regard to case; a sight from a point to itself
  // has no direction.
  if (name.compare(station.name, Qt::CaseInsensitive) == 0) return faults.isStation;
  return point;
}

/// The observation that the instrument would make of the point: where to aim, and how far away it lies.
void ObservePoint(const CPointRecord& point, const StakeStation& station, CShotData& observation) {
  const CLocation location = point.GetGridLocation();
  const std::optional<StakeSight> sight = ComputeStakeSight(station, location);
  // Clearing comes first, so a point that cannot be sighted, or lies within the length tolerance
  // of the station, keeps no values of an earlier one. The callers then report a missing
  // direction.
  observation.Invalidate();
  if (!sight || !IsSet(sight->distance) || sight->distance < kLengthTolerance) return;
  observation.m_horizontalAngle = sight->circle;
  observation.m_zenithAngle = sight->zenith;
  observation.m_reducedHorizontalAngle = sight->circle;
  observation.m_horizontalDistance = sight->distance;
  observation.m_verticalDistance = station.occupied.HeightDifferenceTo(location);
}

/// A keyed corner keeps the distances of its measurement only while its angles are still the measured ones.
void TakeKeyedAngles(ScanCorner& corner) {
  CShotData& shot = corner.observation;
  if (AnglesAreEqual(shot.m_horizontalAngle, corner.horizontal) && AnglesAreEqual(shot.m_zenithAngle, corner.zenith)) {
    return;
  }
  shot.m_horizontalAngle = corner.horizontal;
  shot.m_zenithAngle = corner.zenith;
  // Without the horizontal distance LocationFromCornerShot answers null, so a corner keyed to a
  // new direction does not keep the place of the old measurement.
  shot.m_reducedSlopeDistance = kUnset;
  shot.m_horizontalDistance = kUnset;
  shot.m_verticalDistance = kUnset;
  shot.m_slopeDistance = kUnset;
}

std::optional<ScanGridResult> ResolveCorner(ScanCorner& corner, const ScanStation& station,
                                            const CPointDatabase& points, PointFaults faults) {
  // An angle corner never fails here, even without usable angles; ResolveAngleCorners checks the
  // direction afterwards.
  if (corner.mode == CornerMode::Angles) {
    TakeKeyedAngles(corner);
    corner.location = LocationFromCornerShot(corner.observation, station.station);
    return std::nullopt;
  }
  const auto found = FindBoundingPoint(corner.pointName, station, points, faults);
  // The fault must be ruled out first, because std::get throws when the variant holds the other
  // type.
  if (const auto* fault = std::get_if<ScanGridResult>(&found)) return *fault;
  const CPointRecord& point = *std::get<const CPointRecord*>(found);
  ObservePoint(point, station.station, corner.observation);
  // The point itself: its height difference runs from mark to mark, not from the instrument to a target.
  corner.location = point.GetGridLocation();
  return std::nullopt;
}

bool HasDirection(const CShotData& shot) {
  return IsSet(shot.m_horizontalAngle) && IsSet(shot.m_zenithAngle);
}

bool HasDistances(const CShotData& shot) {
  return IsSet(shot.m_horizontalDistance) && IsSet(shot.m_verticalDistance);
}

}  // namespace

std::optional<ScanStation> GetScanStation(const CCorvaneDoc& job) {
  const std::optional<StakeStation> station = GetStakeStation(job.GetCurrentSetup());
  if (!station) return std::nullopt;
  const CPointRecord* occupied = job.GetCurrentSetup().GetOccupiedPoint();
  // The name is kept beside the geometry only so that FindBoundingPoint can refuse the station as
  // a bound.
  return ScanStation{*station, occupied ? occupied->GetName() : QString()};
}

CLocation LocationFromCornerShot(const CShotData& shot, const StakeStation& station) {
  if (!IsSet(shot.m_reducedHorizontalAngle) || !IsSet(shot.m_horizontalDistance)) return CLocation::InitNull();
  // Circle readings grow clockwise while the direction grows the other way, so the reading is
  // subtracted. With a backsight azimuth of 90 degrees, a backsight circle of 0 and a reading of
  // 30, the direction is 60 degrees.
  const double direction = mod2PI(station.backsightAzimuth + station.backsightCircle - shot.m_reducedHorizontalAngle);
  const CLocation plan = station.occupied.PointAtDirectionDistance(direction, shot.m_horizontalDistance, false);
  if (station.horizontalOnly || !station.occupied.HasElevation() || !IsSet(shot.m_verticalDistance)) return plan;
  // The vertical distance runs from the instrument to the target. A mark at 100 with an instrument
  // height of 1.5, a vertical distance of 2 and a target height of 1.8 gives 101.7.
  return plan.WithElevation(station.occupied.z + station.instrumentHeight + shot.m_verticalDistance -
                            station.targetHeight);
}

ScanGridResult ResolveAngleCorners(AngleScanArea& area, const std::optional<ScanStation>& station,
                                   const CPointDatabase& points) {
  if (!station) return ScanGridResult::NoStation;
  auto& [first, second] = area.corners;
  if (const auto fault = ResolveCorner(
          first, *station, points, {ScanGridResult::FirstCornerPointMissing, ScanGridResult::FirstCornerIsStation})) {
    return *fault;
  }
  // The first corner is finished before the second is looked up, so its faults are reported first.
  if (!HasDirection(first.observation)) return ScanGridResult::FirstCornerWithoutDirection;
  if (const auto fault =
          ResolveCorner(second, *station, points,
                        {ScanGridResult::SecondCornerPointMissing, ScanGridResult::SecondCornerIsStation})) {
    return *fault;
  }
  // The flag is only ever lowered here, so the caller has to set it beforehand. It can be lowered
  // even when the second corner then fails.
  if (!HasDistances(first.observation) || !HasDistances(second.observation)) area.cornerDistancesKnown = false;
  if (!HasDirection(second.observation)) return ScanGridResult::SecondCornerWithoutDirection;
  return ScanGridResult::Ok;
}

ScanGridResult PrepareAngleGrid(AngleScanArea& area, const std::optional<ScanStation>& station,
                                const CPointDatabase& points, AngleGrid& grid) {
  // The grid is emptied first, so a fault does not leave the caller with an earlier grid.
  grid = {};
  if (const ScanGridResult resolved = ResolveAngleCorners(area, station, points); resolved != ScanGridResult::Ok) {
    return resolved;
  }
  const double horizontal = DisplayAngleToRadians(area.horizontalInterval);
  const double vertical = DisplayAngleToRadians(area.verticalInterval);
  const double smallest = DisplayAngleToRadians(kSmallestAngleInterval);
  // The intervals are checked after the corners, so a bad corner is reported before a bad
  // interval.
  if (horizontal < smallest) return ScanGridResult::HorizontalIntervalTooSmall;
  if (vertical < smallest) return ScanGridResult::VerticalIntervalTooSmall;
  const CShotData& first = area.corners[0].observation;
  const CShotData& second = area.corners[1].observation;
  return ComputeAngleGrid(first.m_horizontalAngle, first.m_zenithAngle, second.m_horizontalAngle, second.m_zenithAngle,
                          horizontal, vertical, grid);
}

ScanGridResult PrepareDistanceGrid(PlaneScanArea& area, const std::optional<ScanStation>& station,
                                   const CPointDatabase& points, DistanceGrid& grid) {
  grid = {};
  if (!station) return ScanGridResult::NoStation;
  // The order must match that of the area's point names, since one index serves both.
  const std::array<PointFaults, 3> faults{{
      {ScanGridResult::FirstPointMissing, ScanGridResult::FirstPointIsStation},
      {ScanGridResult::SecondPointMissing, ScanGridResult::SecondPointIsStation},
      {ScanGridResult::ThirdPointMissing, ScanGridResult::ThirdPointIsStation},
  }};
  std::array<CLocation, 3> locations;
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const auto found = FindBoundingPoint(area.pointNames[i], *station, points, faults[i]);
    if (const auto* fault = std::get_if<ScanGridResult>(&found)) return *fault;
    const CPointRecord& point = *std::get<const CPointRecord*>(found);
    ObservePoint(point, station->station, area.observations[i]);
    locations[i] = point.GetGridLocation();
  }
  // This waits until the three points are found, so a missing third point is reported before a
  // first point without a direction.
  for (const CShotData& observation : area.observations) {
    if (!HasDirection(observation)) return ScanGridResult::PointWithoutDirection;
  }
  const double horizontal = DisplayDistanceToMeters(area.horizontalInterval);
  const double vertical = DisplayDistanceToMeters(area.verticalInterval);
  // The limit applies after conversion to metres: 0.03 feet is about 0.0091 m and is refused.
  if (horizontal < kSmallestDistanceInterval) return ScanGridResult::HorizontalDistanceTooSmall;
  if (vertical < kSmallestDistanceInterval) return ScanGridResult::VerticalDistanceTooSmall;
  if (station->station.horizontalOnly) {
    // The points had to have elevations to be accepted, but a setup that works in plan only
    // computes its grid without them.
    for (CLocation& location : locations) location.z = kUnset;
  }
  return ComputeDistanceGrid(locations[0], locations[1], locations[2], horizontal, vertical, grid);
}

}  // namespace corvane
