#include "corvane/document/job_life_cycle.h"

#include <tuple>

#include <QFile>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/dc_file_import.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_file_kind.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/document/reference_file.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/files/file_operations.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"
#include "platform/system/heap.h"

namespace corvane {

void NextPointNames::RememberGiven(const CNewRecordData& point, bool rowsTakeCodes) {
  if (!point.m_descriptionControl || !rowsTakeCodes) {
    lastDescription = point.m_description;
    return;
  }
  // The description a code row's point was given at its prompt is the point's alone: the row goes on with its codes.
  lastFeatureCode = point.m_rowCodesForNextPoint;
}

namespace {

constexpr TextId kReplaceExistingFile{2126};
constexpr TextId kCannotCreate{2217};
constexpr TextId kFirstPointNotStored{2817};
constexpr TextId kControlFileNotLinked{3343};
constexpr TextId kChooseAnotherName{3384};
constexpr TextId kCannotImport{3385};
constexpr TextId kControlFileNotImported{4638};
constexpr TextId kCannotOpen{5623};
constexpr TextId kJobIsReadOnly{9461};
constexpr TextId kJobIsLocked{9462};
constexpr TextId kCannotWriteJob{1523};
constexpr TextId kLegacyJobIsConverted{7007};

constexpr TextId kReferenceFileLinked{7768};

constexpr QStringView kFirstPointName = u"1";

QString GetJobExtension() {
  return branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
}

QString WithJobExtension(QString path) {
  ChangeFileExtension(path, GetJobExtension());
  return path;
}

bool StoreFirstPoint(CCorvaneDoc& document, const NewJobOptions& options) {
  const CLocation& position = options.firstPointPosition;
  if (IsSet(position.x)) {
    CNewKeyinPoint point(document, options.firstPointName, options.firstPointDescription, position);
    return JobPointStore(document).StoreKeyinPoint(point);
  }
  CNewVerticalKeyinPoint benchmark(document, options.firstPointName, options.firstPointDescription, position.z);
  return JobPointStore(document).StoreVerticalKeyinPoint(benchmark);
}

bool TakeOverLegacyJob(CCorvaneDoc& document, const QString& path) {
  return LegacyJobImport(document).Import(path, /*intoOpenJob=*/false, path);
}

/// A file of a kind that is not known is passed over.
bool ImportControlFile(CCorvaneDoc& document, const NewJobOptions& options) {
  const QString& path = options.controlFile;
  const QString name = GetFileNameFromPath(path);
  switch (GetJobFileKind(path)) {
    case JobFileKind::LegacyJob:
      // A job that took no remembered coordinate system takes the legacy job's without a question.
      return LegacyJobImport(document).StartNewJob(path, /*fullCheck=*/!options.selectProjection, /*takeOver=*/false,
                                                   name);
    case JobFileKind::Job:
      // The new-job wizard asked already whether the job takes the control file's coordinate system.
      return JobFileMerge(document, {.mode = ImportMode::NewJob, .offerSystem = false, .report = true})
          .Merge(path, name);
    case JobFileKind::DcFile:
      return DcFileImport(document, {.mode = ImportMode::NewJob, .offerSystem = true, .report = true}).Import(path);
    case JobFileKind::ExchangeXml:
      return ExchangeXmlImport(document, {.mode = ImportMode::NewJob, .offerSystem = true, .report = true})
          .Import(path, name);
    case JobFileKind::Other:
      break;
  }
  return true;
}

bool LinkControlFile(CCorvaneDoc& document, const NewJobOptions& options) {
  if (!JobReferenceFile(document).LinkReferenceFile(options.controlFile, /*quiet=*/true,
                                                    /*checkSystem=*/!options.selectProjection)) {
    return false;
  }
  const QString name = GetFileNameFromPath(options.controlFile);
  if (document.AddExternalFileRecord(name, ExternalFileType::ReferenceLink)) {
    // A history note; the link stands whether or not it is written.
    std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kReferenceFileLinked, name));
  }
  return true;
}

/// A file that fails is reported, and is not proposed for the next job.
bool TakeControlFile(CCorvaneDoc& document, const NewJobOptions& options) {
  if (options.controlFileUse == ControlFileUse::None) return true;
  const bool isLinked = options.controlFileUse == ControlFileUse::Link;
  if (isLinked ? LinkControlFile(document, options) : ImportControlFile(document, options)) return true;

  MessageBoxTextType(FormatResourceStringValue(isLinked ? kControlFileNotLinked : kControlFileNotImported,
                                               GetFileNameFromPath(options.controlFile)),
                     MessageStyle::Error);
  FileSettings& files = document.Settings().m_files;
  (isLinked ? files.control : files.controlImport).clear();
  return false;
}

