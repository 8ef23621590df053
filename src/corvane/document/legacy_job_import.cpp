#include "corvane/document/legacy_job_import.h"

#include "corvane/document/coordinate_system_takeover.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_units_record.h"
#include "corvane/format/unit_names.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kMergedNote{2492};
constexpr TextId kImportStartedNote{1792};
constexpr TextId kUnitsDiffer{3551};
constexpr TextId kNoScaleFactor{9485};
constexpr TextId kNoSuchDistanceUnit{9887};

/// As the job's own scale factor field holds it.
constexpr double kSmallestScaleFactor = 0.1;
constexpr double kLargestScaleFactor = 1e4;

/// The settings flags of a legacy job's header.
constexpr std::uint32_t kScaleFactorApplied = 0x1;
constexpr std::uint32_t kSouthAzimuth = 0x2;
constexpr std::uint32_t kCurvatureCorrected = 0x4;
constexpr std::uint32_t kScaleModeBits = 0x38;
constexpr int kScaleModeShift = 3;

std::optional<DistanceUnit> DistanceUnitOf(std::uint16_t code) {
  if (code > static_cast<std::uint16_t>(DistanceUnit::UsSurveyFeet)) return std::nullopt;
  return static_cast<DistanceUnit>(code);
}

/// A legacy job knows two angle units: 0 is degrees, and every other code gons.
AngleUnit AngleUnitOf(std::uint16_t code) {
  return code == 0 ? AngleUnit::Degrees : AngleUnit::Gons;
}

/// Information only: what is imported keeps the job's unit.
void ReportDifferentUnits(const CCorvaneDoc& document, const LegacyJobInfo& info) {
  const std::optional<DistanceUnit> theirs = DistanceUnitOf(info.distanceUnit);
  if (!theirs || *theirs == document.GetUnits().distance) return;
  const QString ours = GetDistanceUnitNameFor(document.GetUnits().distance);
  MessageBoxText(FormatResourceStringValue(kUnitsDiffer, ours, GetDistanceUnitNameFor(*theirs), ours));
}

ScaleMode ScaleModeOf(std::uint32_t flags) {
  if (flags & kScaleFactorApplied) return ScaleMode::Fixed;
  switch ((flags & kScaleModeBits) >> kScaleModeShift) {
    case 1:
      return ScaleMode::Fixed;
    case 2:
      return ScaleMode::FixedWithElevation;
    case 3:
      return ScaleMode::Projection;
    default:
      return ScaleMode::None;
  }
}

/// A scale that the mode applies must be one that the job could be given, or every distance of the job would be
/// multiplied by it; the other modes store a factor of their own.
bool IsTakenScale(ScaleMode mode, double factor) {
  if (mode != ScaleMode::Fixed && mode != ScaleMode::FixedWithElevation) return true;
  return factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

}  // namespace

bool LegacyJobImport::TakeOverSettings(const LegacyJobInfo& info, const QString& sourcePath) {
  // Checked before the job takes anything, so that a refusal leaves it as it was.
  if (!IsTakenScale(ScaleModeOf(info.flags), info.scaleFactor)) {
    MessageBoxTextType(FormatResourceStringValue(kNoScaleFactor, GetFileNameFromPath(sourcePath),
                                                 QString::number(info.scaleFactor, 'g', 10)),
                       MessageStyle::Error);
    return false;
  }
  // A distance unit code that no job has is damage: the new job would be set up in a unit the legacy job never had.
  const std::optional<DistanceUnit> distance = DistanceUnitOf(info.distanceUnit);
  if (!distance) {
    MessageBoxTextType(FormatResourceStringValue(kNoSuchDistanceUnit, GetFileNameFromPath(sourcePath),
                                                 QString::number(info.distanceUnit)),
                       MessageStyle::Error);
    return false;
  }
  JobUnits units = m_job.GetUnits();
  units.distance = *distance;
  units.angle = AngleUnitOf(info.angleUnit);
  units.curvature = info.flags & kCurvatureCorrected ? CurvatureRefraction::Coefficient014 : CurvatureRefraction::None;
  m_job.SetUnits(units);
  // A job without a units record has none to bring up to date; one that cannot take the new copy fails the import.
  if (m_job.UnitsRecord().UpdateUnitsRecord() == UnitsUpdate::NotWritten) return false;
  // The legacy job's projection switch is the south-azimuth switch of our projection record. A coordinate system in
  // force with an orientation of its own keeps it, and the legacy job's own system is offered next.
  (void)m_job.CoordinateSystem().StoreProjectionOptions(info.flags & kSouthAzimuth, /*southGrid=*/false,
                                                        /*westGrid=*/false);
  return m_job.CoordinateSystem().StoreScaleFactor(ScaleModeOf(info.flags), info.scaleFactor, kUnset, kUnset, kUnset,
                                                   /*scaleFlag=*/true);
}

bool LegacyJobImport::ConvertRecords(CJobFile& file, const QString& sourcePath) {
  CSurveyFileDelayWriteHelper writes(m_job);
  if (!m_job.AddNote(NoteType::Program, LoadResourceString(kImportStartedNote))) return false;
  if (!CJobFileDoc::ConvertLegacyJob(file)) return false;
  if (!m_job.AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(sourcePath))))
    return false;
  if (!writes.Finish()) return false;
  JobLifeCycle(m_job).CompactAndRecalculate();
  return true;
}

bool LegacyJobImport::StartNewJob(const QString& path, bool fullCheck, bool takeOver, const QString& sourcePath) {
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  ReportDifferentUnits(m_job, file.GetInfoBlock());
  CoordinateSystemTakeover takeover(m_job);
  const bool accepted = fullCheck ? takeover.FromLegacyJob(file, /*textChoice=*/true, takeOver, /*reference=*/false)
                                  : takeover.ConfirmLegacyJob(file);
  return accepted && ConvertRecords(file, sourcePath);
}

bool LegacyJobImport::Import(const QString& path, bool intoOpenJob, const QString& sourcePath) {
  ForgetImportCancel();
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  if (intoOpenJob) {
    ReportDifferentUnits(m_job, file.GetInfoBlock());
  } else if (!TakeOverSettings(file.GetInfoBlock(), sourcePath)) {
    return false;
  }
  if (!CoordinateSystemTakeover(m_job).FromLegacyJob(file, /*textChoice=*/false, intoOpenJob, /*reference=*/false)) {
    return false;
  }
  return ConvertRecords(file, sourcePath);
}

bool LegacyJobImport::Link(const QString& path, bool report, bool checkSystem) {
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  if (report) ReportDifferentUnits(m_job, file.GetInfoBlock());
  CoordinateSystemTakeover takeover(m_job);
  if (checkSystem ? !takeover.FromLegacyJob(file, /*textChoice=*/true, report, /*reference=*/true)
                  : report && !takeover.ConfirmLegacyJob(file)) {
    return false;
  }
  CSurveyFileDelayWriteHelper writes(m_job);
  if (!CJobFileDoc::LinkLegacyJob(file) || !writes.Finish()) return false;
  JobLifeCycle(m_job).CompactAndRecalculate();
  return true;
}

}  // namespace corvane
