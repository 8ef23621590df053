// The job's pictures: their records in the job file and the index that the program keeps of them.
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

const QString kMarker = QStringLiteral("PIC_");

// Gives an empty name when the linked record is not found as point metadata, so such a picture
// matches only an empty point name in the search below.
QString PointNameOf(const CCorvaneDoc& document, const CSurveyFileRecordExternalFile& record) {
  const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(record.m_linkedRecord);
  return point ? point->m_pointName : QString();
}

bool IsLivePicture(const CSurveyFileRecordExternalFile& record) {
  return record.m_type == ExternalFileType::Picture && !record.IsDeleted();
}

}  // namespace

// Returns the first live match, or null. Only the record's stored name passes through
// PlainFileName; the caller's fileName is compared as given, ignoring case, so it must already be
// in that plain form.
CSurveyFileRecordExternalFile* CCorvaneDoc::FindPictureFileRecord(const QString& pointName,
                                                                  const QString& fileName) const {
  for (CSurveyFileRecordExternalFile* record : m_RecordIndex.FindAll<CSurveyFileRecordExternalFile>()) {
    if (!IsLivePicture(*record)) continue;
    const bool sameFile = PlainFileName(record->m_fileName).compare(fileName, Qt::CaseInsensitive) == 0;
    if (sameFile && PointNameOf(*this, *record).compare(pointName, Qt::CaseInsensitive) == 0) return record;
  }
  return nullptr;
}

bool CCorvaneDoc::DeletePictureFileRecord(CSurveyFileRecordExternalFile& record) {
  return PurgeRecordAndNotes(&record);
}

PictureNotes CCorvaneDoc::GetPictureNotes(const QString& pointName, const QString& fileName) const {
  PictureNotes notes;
  const CSurveyFileRecordExternalFile* record = FindPictureFileRecord(pointName, fileName);
  if (!record) return notes;
  for (const CSurveyFileRecordNote* note : FindNotesOfRecord(*record)) {
    // A reference to the chosen field, so the first non-empty text of each kind is kept and later
    // notes of that kind are ignored.
    QString& text = note->m_type == NoteType::User ? notes.description : notes.note;
    if (text.isEmpty()) text = note->m_text;
  }
  return notes;
}

void CCorvaneDoc::LoadPictureRecord(const CSurveyFileRecordExternalFile& record) {
  if (!IsLivePicture(record)) return;
  // The file's name says how it was formed: with the job's name and a marker, with the job's name, or alone.
  const QString name = QFileInfo(PlainFileName(record.m_fileName)).completeBaseName();
  // The underscore belongs to the prefix, so job "Site" does not claim "Site2_4". Only the last
  // suffix is dropped: "North.v2.job" gives "North.v2_".
  const QString jobPrefix = QFileInfo(GetJobFilePath()).completeBaseName() + u'_';
  CPictureRecord picture{PictureNamingKind::NameOnly, name, PointNameOf(*this, record)};
  // The longer prefix must be tested first, because a name with the marker also starts with the
  // job prefix. For job "Site", "site_pic_12" becomes "12" here; the branch below would leave
  // "pic_12".
  if (name.startsWith(jobPrefix + kMarker, Qt::CaseInsensitive)) {
    picture.namingKind = PictureNamingKind::JobAndMarker;
    picture.pictureName = name.sliced(jobPrefix.size() + kMarker.size());
  } else if (name.startsWith(jobPrefix, Qt::CaseInsensitive)) {
    picture.namingKind = PictureNamingKind::Job;
    picture.pictureName = name.sliced(jobPrefix.size());
  }
  GetPictureDatabase().Add(picture);
}

}  // namespace corvane
