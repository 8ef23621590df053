// The job's pictures: their records in the job file and the index that the program keeps of them.

#include "corvane/document/job_pictures.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

const QString kMarker = QStringLiteral("PIC_");

constexpr TextId kDefaultDescription{4986};
constexpr TextId kAddedToPoint{5088};
constexpr TextId kAddedToJob{5089};

QString PointNameOf(const CCorvaneDoc& document, const CSurveyFileRecordExternalFile& record) {
  const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(record.m_linkedRecord);
  return point ? point->m_pointName : QString();
}

bool IsLivePicture(const CSurveyFileRecordExternalFile& record) {
  return record.m_type == ExternalFileType::Picture && !record.IsDeleted();
}

/// Deleted with what it belonged to, and so still to be had back; a purged record is not.
bool IsMarkedDeleted(const CSurveyFileRecord& record) {
  return record.IsDeleted() && !record.IsSuperseded();
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString AddedNoteText(const QString& fileName, const QString& pointName) {
  return pointName.isEmpty() ? FormatResourceStringValue(kAddedToJob, fileName)
                             : FormatResourceStringValue(kAddedToPoint, fileName, pointName);
}

/// The surveyor's words about the picture, unless they are only what the note row offers at first.
bool IsWorthKeeping(const QString& description) {
  return !description.isEmpty() && !SameName(description, LoadResourceString(kDefaultDescription));
}

/// The index entry of a picture's record, its names taken apart as they were formed: with the job's name and a marker,
/// with the job's name, or alone. The job's name counts only as this job writes it, so that the name built back from
/// the entry is the file's own: "SITE_Post.jpg" of the job "Site" is a picture named "SITE_Post".
CPictureRecord PictureRecordOf(const CCorvaneDoc& document, const CSurveyFileRecordExternalFile& record) {
  const QString name = QFileInfo(PlainFileName(record.m_fileName)).completeBaseName();
  const QString jobPrefix = QFileInfo(document.GetJobFilePath()).completeBaseName() + u'_';
  CPictureRecord picture{PictureNamingKind::NameOnly, name, PointNameOf(document, record)};
  if (name.startsWith(jobPrefix + kMarker)) {
    picture.namingKind = PictureNamingKind::JobAndMarker;
    picture.pictureName = name.sliced(jobPrefix.size() + kMarker.size());
  } else if (name.startsWith(jobPrefix)) {
    picture.namingKind = PictureNamingKind::Job;
    picture.pictureName = name.sliced(jobPrefix.size());
  }
  return picture;
}

}  // namespace

CSurveyFileRecordExternalFile* JobPictures::FindFileRecord(const CCorvaneDoc& job, const QString& pointName,
                                                           const QString& fileName) {
  for (CSurveyFileRecordExternalFile* record : job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
    if (!IsLivePicture(*record)) continue;
    const bool sameFile = PlainFileName(record->m_fileName).compare(fileName, Qt::CaseInsensitive) == 0;
    if (sameFile && PointNameOf(job, *record).compare(pointName, Qt::CaseInsensitive) == 0) return record;
  }
  return nullptr;
}

bool JobPictures::DeleteFileRecord(CSurveyFileRecordExternalFile& record) {
  return m_job.PurgeRecordAndNotes(&record);
}

PictureNotes JobPictures::GetNotes(const CCorvaneDoc& job, const QString& pointName, const QString& fileName) {
  PictureNotes notes;
  const CSurveyFileRecordExternalFile* record = FindFileRecord(job, pointName, fileName);
  if (!record) return notes;
  for (const CSurveyFileRecordNote* note : job.FindNotesOfRecord(*record)) {
    QString& text = note->m_type == NoteType::User ? notes.description : notes.note;
    if (text.isEmpty()) text = note->m_text;
  }
  return notes;
}

void JobPictures::LoadPictureRecord(const CSurveyFileRecordExternalFile& record) {
  if (IsLivePicture(record)) m_job.GetPictureDatabase().Add(PictureRecordOf(m_job, record));
}

