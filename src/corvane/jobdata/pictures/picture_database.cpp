/*
 * Keeps the job's list of pictures and, on removal, the matching picture records in the job file.
 * The list stores a naming kind and a name; the file name built from them, together with the point
 * name, is the key to the job record. Deleting a point does not drop its pictures but clears their
 * point name, and restoring the point looks for such an entry to attach again. Adding, renaming
 * and restoring change the list alone.
 */
#include "corvane/jobdata/pictures/picture_database.h"

#include <algorithm>

#include <QFileInfo>

#include "corvane/jobdata/job_file_doc.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kPictureRemovedFileKept{5085};
constexpr TextId kPictureRemovedFileDeleted{5086};
constexpr TextId kPictureOfNoPointDeleted{5087};

bool BelongsTo(const CPictureRecord& picture, const QString& pointName) {
  return picture.pointName.compare(pointName, Qt::CaseInsensitive) == 0;
}

bool IsNamed(const CPictureRecord& picture, const QString& pictureName) {
  return picture.pictureName.compare(pictureName, Qt::CaseInsensitive) == 0;
}

}  // namespace

// For a picture of no point, a kept file gives an empty text and any other state gives the note of
// a deleted file.
QString BuildPictureRemovedNote(PictureState state, const QString& fileName, const QString& pointName) {
  const bool fileKept = state == PictureState::RemoveKeepFile;
  if (pointName.isEmpty()) return fileKept ? QString() : FormatResourceStringValue(kPictureOfNoPointDeleted, fileName);
  return FormatResourceStringValue(fileKept ? kPictureRemovedFileKept : kPictureRemovedFileDeleted, fileName,
                                   pointName);
}

bool CPictureDatabase::Add(CPictureRecord picture) {
  // Both names must match for a duplicate, so two points may each have a picture of the same name.
  if (Find(picture.pictureName, picture.pointName)) return false;
  m_pictures.push_back(std::move(picture));
  return true;
}

bool CPictureDatabase::Remove(const QString& pictureName, const QString& pointName) {
  const CPictureRecord* picture = Find(pictureName, pointName);
  if (!picture) return false;
  // Built before the erase below, which ends the life of the entry that the pointer refers to.
  const QString fileName = GetPictureFileName(picture->namingKind, picture->pictureName);
  // A picture without a job record is still dropped from the list.
  if (auto* record = m_document.FindPictureFileRecord(pointName, fileName)) m_document.DeletePictureFileRecord(*record);
  // Find returns a pointer into the vector, so its distance from data() is the entry's index.
  m_pictures.erase(m_pictures.begin() + (picture - m_pictures.data()));
  return true;
}

void CPictureDatabase::RenamePoint(const QString& oldName, const QString& newName) {
  for (CPictureRecord& picture : m_pictures) {
    if (BelongsTo(picture, oldName)) picture.pointName = newName;
  }
}

void CPictureDatabase::DeletePicturesOfPoint(const QString& pointName) {
  // An empty name would match the pictures that have no point already.
  if (pointName.isEmpty()) return;
  for (CPictureRecord& picture : m_pictures) {
    if (!BelongsTo(picture, pointName)) continue;
    const QString fileName = GetPictureFileName(picture.namingKind, picture.pictureName);
    // The note is added first, while the record can still supply the link to what it belongs to. A
    // note that cannot be added does not stop the deletion.
    if (auto* record = m_document.FindPictureFileRecord(pointName, fileName)) {
      // A history note; the picture leaves the point by its own record.
      std::ignore = m_document.AddNote(NoteType::Program,
                                       BuildPictureRemovedNote(PictureState::RemoveKeepFile, fileName, pointName),
                                       record->m_linkedRecord);
      m_document.DeletePictureFileRecordWithPoint(*record);
    }
    // The entry stays, so that RestorePictureOfPoint can find it by picture name and empty point
    // name.
    picture.pointName.clear();
  }
}

