#include "corvane/document/job_document.h"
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

CSurveyFileRecordExternalFile* CCorvaneDoc::GetReferenceLinkRecord() const {
  CSurveyFileRecordExternalFile* link = nullptr;
  for (CSurveyFileRecordExternalFile* file : m_RecordIndex.FindAll<CSurveyFileRecordExternalFile>()) {
    if (IsLinkRecord(*file)) link = file;
  }
  return link;
}

bool CCorvaneDoc::RelinkReferenceFile() {
  const CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord();
  if (!link) return false;
  const QString name = LinkedFileName(link->m_fileName);
  if (name.compare(link->m_fileName, Qt::CaseInsensitive) != 0) {
    // A job that cannot drop the old link would take a second one beside it.
    if (!UnlinkReferenceFile()) return false;
    if (AddExternalFileRecord(name, ExternalFileType::ReferenceLink)) {
      // A history note; the new link stands whether or not it is written.
      std::ignore = AddNote(NoteType::Program, FormatResourceStringValue(kRelinkedNote, name));
    }
  }
  return GetReferenceLinkRecord() && LinkReferenceFile(name, /*quiet=*/true, /*checkSystem=*/false);
}

bool CCorvaneDoc::ReloadReferenceFile() {
  const CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord();
  if (!link || link->m_fileFlags.testFlag(ExternalFileFlag::InUse)) return false;
  if (!RelinkReferenceFile()) {
    UnloadReferencePoints();
    return false;
  }
  CSurveyFileRecordExternalFile* relinked = GetReferenceLinkRecord();
  return relinked && m_JobFile.MarkExternalFileInUse(*relinked, true);
}

void CCorvaneDoc::UnloadReferencePoints() {
  if (CSurveyFileRecordExternalFile* link = GetReferenceLinkRecord()) {
    // The points go all the same; the mark is set again when they are loaded.
    std::ignore = m_JobFile.MarkExternalFileInUse(*link, false);
  }
  std::vector<QString> names;
  for (const CPointRecord* point : GetPointDatabase().Points()) {
    if (point->IsExternalReference()) names.push_back(point->GetName());
  }
  for (const QString& name : names) {
    if (CPointRecord* point = GetPointDatabase().FindPointByName(name)) GetPointDatabase().RemovePoint(*point);
  }
}

bool CCorvaneDoc::UnlinkReferenceFile() {
  const CWaitCursor wait;
  UnloadReferencePoints();
  bool isUnlinked = true;
  for (CSurveyFileRecordExternalFile* file : m_RecordIndex.FindAll<CSurveyFileRecordExternalFile>()) {
    // A link left behind is marked unused above, so the next opening loads no points through it.
    if (IsLinkRecord(*file) && !PurgeRecord(file)) isUnlinked = false;
  }
  return isUnlinked;
}

}  // namespace corvane