bool JobPictures::DeleteFileRecordWithPoint(CSurveyFileRecordExternalFile& record) {
  const CSurveyFileDelayWriteHelper writes(m_job);
  bool marked = true;
  for (CSurveyFileRecordNote* note : m_job.FindNotesOfRecord(record)) {
    if (!note->IsDeleted()) marked = m_job.GetJobFile().DeleteRecord(*note) && marked;
  }
  return m_job.GetJobFile().DeleteRecord(record) && marked;
}

std::vector<CSurveyFileRecordExternalFile*> JobPictures::PicturesThatWentWithPoint(const CDbId& metaDataId) const {
  std::vector<CSurveyFileRecordExternalFile*> pictures;
  for (CSurveyFileRecordExternalFile* record : m_job.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
    if (record->m_type == ExternalFileType::Picture && IsMarkedDeleted(*record) && record->m_linkedRecord == metaDataId)
      pictures.push_back(record);
  }
  return pictures;
}

bool JobPictures::RestorePicturesOfPoint(const CDbId& metaDataId) {
  const CSurveyFileDelayWriteHelper writes(m_job);
  bool restored = true;
  for (CSurveyFileRecordExternalFile* record : PicturesThatWentWithPoint(metaDataId)) {
    if (!m_job.GetJobFile().UndeleteRecord(*record)) {
      restored = false;
      continue;
    }
    for (CSurveyFileRecordNote* note : m_job.FindNotesOfRecord(*record)) {
      if (IsMarkedDeleted(*note)) restored = m_job.GetJobFile().UndeleteRecord(*note) && restored;
    }
    m_job.GetPictureDatabase().RestorePictureOfPoint(PictureRecordOf(m_job, *record));
  }
  return restored;
}

bool JobPictures::HandOverPicturesOfPoint(const CDbId& replacedMetaDataId, const CDbId& metaDataId) {
  const auto* successor = m_job.FindRecord<CSurveyFileRecordPointMetaData>(metaDataId);
  if (!successor || !replacedMetaDataId) return false;
  const CSurveyFileDelayWriteHelper writes(m_job);
  bool handed = true;
  // The replaced point's records stay as its history; the pictures are filed anew, with their notes, for the mark.
  for (const CSurveyFileRecordExternalFile* former : PicturesThatWentWithPoint(replacedMetaDataId)) {
    const QString pictureName = PictureRecordOf(m_job, *former).pictureName;
    if (m_job.GetPictureDatabase().Find(pictureName, successor->m_pointName)) continue;  // the new point brought it
    const CDbId filed = m_job.AddExternalFileRecord(former->m_fileName, ExternalFileType::Picture, metaDataId);
    const auto* record = m_job.FindRecord<CSurveyFileRecordExternalFile>(filed);
    if (!record) {
      handed = false;
      continue;
    }
    for (const CSurveyFileRecordNote* note : m_job.FindNotesOfRecord(*former)) {
      if (IsMarkedDeleted(*note)) handed = m_job.AddNote(note->m_type, note->m_text, filed) && handed;
    }
    m_job.GetPictureDatabase().RestorePictureOfPoint(PictureRecordOf(m_job, *record));
  }
  return handed;
}

bool JobPictures::StorePointPictures(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                                     bool writeNotes) {
  if (!pictures || !metaDataId) return true;
  // Pictures taken while the point had another name go with the name it is stored under.
  for (CPicture_Property& picture : pictures->m_entries) {
    if (!picture.pointName.isEmpty() && !SameName(picture.pointName, pointName)) picture.pointName = pointName;
  }
  bool filed = true;
  const CPicturePropertyList entries = pictures->m_entries;  // Filing drops the removed ones from the buffer.
  for (const CPicture_Property& picture : entries)
    filed = FilePicture(pictures, picture, metaDataId, writeNotes) && filed;
  return filed;
}

bool JobPictures::StorePictureProperty(CPicture_Property picture, const QString& pointName, const CDbId& metaDataId,
                                       bool writeNotes) {
  if (!pointName.isEmpty() && !SameName(picture.pointName, pointName)) picture.pointName = pointName;
  return FilePicture(nullptr, picture, metaDataId, writeNotes);
}

