#include "corvane/editors/picture_list.h"

#include <algorithm>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

enum PictureColumn { kName, kPoint, kDate, kSize, kNote, kDescription, kColumnCount };

constexpr PictureSortState FirstStateOf(int column) {
  return 2 * column + 1;
}

/// Negative, zero or positive as `a` comes before, with or after `b` in the column's ascending order.
int CompareAscending(const StillPictureRow& a, const StillPictureRow& b, int column) {
  const auto threeWay = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case kName:
      return a.picture.pictureName.compare(b.picture.pictureName, Qt::CaseInsensitive);
    case kPoint:
      return ComparePointNames(a.picture.pointName, b.picture.pointName);
    case kDate:
      return threeWay(a.created.toMSecsSinceEpoch(), b.created.toMSecsSinceEpoch());
    case kSize:
      return threeWay(a.size, b.size);
    case kNote:
      return a.note.compare(b.note, Qt::CaseSensitive);
    case kDescription:
      return a.description.compare(b.description, Qt::CaseSensitive);
    default:
      return 0;
  }
}

/// Whether a tap made in `state` sorts the column against its natural first order (names up, dates and sizes down).
bool IsReversedTap(int column, PictureSortState state) {
  return state == FirstStateOf(column);
}

void SortRows(std::vector<StillPictureRow>& rows, int column, bool reversed) {
  // Dates and sizes come newest and largest first on the first tap.
  const bool descending = (column == kDate || column == kSize) != reversed;
  std::stable_sort(rows.begin(), rows.end(), [&](const StillPictureRow& a, const StillPictureRow& b) {
    const int order = CompareAscending(a, b, column);
    return descending ? order > 0 : order < 0;
  });
}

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

PictureSortState SortPictureRows(std::vector<StillPictureRow>& rows, int column, PictureSortState state) {
  if (column < 0 || column >= kColumnCount) return state;
  const bool reversed = IsReversedTap(column, state);
  SortRows(rows, column, reversed);
  return reversed ? FirstStateOf(column) + 1 : FirstStateOf(column);
}

void ReapplyPictureSort(std::vector<StillPictureRow>& rows, PictureSortState state) {
  if (state <= 0) return;
  const int column = (state - 1) / 2;
  if (column >= kColumnCount) return;
  SortRows(rows, column, /*reversed=*/state != FirstStateOf(column));
}

bool IsFileShared(const CCorvaneDoc& document, const CPictureRecord& picture) {
  return document.GetPictureDatabase().IsNameUsedByOtherPoint(picture.pictureName, picture.pointName);
}

bool RemovePicture(CCorvaneDoc& document, const CPictureRecord& picture) {
  const CPictureRecord removed = picture;  // The index entry goes with the removal.
  const QString path = PicturePath(document, removed);
  const QString fileName = QFileInfo(path).fileName();
  const bool keepFile = IsFileShared(document, removed);
  const PictureState state = keepFile ? PictureState::RemoveKeepFile : PictureState::RemoveDeleteFile;
  const QString note = BuildPictureRemovedNote(state, fileName, removed.pointName);
  // A history note; the picture leaves the point whether or not the job holds it.
  if (!note.isEmpty()) std::ignore = document.AddNote(NoteType::Program, note, {});
  const bool fileGone = keepFile || !QFileInfo::exists(path) || RemoveFile(path);
  document.GetPictureDatabase().Remove(removed.pictureName, removed.pointName);
  return fileGone;
}

}  // namespace corvane
