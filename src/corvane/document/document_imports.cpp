#include <QFile>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/point_intake.h"
#include "corvane/exchange/dc_file.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/files/file_operations.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kMergedNote{2492};
constexpr TextId kReadingFile{3073};
constexpr TextId kImportCancelled{3812};
constexpr TextId kReferenceResultsTitle{3839};
constexpr TextId kImportResultsTitle{4266};
constexpr TextId kCannotOpenDcFile{5481};
constexpr TextId kCannotConvertXml{1887};

constexpr QStringView kExchangeFormatWord = u"QwfJob";
constexpr QStringView kDcExtension = u"dc";
constexpr QStringView kExchangeExtension = u"qwf";

bool HasExtension(const QString& path, QStringView extension) {
  return GetFileExtension(path).compare(extension, Qt::CaseInsensitive) == 0;
}

QString JobExtension() {
  return branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
}

TextId ResultsTitle(ImportMode mode) {
  return mode == ImportMode::Reference ? kReferenceResultsTitle : kImportResultsTitle;
}

bool CanOpen(const QString& path) {
  QFile file(ResolvePath(path));
  return file.open(QIODevice::ReadOnly);
}

}  // namespace

bool CCorvaneDoc::ImportQwfJob(const QString& path, ImportMode mode, bool offerSystem, bool report,
                               const QString& displayName) {
  QString temporary = MakeTempFileName();
  ChangeFileExtension(temporary, JobExtension());
  const ConverterRun run =
      ConvertExchangeFile(path, temporary, FormatResourceStringValue(kReadingFile, kExchangeFormatWord.toString()));
  if (!run.converted || run.cancelled) {
    if (FileExists(temporary)) std::ignore = RemoveFile(temporary);
    // Whatever the converter says of a cancelled conversion, nothing was loaded.
    if (report) MessageBoxById(run.cancelled ? kImportCancelled : kCannotConvertXml);
    return false;
  }
  const bool isMerged = MergeJobFile(temporary, mode, offerSystem, report, displayName);
  std::ignore = DeleteFileWithRetry(temporary);
  return isMerged;
}

bool CCorvaneDoc::ImportDcFile(ImportMode mode, const CDbId& layer, bool offerSystem, bool report,
                               const QString& path) {
  if (!report) offerSystem = false;
  if (!CanOpen(path)) {
    if (report) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxTextType(FormatResourceStringValue(kCannotOpenDcFile, path), MessageStyle::Error);
    }
    return false;
  }
  QStringList messages;
  std::vector<std::unique_ptr<CTemporaryPointRecord>> points;
  CSurveyFileRecordProjection projection;
  if (!CConvDcFile().Convert(path, messages, &points, projection)) {
    if (report && !messages.isEmpty()) GetScreens().ShowResults(ResultsTitle(mode), messages);
    return false;
  }
  // TODO(coordsys): TakeOverJobFileProjection with the file's projection record, which may offer its coordinate
  // system (with offerSystem) or refuse the import. Until then the job keeps its own.
  std::ignore = offerSystem;

  const CLayerDatabase& layers = GetLayerDatabase();
  const CDbId target = mode == ImportMode::Reference ? layers.GetReferenceLayerId()
                       : mode == ImportMode::NewJob  ? layers.GetControlLayerId()
                                                     : layer;
  PointIntake intake(*this, mode);
  CSurveyFileDelayWriteHelper writes;
  bool isImported = true;
  {
    const CSurveyFileDelayCalculationHelper calculation;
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

bool CCorvaneDoc::LinkReferenceFile(const QString& path, bool quiet, bool checkSystem) {
  const bool report = !quiet;
  // A name without a folder is the job's own reference file, beside it.
  const QString located = GetFolderFromPath(path).isEmpty() ? GetFolderFromPath(GetJobFilePath()) + path : path;
  if (HasExtension(located, JobExtension())) {
    return MergeJobFile(located, ImportMode::Reference, report, report, GetFileNameFromPath(located));
  }
  if (HasExtension(located, kDcExtension)) {
    return ImportDcFile(ImportMode::Reference, GetLayerDatabase().GetReferenceLayerId(), report, report, located);
  }
  if (HasExtension(located, kExchangeExtension)) {
    return ImportQwfJob(located, ImportMode::Reference, report, report, GetFileNameFromPath(located));
  }
  // TODO(coordsys): a legacy job (".job"), with LinkLegacyJob, once the checks of its coordinate system are built;
  // checkSystem chooses the full one.
  std::ignore = checkSystem;
  return false;
}

}  // namespace corvane
