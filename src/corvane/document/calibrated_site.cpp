/*
 * Turns a calibration's solutions into a coordinate system record and hands it to the job.
 * StoreCalibratedSite has MakeCalibratedSite build the record in local objects first, so a step
 * that fails there ends the work before StoreCalibration is called. The projection engine of the
 * current setup supplies both the starting records and the text of the error message.
 */
#include "corvane/document/calibrated_site.h"

#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kSiteCalibrated{2638};
constexpr int kRecordNameLength = 32;
constexpr auto kSiteGroup = "Site";

}  // namespace

std::optional<CMorwickProjectionRecord> MakeCalibratedSite(CCorvaneDoc& job, const CHvnLocalizer& calibration) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CMorwickProjectionRecord zone;
  CMorwickProjectionRecord site;
  if (!engine.GetZoneRecords(zone, site)) return std::nullopt;

  QString name = zone.GetName();
  QString group = zone.GetZoneGroupName();
  if (!zone.IsZoneBasedSite()) {
    // Only the last suffix goes: "north.v2.job" gives "north.v2", and a base name of 40 characters
    // is cut to its first 32.
    name = QFileInfo(job.GetJobFilePath()).completeBaseName().left(kRecordNameLength);
    group = engine.HasMapProjection() ? QString(kSiteGroup)
                                      : branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  }
  bool recordFlag = zone.m_bRecordFlag;
  // A missing solution leaves the adjustment as GetZoneRecords gave it; only one that is present
  // but not enabled is cleared.
  if (const auto horizontal = calibration.GetHorizontalAdjustment()) {
    if (calibration.IsHorizontalEnabled()) {
      if (Failed(site.SetHorizontalAdjustment(*horizontal))) return std::nullopt;
      recordFlag = false;
    } else if (Failed(site.ClearHorizontalAdjustment())) {
      return std::nullopt;
    }
  }
  if (const auto vertical = calibration.GetVerticalAdjustment()) {
    const ResultCode written =
        calibration.IsVerticalEnabled() ? site.SetVerticalAdjustment(*vertical) : site.ClearVerticalAdjustment();
    if (Failed(written)) return std::nullopt;
  }
  if (Failed(site.SetZoneGroupName(name, group))) return std::nullopt;
  // Set last, so the flag holds whatever the calls above did to the field.
  site.m_bRecordFlag = recordFlag;
  return site;
}

bool StoreCalibratedSite(CCorvaneDoc& job, const CHvnLocalizer& calibration) {
  const std::optional<CMorwickProjectionRecord> site = MakeCalibratedSite(job, calibration);
  QStringList notes;
  // A solution that is present but not enabled still brings the note; with neither, the list stays
  // empty.
  if (calibration.GetHorizontalAdjustment() || calibration.GetVerticalAdjustment())
    notes << framework::LoadResourceString(kSiteCalibrated);
  if (!site || !job.CoordinateSystem().StoreCalibration(*site, notes, calibration)) {
    framework::MessageBoxTextType(job.GetCurrentSetup().GetProjectionEngine().GetErrorText(),
                                  framework::MessageStyle::Error);
    return false;
  }
  return true;
}

}  // namespace corvane
