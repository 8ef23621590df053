#include "corvane/coordsys/ground_settings.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kGroundSetUp{1946};
constexpr TextId kGroundRemoved{2523};

/// A ground site made from a plain zone is named after the job and kept in this group.
constexpr auto kSiteGroupName = "Site";
constexpr int kRecordNameLength = 32;
/// The names of the copy on the plain grid, which lives only as long as the screens that convert through it.
constexpr auto kGridRecordName = "LoadGroundRecord";
constexpr auto kGridGroupName = "LoadGroundGroup";

bool HasAdjustment(const CMorwickProjectionRecord& record) {
  return record.HasHorizontalAdjustment() || record.HasVerticalAdjustment();
}

bool ShowEngineError(const CHvnProjection& engine) {
  MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  return false;
}

/// Stores the working copy as the job's system with the job's scale on the projection at the reference; a refusal
/// puts the scale back.
bool StoreWithProjectionScale(CCorvaneDoc& document, const CMorwickProjectionRecord& record,
                              const Coordinates& reference, const QString& note) {
  CurrentSetup& setup = document.GetCurrentSetup();
  CHvnProjection& engine = setup.GetProjectionEngine();
  const int previousMode = engine.GetScaleMode();
  const std::optional<double> previousFactor = engine.GetFixedScaleFactor();
  const Coordinates previousOrigin = engine.GetScaleOrigin();
  setup.SetScaleMode(ScaleMode::Projection, kUnset, reference.first, reference.second, reference.third);
  // The engine stores through the job that it was made for, the document's own coordinate system.
  if (ProjectionJob* job = engine.GetJob(); job && job->StoreProjection(record, {note})) return true;
  setup.SetScaleMode(static_cast<ScaleMode>(previousMode), previousFactor.value_or(kUnset), previousOrigin.first,
                     previousOrigin.second, previousOrigin.third);
  MessageBoxTextType(engine.GetStoreFailureText(), MessageStyle::Error);
  return false;
}

}  // namespace

GroundDefinition LoadGroundDefinition(CHvnProjection& engine) {
  GroundDefinition ground;
  if (const auto parameters = engine.GetGroundParameters(); parameters && engine.UsesGroundCoordinates()) {
    const geodesy::GroundSetup& setup = parameters->setup;
    ground.enabled = true;
    ground.computedScale = setup.scaleIsComputed;
    ground.originSet = setup.projectPoint.has_value();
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
    local = m_job.Convert(components::CoordinateKind::Grid, {grid.y, grid.x, grid.z},
                          components::CoordinateKind::LocalGeodetic);
    if (!local) return Fail(m_job);
  } else {
    return PointOrigin::NoPosition;
  }
  ground.latitude = local->first;
  ground.longitude = local->second;
  ground.height = local->third;
  ground.originSet = true;
  return PointOrigin::Taken;
}

std::optional<Coordinates> GroundTransformers::OriginOnGrid(const GroundDefinition& ground) {
  m_failed = nullptr;
  const auto grid = m_grid.Convert(components::CoordinateKind::LocalGeodetic,
                                   {ground.latitude, ground.longitude, IsSet(ground.height) ? ground.height : 0},
                                   components::CoordinateKind::Grid);
  if (!grid) m_failed = &m_grid;
  return grid;
}

QString GetGroundJobName(const CCorvaneDoc& job) {
  return GetFileNameFromPath(job.GetJobFilePath()).section('.', 0, 0);
}

bool ApplyGroundSettings(CCorvaneDoc& job, const GroundDefinition& ground) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CMorwickProjectionRecord current;
  CMorwickProjectionRecord working;
  if (!engine.GetZoneRecords(current, working)) return ShowEngineError(engine);

  geodesy::GroundSetup setup{
      .scale = ground.scale, .offset = {ground.falseNorth, ground.falseEast}, .scaleIsComputed = ground.computedScale};
  if (IsSet(ground.latitude) && IsSet(ground.longitude)) {
    setup.projectPoint = geodesy::LatLon{ground.latitude, ground.longitude};
    setup.projectHeight = IsSet(ground.height) ? ground.height : 0;
  }
  const bool wasSite = current.IsZoneBasedSite();
  const QString name = wasSite ? current.GetName() : GetGroundJobName(job).left(kRecordNameLength);
  const QString group = wasSite ? current.GetZoneGroupName() : QString(kSiteGroupName);
  if (Failed(working.SetGroundSetup(setup))) return false;
  // A calibration was solved on the old ground, so it moves with the scale.
  if (HasAdjustment(current) && Failed(working.AdoptSiteAdjustment(current))) return false;
  if (Failed(working.SetZoneGroupName(name, group))) return false;
  return StoreWithProjectionScale(job, working, {ground.latitude, ground.longitude, ground.height},
                                  LoadResourceString(kGroundSetUp));
}

bool RemoveGroundSettings(CCorvaneDoc& job) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  if (!engine.IsSiteRecord()) return true;
  CMorwickProjectionRecord current;
  CMorwickProjectionRecord working;
  if (!engine.GetZoneRecords(current, working)) return ShowEngineError(engine);
  const QString name = current.GetName();
  const QString group = current.GetZoneGroupName();
  if (Failed(working.ClearGroundSetup())) return false;
  if (HasAdjustment(current) && Failed(working.AdoptSiteAdjustment(current))) return false;
  if (Failed(working.SetZoneGroupName(name, group))) return false;
  return StoreWithProjectionScale(job, working, engine.GetScaleOrigin(), LoadResourceString(kGroundRemoved));
}

}  // namespace corvane