/// The remembered coordinate system, whose failure leaves the job without one, or else none.
bool GiveCoordinateSystem(CCorvaneDoc& document, bool selectProjection) {
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (selectProjection) {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));
    engine.LoadCoordinateSystemSettings();
    if (document.CoordinateSystem().ApplyNewJobCoordinateSystem()) {
      return document.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset, true);
    }
  }
  if (!document.CoordinateSystem().SetScaleFactor(ScaleMode::None, 1.0, kUnset, kUnset, kUnset, true)) return false;
  if (!selectProjection) {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
    engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));
  }
  return true;
}

/// Builds the job in a file at `buildPath`, and says what went wrong.
bool FillNewJob(JobLifeCycle& lifeCycle, CCorvaneDoc& document, const NewJobOptions& options,
                const QString& buildPath) {
  if (!lifeCycle.CreateJobFile(buildPath) || !GiveCoordinateSystem(document, options.selectProjection)) {
    MessageBoxText(FormatResourceStringValue(kCannotCreate, options.jobPath));
    return false;
  }
  if (options.enterFirstPoint && !StoreFirstPoint(document, options)) {
    MessageBoxById(kFirstPointNotStored);
    return false;
  }
  return TakeControlFile(document, options);
}

/// Gives a new job, built whole beside it, the name that the surveyor chose; says so when it cannot.
bool MoveIntoPlace(CSurveyFile& job, const QString& path) {
  if (job.MoveTo(path)) return true;
  MessageBoxText(FormatResourceStringValue(kCannotCreate, path));
  return false;
}

/// Where a legacy job is to be converted to; nothing when the surveyor gives up.
std::optional<QString> ChooseConversionTarget(const QString& legacyPath, JobScreens& screens) {
  MessageBoxOptional(kLegacyJobIsConverted);
  const QString target = WithJobExtension(legacyPath);
  if (!FileExists(target)) return target;
  const QString question = FormatResourceStringValue(kReplaceExistingFile, GetFileNameFromPath(target));
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxTextType(question, style) == DialogResult::Yes) return target;
  MessageBoxById(kChooseAnotherName);
  const std::optional<QString> chosen = screens.AskForJobPath(target);
  return chosen ? std::optional(WithJobExtension(*chosen)) : std::nullopt;
}

/// A file that cannot be read is forgotten.
void LoadDescriptions(CCorvaneDoc& document) {
  document.RebuildDescriptionDatabase();
  DescriptionSettings& settings = document.Settings().m_descriptions;
  if (!document.LoadCodedDescriptions(settings.codeFile)) settings.codeFile.clear();
  if (!document.LoadDescriptionList(settings.listFile)) settings.listFile.clear();
}

void ProposeNextPointNames(CCorvaneDoc& document) {
  document.NextNames().currentPoint = document.GetNextPointName(kFirstPointName.toString());
  // A code or description belongs to the job it was typed in: the next job's first point starts without one.
  document.NextNames().lastDescription.clear();
  document.NextNames().lastFeatureCode.clear();
  document.NextNames().lastGnssDescription.clear();
  document.NextNames().lastGnssFeatureCode.clear();
  const CPointRecord* last = document.GetPointBefore({});
  document.m_lastPointName = last ? document.IncrementPointName(last->GetName(), true) : kFirstPointName.toString();
}

bool IsReadOnly(const QString& path) {
  if (!QFileInfo(ResolvePath(path)).permissions().testFlag(QFile::WriteOwner)) return true;
  File forWriting;
  File forReading;
  return !forWriting.Open(path, OpenMode::ReadWrite) && forReading.Open(path, OpenMode::Read);
}

/// A job that is read-only or that another program has open is named as such, for the surveyor can mend either.
TextId OpenFailureText(const QString& path) {
  if (IsJobFileInUse(path)) return kJobIsLocked;
  return IsReadOnly(path) ? kJobIsReadOnly : kCannotOpen;
}

}  // namespace