bool JobPictures::FilePicture(CStillPictureBuffer* pictures, const CPicture_Property& picture, const CDbId& metaDataId,
                              bool writeNotes) {
  const QString fileName = m_job.GetPictureDatabase().GetPictureFileName(picture.namingKind, picture.pictureName);
  switch (picture.state) {
    case PictureState::New:
      return AddPointPicture(pictures, picture.pointName, metaDataId, writeNotes, fileName, picture);
    case PictureState::RemoveKeepFile:
    case PictureState::RemoveDeleteFile:
      RemovePointPicture(pictures, picture.pointName, metaDataId, writeNotes, fileName, picture);
      return true;
    case PictureState::Stored:
      break;
  }
  return true;
}

bool JobPictures::AddPointPicture(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                                  bool writeNotes, const QString& fileName, const CPicture_Property& picture) {
  // A picture that the point has already is not filed twice.
  if (picture.pictureName.isEmpty() || m_job.GetPictureDatabase().Find(picture.pictureName, pointName)) return true;
  const CDbId record = m_job.AddExternalFileRecord(fileName, ExternalFileType::Picture, metaDataId);
  if (!record) return false;
  m_job.GetPictureDatabase().Add({picture.namingKind, picture.pictureName, pointName});
  // A history note; the picture is filed by its own record.
  if (writeNotes) std::ignore = m_job.AddNote(NoteType::Program, AddedNoteText(fileName, pointName), record);
  // The description is the surveyor's own words, kept only in the note: a store that lost it did not succeed.
  if (IsWorthKeeping(picture.description) && !m_job.AddNote(NoteType::User, picture.description, record)) return false;
  if (!pictures) return true;
  for (CPicture_Property& entry : pictures->m_entries) {
    const bool same = SameName(entry.pointName, pointName) && SameName(entry.pictureName, picture.pictureName);
    if (same && entry.state == PictureState::New) entry.state = PictureState::Stored;
  }
  return true;
}

void JobPictures::RemovePointPicture(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                                     bool writeNotes, const QString& fileName, const CPicture_Property& picture) {
  if (picture.pictureName.isEmpty()) return;
  // The index drops the picture's job record with it, so that the picture does not come back when the job reopens.
  if (!m_job.GetPictureDatabase().Remove(picture.pictureName, pointName)) return;
  if (picture.state == PictureState::RemoveDeleteFile) {
    const QString path = QDir(QFileInfo(m_job.GetJobFilePath()).absolutePath()).filePath(fileName);
    if (QFileInfo::exists(path)) std::ignore = DeleteFileWithRetry(path);  // the job has let it go: only a file stays
  }
  const QString note = BuildPictureRemovedNote(picture.state, fileName, pointName);
  // A history note; the picture leaves the point by its own record.
  if (writeNotes && !note.isEmpty()) std::ignore = m_job.AddNote(NoteType::Program, note, metaDataId);
  if (pictures) pictures->m_entries.Remove(picture.pictureName, pointName);
}

// The job in memory asks the document; the document hands the question on.

CSurveyFileRecordExternalFile* CCorvaneDoc::FindPictureFileRecord(const QString& pointName,
                                                                  const QString& fileName) const {
  return JobPictures::FindFileRecord(*this, pointName, fileName);
}

bool CCorvaneDoc::DeletePictureFileRecord(CSurveyFileRecordExternalFile& record) {
  return JobPictures(*this).DeleteFileRecord(record);
}

bool CCorvaneDoc::DeletePictureFileRecordWithPoint(CSurveyFileRecordExternalFile& record) {
  return JobPictures(*this).DeleteFileRecordWithPoint(record);
}

PictureNotes CCorvaneDoc::GetPictureNotes(const QString& pointName, const QString& fileName) const {
  return JobPictures::GetNotes(*this, pointName, fileName);
}

}  // namespace corvane
