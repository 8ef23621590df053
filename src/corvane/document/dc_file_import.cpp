#include "corvane/document/dc_file_import.h"

#include <algorithm>
#include <vector>

#include <QFile>
#include <QRegularExpression>

#include "corvane/document/coordinate_system_takeover.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/point_intake.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/temporary_point_record.h"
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

TextId ResultsTitle(ImportMode mode) {
  return mode == ImportMode::Reference ? kReferenceResultsTitle : kImportResultsTitle;
}

bool CanOpen(const QString& path) {
  QFile file(ResolvePath(path));
  return file.open(QIODevice::ReadOnly);
}

/// The converter's counts of the points that it read, which the counts of what the job took in replace. That the file
/// holds no point stays said, as the counts of a job that took in nothing say nothing.
constexpr TextId kConverterCounts[] = {TextId{5630}, TextId{5628}};

/// The converter's count lines, whatever their numbers: made once, as a file may give a line for each of its points.
std::vector<QRegularExpression> ConverterCountPatterns() {
  std::vector<QRegularExpression> patterns;
  for (const TextId text : kConverterCounts) {
    QStringList parts = LoadResourceString(text).split(QStringLiteral("%d"));
    for (QString& part : parts) part = QRegularExpression::escape(part);
    patterns.emplace_back(QRegularExpression::anchoredPattern(parts.join(QStringLiteral("\\d+"))));
  }
  return patterns;
}

/// What the converter said of the file beside its counts: a point that it renamed, as one whose name came before in
/// the file, or a file of another version whose points the surveyor should check.
QStringList ConverterRemarks(const QStringList& messages) {
  const std::vector<QRegularExpression> counts = ConverterCountPatterns();
  QStringList remarks;
  for (const QString& line : messages) {
    const auto isCount = [&line](const QRegularExpression& count) { return count.match(line).hasMatch(); };
    if (std::ranges::none_of(counts, isCount)) remarks.append(line);
  }
  return remarks;
}

}  // namespace

bool DcFileImport::Import(const QString& path, const CDbId& layer) {
  ForgetImportCancel();
  const ImportMode mode = m_options.mode;
  const bool report = m_options.report;
  const bool offerSystem = report && m_options.offerSystem;
  const auto& readDcFile = GetJobFileReaders().readDcFile;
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
    if (report && !messages.isEmpty()) m_job.GetScreens().ShowResults(ResultsTitle(mode), messages);
    return false;
  }
  if (!CoordinateSystemTakeover(m_job).FromJobFile(GetFileNameFromPath(path), &projection, mode != ImportMode::Merge,
                                                   offerSystem, mode == ImportMode::Reference)) {
    return false;
  }

  const CLayerDatabase& layers = m_job.GetLayerDatabase();
  const CDbId target = mode == ImportMode::Reference ? layers.GetReferenceLayerId()
                       : mode == ImportMode::NewJob  ? layers.GetControlLayerId()
                                                     : layer;
  PointIntake intake(m_job, mode);
  CSurveyFileDelayWriteHelper writes(m_job);
  bool isImported = true;
  {
    const CSurveyFileDelayCalculationHelper calculation(m_job);
    for (const auto& point : points) {
      IncomingPoint incoming{.name = point->GetName(),
                             .description = point->GetDescription(),
                             .grid = point->GetGridLocation(),
                             .layer = target};
      if (point->IsPositionGeodetic()) incoming.geodetic = point->GetGeodeticPosition();
      if (!intake.Take(incoming)) {
        isImported = false;
        break;
      }
    }
    isImported = intake.Finish() && isImported;
  }
  if (isImported && report && mode != ImportMode::Reference) {
    isImported = m_job.AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(path)));
  }
  isImported = writes.Finish() && isImported;
  if (!isImported) return false;
  if (report) {
    // What the converter said of the file follows the counts of what was taken in, where it was dropped and a point
    // renamed for a name that came before in the file was found under its new name without a word.
    m_job.GetScreens().ShowResults(
        ResultsTitle(mode), intake.GetCounts().Describe(GetFileNameFromPath(path), mode == ImportMode::Reference) +
                                ConverterRemarks(messages));
  }
  JobLifeCycle(m_job).CompactAndRecalculate();
  return true;
}

}  // namespace corvane