bool JobLifeCycle::NewJob() {
  if (RunNewJobWizard()) {
    SetUpJob();
    return true;
  }
  if (!m_job.HasJob()) m_job.GetScreens().RequestJobChoice();
  return false;
}

bool JobLifeCycle::RunNewJobWizard() {
  const std::optional<NewJobOptions> options = m_job.GetScreens().AskForNewJob();
  return options && CreateNewJob(*options);
}

bool JobLifeCycle::CreateNewJob(const NewJobOptions& options) {
  std::ignore = WriteProfileString("Files", "Control", {});  // a remembered choice only
  m_job.DeleteContents();
  // The job grows beside its target and takes its place only when whole, so that a job of that name, even the one
  // that was open, outlasts whatever fails on the way.
  const QString buildPath = MakeTempFileName(QFileInfo(ResolvePath(options.jobPath)).absolutePath());
  if (!FillNewJob(*this, m_job, options, buildPath) || !MoveIntoPlace(m_job.GetJobFile(), options.jobPath)) {
    m_job.DeleteContents();
    std::ignore = RemoveFile(buildPath);  // the caller reports the failure; only a stray file stays
    return false;
  }
  m_job.UnitsRecord().SendUnitsToInstruments();
  m_job.m_bNoJob = false;
  m_job.GetScreens().OnJobCreated();
  return true;
}

bool JobLifeCycle::OpenOrOfferAnother(const QString& path) {
  if (OpenJob(path)) return true;
  m_job.DeleteContents();
  m_job.GetScreens().RequestJobChoice();
  return false;
}

bool JobLifeCycle::OpenJob(const QString& path) {
  QString jobPath = WithJobExtension(path);
  if (GetJobFileKind(path) == JobFileKind::LegacyJob) {
    const std::optional<QString> target = ChooseConversionTarget(path, m_job.GetScreens());
    if (!target) return false;
    if (!ConvertLegacyJobFile(path, *target)) {
      MessageBoxText(FormatResourceStringValue(kCannotImport, path));
      return false;
    }
    jobPath = *target;
  }
  if (!FileExists(jobPath)) {
    MessageBoxText(FormatResourceStringValue(kCannotOpen, jobPath));
    return false;
  }

  m_job.DeleteContents();
  if (!OpenJobFile(jobPath)) {
    // A job that is still open was read, and then could not be written to; this program's own lock must not make it
    // look open in another one.
    const TextId failure = m_job.GetJobFile().IsOpen() ? kCannotWriteJob : OpenFailureText(jobPath);
    m_job.DeleteContents();
    MessageBoxText(FormatResourceStringValue(failure, GetFileNameFromPath(jobPath)));
    return false;
  }
  // The job that was open before, and the opening's own buffers, left their memory free in the heap. Handed back, it
  // no longer stays with the program, and the shots stored right after a large job opens cost what they cost in a
  // small job, where they cost a quarter to a third more.
  platform::GiveBackFreeHeapMemory();
  return true;
}

bool JobLifeCycle::ConvertLegacyJobFile(const QString& legacyPath, const QString& targetPath) {
  NewJobOptions options;
  options.jobPath = MakeTempFileName(QFileInfo(ResolvePath(targetPath)).absolutePath());
  bool isConverted = CreateNewJob(options);
  if (isConverted) {
    SetUpJob();
    isConverted = TakeOverLegacyJob(m_job, legacyPath);
  }
  m_job.DeleteContents();
  if (isConverted && !IsJobFileInUse(targetPath) && MoveFileOver(options.jobPath, targetPath)) return true;
  std::ignore = RemoveFile(options.jobPath);  // the caller reports the failure; only a stray file stays
  return false;
}

void JobLifeCycle::SetUpJob() {
  const CWaitCursor wait;
  LoadDescriptions(m_job);
  m_job.m_globals.ResetForNewJob();
  CurrentSetup& setup = m_job.GetCurrentSetup();
  setup.GetRepeatedShots().ForgetStation();
  ProposeNextPointNames(m_job);
  setup.GetGnssSetup().RebuildGnssSetup();
  setup.GetLevelLoops().ResetLevelLoops();
  JobLevelRecords(m_job).RebuildLevelLoops();
  m_job.FeatureRecords().LoadJobFeatureLibrary();
  m_job.TellCompanions([](JobCompanion& each) { each.JobOpened(); });
  m_job.GetScreens().OnJobChanged();
}

}  // namespace corvane
