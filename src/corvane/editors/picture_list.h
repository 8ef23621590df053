#pragma once

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>

#include "corvane/jobdata/pictures/picture_database.h"

// The job's pictures as the picture manager lists them, and their removal.
namespace corvane {

class CCorvaneDoc;

struct StillPictureRow {
  CPictureRecord picture;
  QString path;
  QDateTime created;  ///< the file's birth where the file system keeps it, else its last change
  std::uint64_t size = 0;
  QString note;
  QString description;
};

/// The full path of a picture's file, in the job's folder.
[[nodiscard]] QString PicturePath(const CCorvaneDoc& document, const CPictureRecord& picture);
/// The pictures whose files are there, in the order of the index.
[[nodiscard]] std::vector<StillPictureRow> CollectPictureRows(const CCorvaneDoc& document);

/// How the picture list is sorted: 0 unsorted, else two states a column (1 and 2 for column 0, 3 and 4 for column 1,
/// and so on), the first of which was reached by the first tap on that column.
using PictureSortState = int;

/// Sorts the rows by a column of the list (name, point, date, size, note, description) for a tap on its heading made in
/// `state`, and answers the state afterwards. The first tap sorts names, points, notes and descriptions ascending and
/// dates and sizes newest and largest first; each further tap on the same column reverses the order.
PictureSortState SortPictureRows(std::vector<StillPictureRow>& rows, int column, PictureSortState state);
/// Puts freshly collected rows back into the order that `state` describes.
void ReapplyPictureSort(std::vector<StillPictureRow>& rows, PictureSortState state);

/// Whether another point has a picture of that name, whose file must then stay.
[[nodiscard]] bool IsFileShared(const CCorvaneDoc& document, const CPictureRecord& picture);
/// Takes the picture out of the job with a note that says so, and deletes its file unless it is shared. False when the
/// file could not be deleted; the picture is out of the job all the same.
bool RemovePicture(CCorvaneDoc& document, const CPictureRecord& picture);

}  // namespace corvane
