#pragma once

#include <cstdint>
#include <vector>

#include "corvane/jobdata/pictures/still_picture_buffer.h"

namespace corvane {

class CJobFileDoc;

/// The job note that records a picture's removal: detached with its file kept or deleted, or, for a picture of no
/// point, deleted (empty when such a picture's file stays).
[[nodiscard]] QString BuildPictureRemovedNote(PictureState state, const QString& fileName, const QString& pointName);

/// One picture of the job, known by its own name and its point's, both ignoring case.
struct CPictureRecord {
  PictureNamingKind namingKind = PictureNamingKind::NameOnly;
  QString pictureName;
  QString pointName;  ///< empty for a picture of no point
};

/// The index of the job's pictures, in the order in which they were added.
class CPictureDatabase {
 public:
  explicit CPictureDatabase(CJobFileDoc& document) : m_document(document) {}

  /// False when the point has that picture already.
  bool Add(CPictureRecord picture);
  /// Drops the picture from the index and deletes its job record; the file stays. False when it is not in the index.
  bool Remove(const QString& pictureName, const QString& pointName);
  /// For a point that is being deleted: notes the loss of its pictures and marks their job records deleted. They stay
  /// in the index as pictures of no point, and their files stay too.
  void DeletePicturesOfPoint(const QString& pointName);
  /// For a point that is being restored: gives it back a picture that its deletion left as one of no point.
  void RestorePictureOfPoint(CPictureRecord picture);
  void RenamePoint(const QString& oldName, const QString& newName);
  void DeleteAll() { m_pictures.clear(); }

  [[nodiscard]] const CPictureRecord* Find(const QString& pictureName, const QString& pointName) const;
  [[nodiscard]] bool IsNameUsedByOtherPoint(const QString& pictureName, const QString& pointName) const;
  /// Adds the point's pictures to the buffer as stored ones; false when it has none.
  bool LoadPicturesOfPoint(const QString& pointName, CStillPictureBuffer& buffer) const;
  [[nodiscard]] const std::vector<CPictureRecord>& Pictures() const { return m_pictures; }

  /// The name of the picture's file, which lies in the job's folder.
  [[nodiscard]] QString GetPictureFileName(PictureNamingKind namingKind, const QString& pictureName) const;

 private:
  CJobFileDoc& m_document;
  std::vector<CPictureRecord> m_pictures;
};

/// A byte count in decimal units: "999B", "1.50KB", "2.00MB".
[[nodiscard]] QString FormatPictureFileSize(std::uint64_t byteCount);

}  // namespace corvane
