#include "corvane/gnss/gps_control_import.h"

#include <algorithm>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/calibrated_site.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kImportedAsControl{3738};
/// The copy of the job's system through which control coordinates are converted, under names of its own.
constexpr char kTransformerGroup[] = "TempGroup";
constexpr char kTransformerZone[] = "TempName";

bool IsAssigned(const std::unique_ptr<CGpsImportControlPointContainer>& point) {
  return point->HasAssignment();
}

/// The job point's name joined to the mark's, as a name that a point can have: a character that no name holds, as a
/// blank in "site 001", becomes "_", and a long observation file's name is cut at the names' length. A name that no
/// point can have would have been passed over for the job's next number, and the control named like any other point.
QString ControlPointName(const QString& jobPointName, const QString& markName) {
  QString name = (jobPointName + u'_' + markName).left(kMaxPointNameLength);
  for (QChar& character : name) {
    // A name of a letter and the character is a valid one exactly when the character is one that names may hold.
    if (!IsValidPointName(QString(u'A') + character)) character = u'_';
  }
  return name;
}

}  // namespace

bool GpsControlImport::SetUpTransformer(CHvnProjection& engine) {
  CMorwickProjectionRecord first;
  CMorwickProjectionRecord copy;
  if (!engine.GetZoneRecords(first, copy) || !copy.HasRecord()) return false;
  // Control coordinates go onto the grid as published: the job's own calibration must not move them.
  if (copy.IsZoneBasedSite() && (Failed(copy.ClearHorizontalAdjustment()) || Failed(copy.ClearVerticalAdjustment())))
    return false;
  if (Failed(copy.SetZoneGroupName(kTransformerZone, kTransformerGroup))) return false;
  return Succeeded(m_Transformer.Initialize(copy)) && m_Transformer.HasTransformer();
}

CGpsImportControlPointContainer& GpsControlImport::AddImportPoint(const QString& jobPointName) {
  return *m_ImportPoints.emplace_back(std::make_unique<CGpsImportControlPointContainer>(jobPointName, m_Transformer));
}

int GpsControlImport::CountUnassigned() const {
  return static_cast<int>(std::ranges::count_if(m_ImportPoints, std::not_fn(IsAssigned)));
}

CGpsImportControlPointContainer* GpsControlImport::FirstUnassigned() const {
  const auto found = std::ranges::find_if(m_ImportPoints, std::not_fn(IsAssigned));
  return found == m_ImportPoints.end() ? nullptr : found->get();
}

CGpsImportControlPointContainer* GpsControlImport::FindImportPoint(const QString& jobPointName) const {
  const auto found = std::ranges::find(m_ImportPoints, jobPointName, &CGpsImportControlPointContainer::GetName);
  return found == m_ImportPoints.end() ? nullptr : found->get();
}

bool GpsControlImport::StorePair(CCorvaneDoc& document, CGpsImportControlPointContainer& importPoint) {
  const CPointRecord* jobPoint = document.GetPointDatabase().FindPointByName(importPoint.GetName());
  if (!jobPoint || !jobPoint->HasGeodeticPosition()) return false;
  const CPointRecord* stored = StoreControlPoint(document, importPoint);
  if (!stored) return false;
  const QString gnssName = stored->GetName();
  // A mark whose only height is above the geoid is vertical control alone.
  const bool vertical = importPoint.IsOrthometricElevation() || importPoint.GetLocation().HasElevation();
  // Pairing again as before writes nothing.
  JobCalibrationPairs pairs(document);
  return pairs.AddCalibrationPair(importPoint.GetName(), gnssName, /*notUsed=*/false) &&
         pairs.SetCalibrationHorizontal(gnssName, !importPoint.IsOrthometricElevation()) &&
         pairs.SetCalibrationVertical(gnssName, vertical);
}

const CPointRecord* GpsControlImport::StoreControlPoint(CCorvaneDoc& document,
                                                        CGpsImportControlPointContainer& importPoint) {
  const CPointDatabase& points = document.GetPointDatabase();
  if (const QString& storedAs = importPoint.GetStoredPointName(); !storedAs.isEmpty()) {
    if (const CPointRecord* stored = points.FindPointByName(storedAs)) return stored;
  }
  CNewKeyinPoint control(
      document, document.GetNextPointName(ControlPointName(importPoint.GetName(), importPoint.GetDataSheetPointName())),
      importPoint.GetName(), importPoint.GetLocation());
  if (!JobPointStore(document).StoreKeyinPoint(control)) return nullptr;
  const CPointRecord* stored = points.FindPointByName(control.m_name);
  if (!stored) return nullptr;
  importPoint.SetStoredPointName(stored->GetName());
  if (!document.AddNote(NoteType::Program, framework::LoadResourceString(kImportedAsControl), stored->GetMetaDataId()))
    return nullptr;
  return stored;
}

bool GpsControlImport::Apply(CCorvaneDoc& document, ControlImportAction action) {
  for (const auto& importPoint : m_ImportPoints) {
    if (!StorePair(document, *importPoint)) return false;
  }
  switch (action) {
    case ControlImportAction::RecomputeCalibration:
      if (!Calibrate(document)) return false;
      framework::PlayFeedbackSound(framework::FeedbackSound::Success);
      return true;
    case ControlImportAction::StartGnssSurvey:
      // The screen goes on to the quick-start survey with the pairs stored.
      return true;
    case ControlImportAction::Nothing:
      framework::PlayFeedbackSound(framework::FeedbackSound::Success);
      return true;
  }
  return false;
}

bool GpsControlImport::Calibrate(CCorvaneDoc& document) {
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  CHvnLocalizer calibration;
  // A system that cannot be read leaves the calibration without a record, whose solution below fails and shows its
  // error.
  std::ignore = engine.ReadLocalizerRecord(calibration);
  calibration.SetHorizontalEnabled(true);
  calibration.SetVerticalEnabled(true);
  JobCalibrationPairs(document).FillCalibrationPairs(calibration);
  if (!calibration.SolveHorizontal() || !calibration.SolveVertical()) {
    framework::MessageBoxTextType(calibration.GetErrorText(), framework::MessageStyle::Error);
    return false;
  }
  return StoreCalibratedSite(document, calibration);
}

}  // namespace corvane
