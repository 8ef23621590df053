/*
 * Brings other files into the job, as points of a new job, as a merge into an open one, or as
 * linked reference data. GetJobFileKind sorts files by extension, and LinkReferenceFile uses it to
 * choose the reader. The routes for DC files and legacy jobs share an order: open the source,
 * settle units and coordinate system, store the records under a delayed write, and compact and
 * recalculate once that write has finished. A step that fails or is declined ends the import with
 * false.
 */
#include <QFile>

#include "branding/branding_info.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_kind.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/point_intake.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/files/file_operations.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kMergedNote{2492};
constexpr TextId kReferenceResultsTitle{3839};
constexpr TextId kImportResultsTitle{4266};
constexpr TextId kCannotOpenDcFile{5481};

constexpr TextId kImportStartedNote{1792};
constexpr TextId kUnitsDiffer{3551};

QString JobExtension() {
  return branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
}

TextId ResultsTitle(ImportMode mode) {
  return mode == ImportMode::Reference ? kReferenceResultsTitle : kImportResultsTitle;
}

/// The settings flags of a legacy job's header.
constexpr std::uint32_t kScaleFactorApplied = 0x1;
constexpr std::uint32_t kSouthAzimuth = 0x2;
constexpr std::uint32_t kCurvatureCorrected = 0x4;
constexpr std::uint32_t kScaleModeBits = 0x38;
constexpr int kScaleModeShift = 3;

std::optional<DistanceUnit> DistanceUnitOf(std::uint16_t code) {
  // The code is unsigned, so one upper bound is enough. The cast relies on UsSurveyFeet being the
  // highest unit and on the enum's values matching the legacy codes.
  if (code > static_cast<std::uint16_t>(DistanceUnit::UsSurveyFeet)) return std::nullopt;
  return static_cast<DistanceUnit>(code);
}

/// Information only: what is imported keeps the job's unit.
void ReportDifferentUnits(const CCorvaneDoc& document, const LegacyJobInfo& info) {
  const std::optional<DistanceUnit> theirs = DistanceUnitOf(info.distanceUnit);
  // An unknown unit code stays silent, as there is no name to show for it.
  if (!theirs || *theirs == document.GetUnits().distance) return;
  const QString ours = GetDistanceUnitNameFor(document.GetUnits().distance);
  MessageBoxText(FormatResourceStringValue(kUnitsDiffer, ours, GetDistanceUnitNameFor(*theirs), ours));
}

ScaleMode ScaleModeOf(std::uint32_t flags) {
  // This flag outranks the mode bits: 0x19 gives Fixed, although its mode bits hold 3. Without it
  // the bits decide, so 0x10 masks to 0x10, shifts to 2 and gives FixedWithElevation.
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

bool CanOpen(const QString& path) {
  QFile file(ResolvePath(path));
  return file.open(QIODevice::ReadOnly);
}

}  // namespace

JobFileKind GetJobFileKind(const QString& path) {
  const QString extension = GetFileExtension(path);
  // The job's own extension comes from the branding at run time and stands first, so it would win
  // over a fixed one of the same spelling.
  const std::pair<QString, JobFileKind> kKinds[] = {{JobExtension(), JobFileKind::Job},
                                                    {QStringLiteral("job"), JobFileKind::LegacyJob},
                                                    {QStringLiteral("dc"), JobFileKind::DcFile},
                                                    {QStringLiteral("qwf"), JobFileKind::ExchangeXml}};
  for (const auto& [known, kind] : kKinds) {
    if (extension.compare(known, Qt::CaseInsensitive) == 0) return kind;
  }
  return JobFileKind::Other;
}

