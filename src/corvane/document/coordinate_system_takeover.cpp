#include "corvane/document/coordinate_system_takeover.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/legacy_projection_block.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kTakeOver{4257};
constexpr TextId kControlFile{4258};
constexpr TextId kImportedJob{4259};
constexpr TextId kSystemsDiffer{4260};
constexpr TextId kReferenceFile{7777};
constexpr TextId kNotUsable{2408};
constexpr TextId kTakenFromJob{7771};
constexpr TextId kTakenFromReference{7773};
constexpr TextId kJobSystemNotUsed{7774};
constexpr TextId kReferenceSystemNotUsed{7776};
constexpr TextId kTakenFromLegacyJob{5973};
constexpr TextId kTakenFromLegacyReference{7772};
constexpr TextId kLegacyJobSystemNotUsed{5972};
constexpr TextId kLegacyReferenceSystemNotUsed{7775};
constexpr TextId kNotStored{8984};
constexpr TextId kCannotBeBuilt{9782};

/// The program's own form of a coordinate system; without a record, none.
CCvanProjectionRecord ToJobRecord(const CMorwickProjectionRecord& record, int horizontalMode, int verticalMode) {
  CCvanProjectionRecord job;
  if (record.HasRecord() && Failed(CopyToJobRecord(record, job))) job.SetDefaults();
  job.m_wHvnProjectionH = static_cast<HorizontalProjectionMode>(horizontalMode);
  job.m_wHvnProjectionV = static_cast<VerticalProjectionMode>(verticalMode);
  return job;
}

/// The other job's coordinate system in the program's own form; none when its record cannot be built into one, as
/// when a file's system lacks its names or a record that it needs.
std::optional<CCvanProjectionRecord> ToJobRecord(CSurveyFileRecordProjection record) {
  CMorwickProjectionRecord built;
  CCvanProjectionRecord job;
  if (Failed(BuildFromJobFileRecord(record, built)) || !built.HasRecord() ||
      Failed(built.SetZoneGroupName(record.m_recordName, record.m_zoneGroupName)) ||
      Failed(CopyToJobRecord(built, job))) {
    return std::nullopt;
  }
  job.m_wHvnProjectionH = record.m_horizontalProjectionMode;
  job.m_wHvnProjectionV = record.m_verticalProjectionMode;
  return job;
}

bool HasCoordinateSystem(const CCvanProjectionRecord& record) {
  return record.HasMapProjection() || record.HasLocalization();
}

/// The legacy job's coordinate system, with the modes its block holds; none when the block cannot hold one.
CCvanProjectionRecord ToJobRecord(QByteArrayView block) {
  CCvanProjectionRecord record;
  if (!BlockToProjectionRecord(block, record)) record.SetDefaults();
  return record;
}

CCvanProjectionRecord CurrentJobRecord(const CHvnProjection& engine) {
  return ToJobRecord(engine.GetProjectionRecord(false), engine.GetHorizontalMode(), engine.GetVerticalMode());
}

bool ConfirmDifferentSystems(const QString& otherJob) {
  return MessageBoxTextType(FormatResourceStringValue(kSystemsDiffer, otherJob, otherJob),
                            MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Ok;
}

bool AskToTakeOver(const QString& otherJob) {
  return MessageBoxTextType(FormatResourceStringValue(kTakeOver, otherJob),
                            MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

}  // namespace

bool CoordinateSystemTakeover::FromJobFile(const QString& path, const CSurveyFileRecordProjection* record,
                                           bool textChoice, bool ask, bool reference) {
  if (!record) return false;
  if (record->m_projectionType == CSurveyFileRecordProjection::kNoProjection) return true;
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const std::optional<CCvanProjectionRecord> built = ToJobRecord(*record);
  const CCvanProjectionRecord own = CurrentJobRecord(engine);
  const QString otherJob = LoadResourceString(reference ? kReferenceFile : textChoice ? kControlFile : kImportedJob);
  // The file describes a system that does not make one, as when it lacks its names or a record that it needs: its
  // points come without it, and the surveyor is told so, where the system was dropped without a word and geodetic
  // points stood nowhere.
  if (!built || !HasCoordinateSystem(*built)) {
    MessageBoxTextType(FormatResourceStringValue(kCannotBeBuilt, otherJob), MessageStyle::Warning);
    return true;
  }
  const CCvanProjectionRecord& other = *built;

  if (HasCoordinateSystem(own)) return other == own || ConfirmDifferentSystems(otherJob);
  if (ask && !AskToTakeOver(otherJob)) return true;
  const bool hadProjection = engine.HasProjection();
  CSurveyFileRecordProjection copy = *record;
  QString note;
  if (engine.SetFromJobFileRecord(copy)) {
    note = FormatResourceStringValue(reference ? kTakenFromReference : kTakenFromJob, GetFileNameFromPath(path));
  } else {
    QString text = engine.GetErrorText();
    if (!text.isEmpty()) text += text.endsWith('.') ? " " : ". ";
    MessageBoxTextType(text + LoadResourceString(kNotUsable), MessageStyle::Error);
    engine.Reset();
    note = LoadResourceString(reference ? kReferenceSystemNotUsed : kJobSystemNotUsed);
  }
  // Whatever came of it is recorded in the job, with its note.
  const CMorwickProjectionRecord taken = engine.GetProjectionRecord(false);
  if (!hadProjection) engine.ResetRecords();
  Store(taken, note);
  return true;
}

bool CoordinateSystemTakeover::FromLegacyJob(const CJobFile& file, bool textChoice, bool ask, bool reference) {
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  const QByteArray& block = file.GetCoordinateSystemBlock();
  const CCvanProjectionRecord other = ToJobRecord(block);
  if (!HasCoordinateSystem(other)) return true;
  // Unlike the question, the warning names a reference file as such.
  const QString otherJob = LoadResourceString(textChoice ? kControlFile : kImportedJob);
  if (const CCvanProjectionRecord own = CurrentJobRecord(engine); HasCoordinateSystem(own)) {
    return other == own || ConfirmDifferentSystems(reference ? LoadResourceString(kReferenceFile) : otherJob);
  }
  if (ask && !AskToTakeOver(otherJob)) return true;

  const bool hadProjection = engine.HasProjection();
  QString note;
  if (m_job.CoordinateSystem().ApplyProjection(block)) {
    note = FormatResourceStringValue(reference ? kTakenFromLegacyReference : kTakenFromLegacyJob,
                                     GetFileNameFromPath(file.GetFilePath()));
  } else {
    // The projection has shown why it refused the block.
    MessageBoxByIdType(kNotUsable, MessageStyle::Error);
    engine.Reset();
    note = LoadResourceString(reference ? kLegacyReferenceSystemNotUsed : kLegacyJobSystemNotUsed);
  }
  const CMorwickProjectionRecord taken = engine.GetProjectionRecord(false);
  if (!hadProjection) engine.ResetRecords();
  Store(taken, note);
  return true;
}

void CoordinateSystemTakeover::Store(const CMorwickProjectionRecord& taken, const QString& note) {
  // The import goes on as with a system that could not be used; the surveyor learns that the job did not keep it.
  if (!m_job.CoordinateSystem().StoreProjection(taken, {note})) MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

bool CoordinateSystemTakeover::ConfirmLegacyJob(const CJobFile& file) {
  const CCvanProjectionRecord other = ToJobRecord(file.GetCoordinateSystemBlock());
  if (!HasCoordinateSystem(other) || other == CurrentJobRecord(m_job.GetCurrentSetup().GetProjectionEngine()))
    return true;
  return ConfirmDifferentSystems(LoadResourceString(kControlFile));
}

}  // namespace corvane
