#include "corvane/editors/picture_list.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr TextId kRemovedOfPoint{8995};
constexpr TextId kRemoved{8996};

QDateTime CreationTime(const QFileInfo& file) {
  const QDateTime born = file.birthTime();
  return born.isValid() ? born : file.lastModified();
}

}  // namespace

QString PicturePath(const CCorvaneDoc& document, const CPictureRecord& picture) {
  const QString folder = QFileInfo(document.GetJobFilePath()).absolutePath();
  return folder + u'/' + document.GetPictureDatabase().GetPictureFileName(picture.namingKind, picture.pictureName);
}

std::vector<StillPictureRow> CollectPictureRows(const CCorvaneDoc& document) {
  std::vector<StillPictureRow> rows;
  for (const CPictureRecord& picture : document.GetPictureDatabase().Pictures()) {
    const QString path = PicturePath(document, picture);
    const QFileInfo file(path);
    // A picture whose file has gone is not listed.
    if (!file.exists()) continue;
    const PictureNotes notes = document.GetPictureNotes(picture.pointName, file.fileName());
    rows.push_back(
        {picture, path, CreationTime(file), static_cast<std::uint64_t>(file.size()), notes.note, notes.description});
  }
  return rows;
}

bool IsFileShared(const CCorvaneDoc& document, const CPictureRecord& picture) {
  return document.GetPictureDatabase().IsNameUsedByOtherPoint(picture.pictureName, picture.pointName);
}

bool RemovePicture(CCorvaneDoc& document, const CPictureRecord& picture) {
  const CPictureRecord removed = picture;  // The index entry goes with the removal.
  const QString path = PicturePath(document, removed);
  const QString fileName = QFileInfo(path).fileName();
  const bool keepFile = IsFileShared(document, removed);
  const QString note = removed.pointName.isEmpty()
                           ? FormatResourceStringValue(kRemoved, fileName)
                           : FormatResourceStringValue(kRemovedOfPoint, fileName, removed.pointName);
  document.AddNote(NoteType::Program, note, {});
  const bool fileGone = keepFile || !QFileInfo::exists(path) || RemoveFile(path);
  document.GetPictureDatabase().Remove(removed.pictureName, removed.pointName);
  return fileGone;
}

}  // namespace corvane
