#include "corvane/document/reference_file.h"

#include "corvane/document/dc_file_import.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_kind.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kRelinkedNote{7768};

bool IsLinkRecord(const CSurveyFileRecordExternalFile& file) {
  return file.m_type == ExternalFileType::ReferenceLink && !file.IsDeleted();
}

/// The name as it is kept from now on: the file lies beside the job.
QString LinkedFileName(const QString& stored) {
  return GetFileNameFromPath(stored);
}

}  // namespace

CSurveyFileRecordExternalFile* JobReferenceFile::GetReferenceLinkRecord() const {
  CSurveyFileRecordExternalFile* link = nullptr;
  for (CSurveyFileRecordExternalFile* file : m_job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
    if (IsLinkRecord(*file)) link = file;
  }
  return link;
}

bool JobReferenceFile::LinkReferenceFile(const QString& path, bool quiet, bool checkSystem) {
  const bool report = !quiet;
  // A name without a folder is the job's own reference file, beside it.
  const QString located = GetFolderFromPath(path).isEmpty() ? GetFolderFromPath(m_job.GetJobFilePath()) + path : path;
  const QString name = GetFileNameFromPath(located);
  const ImportOptions options{.mode = ImportMode::Reference, .offerSystem = report, .report = report};
  switch (GetJobFileKind(located)) {
    case JobFileKind::Job:
      return JobFileMerge(m_job, options).Merge(located, name);
    case JobFileKind::DcFile:
      return DcFileImport(m_job, options).Import(located, m_job.GetLayerDatabase().GetReferenceLayerId());
    case JobFileKind::ExchangeXml:
      return ExchangeXmlImport(m_job, options).Import(located, name);
    case JobFileKind::LegacyJob:
      return LegacyJobImport(m_job).Link(located, report, checkSystem);
    case JobFileKind::Other:
      break;
  }
  return false;
}

bool JobReferenceFile::RelinkReferenceFile() {
  const CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord();
  if (!link) return false;
  const QString name = LinkedFileName(link->m_fileName);
  if (name.compare(link->m_fileName, Qt::CaseInsensitive) != 0) {
    // A job that cannot drop the old link would take a second one beside it.
    if (!UnlinkReferenceFile()) return false;
    if (m_job.AddExternalFileRecord(name, ExternalFileType::ReferenceLink)) {
      // A history note; the new link stands whether or not it is written.
      std::ignore = m_job.AddNote(NoteType::Program, FormatResourceStringValue(kRelinkedNote, name));
    }
  }
  return GetReferenceLinkRecord() && LinkReferenceFile(name, /*quiet=*/true, /*checkSystem=*/false);
}

bool JobReferenceFile::ReloadReferenceFile() {
  const CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord();
  if (!link || link->m_fileFlags.testFlag(ExternalFileFlag::InUse)) return false;
  if (!RelinkReferenceFile()) {
    UnloadReferencePoints();
    return false;
  }
  CSurveyFileRecordExternalFile* relinked = GetReferenceLinkRecord();
  if (relinked && !m_job.GetJobFile().MarkExternalFileInUse(*relinked, true)) {
    // The points are shown all the same, and the link says so while the job is open; only the next opening, which
    // finds no mark in the file, leaves them out.
    relinked->m_fileFlags.setFlag(ExternalFileFlag::InUse);
  }
  return true;
}

void JobReferenceFile::UnloadReferencePoints() {
  if (CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord()) {
    // The points go all the same; the mark is set again when they are loaded.
    std::ignore = m_job.GetJobFile().MarkExternalFileInUse(*link, false);
  }
  std::vector<QString> names;
  for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
    if (point->IsExternalReference()) names.push_back(point->GetName());
  }
  for (const QString& name : names) {
    if (CPointRecord* point = m_job.GetPointDatabase().FindPointByName(name))
      m_job.GetPointDatabase().RemovePoint(*point);
  }
}

bool JobReferenceFile::UnlinkReferenceFile() {
  const CWaitCursor wait;
  UnloadReferencePoints();
  bool isUnlinked = true;
  for (CSurveyFileRecordExternalFile* file : m_job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
    // A link left behind is marked unused above, so the next opening loads no points through it.
    if (IsLinkRecord(*file) && !m_job.PurgeRecord(file)) isUnlinked = false;
  }
  return isUnlinked;
}

}  // namespace corvane