void CPictureDatabase::RestorePictureOfPoint(CPictureRecord picture) {
  if (Find(picture.pictureName, picture.pointName)) return;
  // Deleting the point left the picture here as one of no point, unless the job has such a picture of its own.
  const QString fileName = GetPictureFileName(picture.namingKind, picture.pictureName);
  const auto detached = std::ranges::find_if(m_pictures, [&](const CPictureRecord& entry) {
    return IsNamed(entry, picture.pictureName) && entry.pointName.isEmpty();
  });
  // A job record with no point shows that the detached entry is a picture in its own right, so it
  // is left alone and the restored one is appended. Otherwise picture "A" of point "P1", left as
  // "A" of no point, simply gets "P1" back.
  if (detached != m_pictures.end() && !m_document.FindPictureFileRecord({}, fileName)) {
    detached->pointName = picture.pointName;
    return;
  }
  m_pictures.push_back(std::move(picture));
}

// The pointer leads into the vector and holds only until the list next changes.
const CPictureRecord* CPictureDatabase::Find(const QString& pictureName, const QString& pointName) const {
  const auto found = std::ranges::find_if(m_pictures, [&](const CPictureRecord& picture) {
    return IsNamed(picture, pictureName) && BelongsTo(picture, pointName);
  });
  return found == m_pictures.end() ? nullptr : &*found;
}

// A picture of no point counts as another point's when a point name is given.
bool CPictureDatabase::IsNameUsedByOtherPoint(const QString& pictureName, const QString& pointName) const {
  return !pictureName.isEmpty() && std::ranges::any_of(m_pictures, [&](const CPictureRecord& picture) {
    return IsNamed(picture, pictureName) && !BelongsTo(picture, pointName);
  });
}

bool CPictureDatabase::LoadPicturesOfPoint(const QString& pointName, CStillPictureBuffer& buffer) const {
  bool found = false;
  for (const CPictureRecord& picture : m_pictures) {
    if (!BelongsTo(picture, pointName)) continue;
    const QString fileName = GetPictureFileName(picture.namingKind, picture.pictureName);
    // The description comes from the job's notes, as the list does not hold it. AddOrUpdate
    // replaces an entry of the same picture name that the buffer already has.
    buffer.m_entries.AddOrUpdate({picture.namingKind, PictureState::Stored, picture.pointName, picture.pictureName,
                                  m_document.GetPictureNotes(pointName, fileName).description});
    found = true;
  }
  return found;
}

// For a job file "site.v2.ext" and picture "A", the results are "site.v2_PIC_A.jpg",
// "site.v2_A.jpg" and "A.jpg"; only the last suffix of the job's name is dropped.
QString CPictureDatabase::GetPictureFileName(PictureNamingKind namingKind, const QString& pictureName) const {
  const QString jobTitle = QFileInfo(m_document.GetJobFilePath()).completeBaseName();
  const QString fileName = pictureName + ".jpg";
  switch (namingKind) {
    case PictureNamingKind::JobAndMarker:
      return jobTitle + "_PIC_" + fileName;
    case PictureNamingKind::Job:
      return jobTitle + "_" + fileName;
    default:
      return fileName;
  }
}

QString FormatPictureFileSize(std::uint64_t byteCount) {
  // Largest unit first, because the loop takes the first one that the size reaches: 2500000 passes
  // over GB and gives "2.50MB". Below 1000 no unit fits and the exact count is printed.
  static constexpr std::pair<double, const char*> kUnits[] = {{1e9, "GB"}, {1e6, "MB"}, {1e3, "KB"}};
  constexpr int kDecimals = 2;
  const auto size = static_cast<double>(byteCount);
  for (const auto& [bytes, unit] : kUnits) {
    if (size >= bytes) return QString::number(size / bytes, 'f', kDecimals) + unit;
  }
  return QString::number(byteCount) + "B";
}

}  // namespace corvane
