// The ground of the job's zone, as the ground screens set it up and take it away.

#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

/// A ground site made from a plain zone is named after the job and kept in this group.
constexpr auto kSiteGroupName = "Site";
constexpr int kRecordNameLength = 32;

bool HasAdjustment(const CMorwickProjectionRecord& record) {
  return record.HasHorizontalAdjustment() || record.HasVerticalAdjustment();
}

bool ShowEngineError(const CHvnProjection& engine) {
  MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
  return false;
}

/// Stores the working copy as the job's system with the job's scale on the projection at the reference; a refusal
/// puts the scale back.
bool StoreWithProjectionScale(JobCoordinateSystem& system, CurrentSetup& setup, const CMorwickProjectionRecord& record,
                              const Coordinates& reference, const QString& note) {
  CHvnProjection& engine = setup.GetProjectionEngine();
  const int previousMode = engine.GetScaleMode();
  const std::optional<double> previousFactor = engine.GetFixedScaleFactor();
  const Coordinates previousOrigin = engine.GetScaleOrigin();
  setup.SetScaleMode(ScaleMode::Projection, kUnset, reference.first, reference.second, reference.third);
  if (system.StoreProjection(record, {note})) return true;
  setup.SetScaleMode(static_cast<ScaleMode>(previousMode), previousFactor.value_or(kUnset), previousOrigin.first,
                     previousOrigin.second, previousOrigin.third);
  MessageBoxTextType(engine.GetStoreFailureText(), MessageStyle::Error);
  return false;
}

}  // namespace

bool JobCoordinateSystem::ApplyGroundSettings(const GroundDefinition& ground) {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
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
  const QString name = wasSite ? current.GetName() : GetGroundJobName(m_job).left(kRecordNameLength);
  const QString group = wasSite ? current.GetZoneGroupName() : QString(kSiteGroupName);
  if (Failed(working.SetGroundSetup(setup))) return false;
  // A calibration was solved on the old ground, so it moves with the scale.
  if (HasAdjustment(current) && Failed(working.AdoptSiteAdjustment(current))) return false;
  if (Failed(working.SetZoneGroupName(name, group))) return false;
  return StoreWithProjectionScale(*this, m_job.GetCurrentSetup(), working,
                                  {ground.latitude, ground.longitude, ground.height},
                                  CHvnProjection::GetGroundGridText(true));
}

bool JobCoordinateSystem::RemoveGroundSettings() {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  if (!engine.IsSiteRecord()) return true;
  CMorwickProjectionRecord current;
  CMorwickProjectionRecord working;
  if (!engine.GetZoneRecords(current, working)) return ShowEngineError(engine);
  const QString name = current.GetName();
  const QString group = current.GetZoneGroupName();
  if (Failed(working.ClearGroundSetup())) return false;
  if (HasAdjustment(current) && Failed(working.AdoptSiteAdjustment(current))) return false;
  if (Failed(working.SetZoneGroupName(name, group))) return false;
  return StoreWithProjectionScale(*this, m_job.GetCurrentSetup(), working, engine.GetScaleOrigin(),
                                  CHvnProjection::GetGroundGridText(false));
}

}  // namespace corvane
