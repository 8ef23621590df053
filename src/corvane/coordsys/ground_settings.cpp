/*
 * Loads the ground definition that the ground screens edit, and converts its origin between
 * points, the local datum and the plain grid. LoadGroundDefinition prefers the ground in use in
 * the engine and falls back on the remembered settings. GroundTransformers needs a successful
 * SetUp first: it fills two transformers from a copy of the zone, one with the ground and one
 * without, and a conversion runs on one of them. A failed conversion leaves a pointer to its
 * transformer, from which the error text is read later.
 */
#include "corvane/coordsys/ground_settings.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "framework/files/path_names.h"

namespace corvane {
namespace {

/// The names of the copy on the plain grid, which lives only as long as the screens that convert through it.
constexpr auto kGridRecordName = "LoadGroundRecord";
constexpr auto kGridGroupName = "LoadGroundGroup";

}  // namespace

GroundDefinition LoadGroundDefinition(CHvnProjection& engine) {
  GroundDefinition ground;
  // Ground parameters that exist but are not in use are passed over, and the remembered ones apply
  // with enabled left false.
  if (const auto parameters = engine.GetGroundParameters(); parameters && engine.UsesGroundCoordinates()) {
    const geodesy::GroundSetup& setup = parameters->setup;
    ground.enabled = true;
    ground.computedScale = setup.scaleIsComputed;
    ground.originSet = setup.projectPoint.has_value();
    // Without a project point the origin keeps its unset defaults, height included.
    if (setup.projectPoint) {
      ground.latitude = setup.projectPoint->latitude;
      ground.longitude = setup.projectPoint->longitude;
      ground.height = setup.projectHeight;
    }
    ground.falseNorth = setup.offset.northing;
    ground.falseEast = setup.offset.easting;
    ground.scale = setup.scale;
    return ground;
  }
  const RememberedGround remembered = CHvnProjection::LoadGroundSettings();
  ground.computedScale = remembered.computedScale;
  ground.latitude = remembered.latitude;
  ground.longitude = remembered.longitude;
  ground.height = IsSet(remembered.height) ? remembered.height : 0;
  ground.originSet = IsSet(remembered.latitude) && IsSet(remembered.longitude);
  if (IsSet(remembered.scale)) {
    ground.scale = remembered.scale;
    ground.falseNorth = IsSet(remembered.falseNorth) ? remembered.falseNorth : 0;
    ground.falseEast = IsSet(remembered.falseEast) ? remembered.falseEast : 0;
  }
  return ground;
}

bool GroundTransformers::SetUp(const CHvnProjection& engine) {
  const CMorwickProjectionRecord record = engine.GetProjectionRecord(false);
  if (!record.HasRecord()) return false;
  CMorwickProjectionRecord copy = record.GetZoneRecord();
  if (!copy.HasRecord()) return false;
  if (Failed(m_job.Initialize(copy))) return false;
  // m_job has to take the copy before this, while the ground is still in it; the same copy is then
  // stripped for m_grid.
  if (Failed(copy.ClearGroundSetup()) || Failed(copy.SetZoneGroupName(kGridRecordName, kGridGroupName))) return false;
  return Succeeded(m_grid.Initialize(copy));
}

GroundTransformers::PointOrigin GroundTransformers::Fail(const CProjectionTransformer& transformer) {
  m_failed = &transformer;
  return PointOrigin::Failed;
}

GroundTransformers::PointOrigin GroundTransformers::TakeOriginAt(const CPointRecord* point, GroundDefinition& ground) {
  m_failed = nullptr;
  std::optional<Coordinates> local;
  if (point && point->HasGeodeticPosition()) {
    const CLocation wgs84 = point->GetGeodeticPosition();
    local = m_grid.Convert(components::CoordinateKind::Wgs84, {wgs84.x, wgs84.y, wgs84.z},
                           components::CoordinateKind::LocalGeodetic);
    if (!local) return Fail(m_grid);
  } else if (point && point->Has3DPosition()) {
    const CLocation grid = point->GetGridLocation();
    // The transformer takes the northing first, which a CLocation holds in y.
    local = m_job.Convert(components::CoordinateKind::Grid, {grid.y, grid.x, grid.z},
                          components::CoordinateKind::LocalGeodetic);
    if (!local) return Fail(m_job);
  } else {
    return PointOrigin::NoPosition;
  }
  // Reached only after a conversion that succeeded, so a failure or a point without a position
  // leaves the definition unchanged.
  ground.latitude = local->first;
  ground.longitude = local->second;
  ground.height = local->third;
  ground.originSet = true;
  return PointOrigin::Taken;
}

std::optional<Coordinates> GroundTransformers::OriginOnGrid(const GroundDefinition& ground) {
  m_failed = nullptr;
  // Latitude and longitude go in unchecked, so the origin has to be set by then.
  const auto grid = m_grid.Convert(components::CoordinateKind::LocalGeodetic,
                                   {ground.latitude, ground.longitude, IsSet(ground.height) ? ground.height : 0},
                                   components::CoordinateKind::Grid);
  if (!grid) m_failed = &m_grid;
  return grid;
}

QString GetGroundJobName(const CJobFileDoc& job) {
  // Cut at the first dot: "North.2.job" gives "North".
  return GetFileNameFromPath(job.GetJobFilePath()).section('.', 0, 0);
}

}  // namespace corvane
