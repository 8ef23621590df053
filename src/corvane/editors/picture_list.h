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

/// Whether another point has a picture of that name, whose file must then stay.
[[nodiscard]] bool IsFileShared(const CCorvaneDoc& document, const CPictureRecord& picture);
/// Takes the picture out of the job with a note that says so, and deletes its file unless it is shared. False when the
/// file could not be deleted; the picture is out of the job all the same.
bool RemovePicture(CCorvaneDoc& document, const CPictureRecord& picture);

}  // namespace corvane