bool CCorvaneDoc::ImportDcFile(ImportMode mode, const CDbId& layer, bool offerSystem, bool report,
                               const QString& path) {
  ForgetImportCancel();
  // A quiet import must not ask, so it cannot offer the file's coordinate system either.
  if (!report) offerSystem = false;
  const auto& readDcFile = GetJobFileReaders().readDcFile;
  // A reader that was not set up is treated like a file that cannot be opened.
  if (!readDcFile || !CanOpen(path)) {
    if (report) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxTextType(FormatResourceStringValue(kCannotOpenDcFile, path), MessageStyle::Error);
    }
    return false;
  }
  QStringList messages;
  std::vector<std::unique_ptr<CTemporaryPointRecord>> points;
  CSurveyFileRecordProjection projection;
  if (!readDcFile(path, messages, points, projection)) {
    if (report && !messages.isEmpty()) GetScreens().ShowResults(ResultsTitle(mode), messages);
    return false;
  }
  // The coordinate system is settled before the first point is stored, so declining it leaves the
  // job without any of the file's points.
  if (!TakeOverJobFileProjection(GetFileNameFromPath(path), &projection, mode != ImportMode::Merge, offerSystem,
                                 mode == ImportMode::Reference)) {
    return false;
  }

  const CLayerDatabase& layers = GetLayerDatabase();
  // The caller's layer counts for a merge alone; reference data and new jobs have fixed layers.
  const CDbId target = mode == ImportMode::Reference ? layers.GetReferenceLayerId()
                       : mode == ImportMode::NewJob  ? layers.GetControlLayerId()
                                                     : layer;
  PointIntake intake(*this, mode);
  CSurveyFileDelayWriteHelper writes(*this);
  bool isImported = true;
  {
    // The block ends the delayed calculation before the note is written and the writes are
    // finished.
    const CSurveyFileDelayCalculationHelper calculation(*this);
    for (const auto& point : points) {
      IncomingPoint incoming{.name = point->GetName(),
                             .description = point->GetDescription(),
                             .grid = point->GetGridLocation(),
                             .layer = target};
      // The grid position is passed for each point, the geodetic one just for points that were
      // given that way.
      if (point->IsPositionGeodetic()) incoming.geodetic = point->GetGeodeticPosition();
      if (!intake.Take(incoming)) {
        isImported = false;
        break;
      }
    }
    // Finish stands on the left so that it runs even after a refused point; the other way round, a
    // false isImported would skip it. The same holds for the writes below.
    isImported = intake.Finish() && isImported;
  }
  if (isImported && report && mode != ImportMode::Reference) {
    isImported = AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(path)));
  }
  isImported = writes.Finish() && isImported;
  if (!isImported) return false;
  if (report) {
    GetScreens().ShowResults(ResultsTitle(mode),
                             intake.GetCounts().Describe(GetFileNameFromPath(path), mode == ImportMode::Reference));
  }
  CompactAndRecalculate();
  return true;
}

bool CCorvaneDoc::TakeOverLegacyJobSettings(const LegacyJobInfo& info) {
  JobUnits units = GetUnits();
  // An unknown distance code keeps the job's unit, while any angle code other than gons becomes
  // degrees.
  units.distance = DistanceUnitOf(info.distanceUnit).value_or(units.distance);
  units.angle = info.angleUnit == static_cast<std::uint16_t>(AngleUnit::Gons) ? AngleUnit::Gons : AngleUnit::Degrees;
  units.curvature = info.flags & kCurvatureCorrected ? CurvatureRefraction::Coefficient014 : CurvatureRefraction::None;
  SetUnits(units);
  // A job without a units record has none to bring up to date; one that cannot take the new copy fails the import.
  if (UpdateUnitsRecord() == UnitsUpdate::NotWritten) return false;
  // The legacy job's projection switch is the south-azimuth switch of our projection record. A coordinate system in
  // force with an orientation of its own keeps it, and the legacy job's own system is offered next.
  (void)StoreProjectionOptions(info.flags & kSouthAzimuth, /*southGrid=*/false, /*westGrid=*/false);
  return StoreScaleFactor(ScaleModeOf(info.flags), info.scaleFactor, kUnset, kUnset, kUnset,
                          /*scaleFlag=*/true);
}

bool CCorvaneDoc::ConvertLegacyRecords(CJobFile& file, const QString& sourcePath) {
  // Notes and converted records share one delayed write. The closing note follows the conversion,
  // so it is not written for a job that failed to convert.
  CSurveyFileDelayWriteHelper writes(*this);
  if (!AddNote(NoteType::Program, LoadResourceString(kImportStartedNote))) return false;
  if (!ConvertLegacyJob(file)) return false;
  if (!AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(sourcePath))))
    return false;
  if (!writes.Finish()) return false;
  CompactAndRecalculate();
  return true;
}

bool CCorvaneDoc::NewJobFromLegacyJob(const QString& path, bool fullCheck, bool takeOver, const QString& sourcePath) {
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  ReportDifferentUnits(*this, file.GetInfoBlock());
  // The full check may take over the legacy job's coordinate system, whereas the short one just
  // has it confirmed. Nothing is converted unless the answer is yes.
  const bool accepted = fullCheck ? TakeOverLegacyJobProjection(file, /*textChoice=*/true, takeOver,
                                                                /*reference=*/false)
                                  : ConfirmLegacyJobProjection(file);
  return accepted && ConvertLegacyRecords(file, sourcePath);
}

bool CCorvaneDoc::ImportLegacyJob(const QString& path, bool intoOpenJob, const QString& sourcePath) {
  ForgetImportCancel();
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  // An open job keeps its own units and the difference is merely reported. Otherwise the legacy
  // settings are taken over first, ahead of the coordinate system.
  if (intoOpenJob) {
    ReportDifferentUnits(*this, file.GetInfoBlock());
  } else if (!TakeOverLegacyJobSettings(file.GetInfoBlock())) {
    return false;
  }
  if (!TakeOverLegacyJobProjection(file, /*textChoice=*/false, intoOpenJob, /*reference=*/false)) return false;
  return ConvertLegacyRecords(file, sourcePath);
}

bool CCorvaneDoc::LinkReferenceFile(const QString& path, bool quiet, bool checkSystem) {
  const bool report = !quiet;
  // A name without a folder is the job's own reference file, beside it.
  const QString located = GetFolderFromPath(path).isEmpty() ? GetFolderFromPath(GetJobFilePath()) + path : path;
  const QString name = GetFileNameFromPath(located);
  switch (GetJobFileKind(located)) {
    case JobFileKind::Job:
      return MergeJobFile(located, ImportMode::Reference, report, report, name);
    case JobFileKind::DcFile:
      return ImportDcFile(ImportMode::Reference, GetLayerDatabase().GetReferenceLayerId(), report, report, located);
    case JobFileKind::ExchangeXml:
      return ImportQwfJob(located, ImportMode::Reference, report, report, name);
    case JobFileKind::LegacyJob:
      // Of the kinds handled here, the legacy job alone heeds checkSystem.
      return LinkLegacyJobFile(located, report, checkSystem);
    case JobFileKind::Other:
      break;
  }
  return false;
}

bool CCorvaneDoc::LinkLegacyJobFile(const QString& path, bool report, bool checkSystem) {
  CJobFile file;
  if (!file.Open(path, /*readOnly=*/true)) return false;
  if (report) ReportDifferentUnits(*this, file.GetInfoBlock());
  // With checkSystem the takeover decides, and it offers the system unless the link is quiet.
  // Without it a reporting link asks for confirmation, and a quiet one goes on without a question.
  if (checkSystem ? !TakeOverLegacyJobProjection(file, /*textChoice=*/true, report, /*reference=*/true)
                  : report && !ConfirmLegacyJobProjection(file)) {
    return false;
  }
  CSurveyFileDelayWriteHelper writes(*this);
  // The writes are finished before the compaction, which copies the records from the job as it
  // then stands.
  if (!LinkLegacyJob(file) || !writes.Finish()) return false;
  CompactAndRecalculate();
  return true;
}

}  // namespace corvane
