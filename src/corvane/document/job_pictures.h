#pragma once

#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordExternalFile;
}

namespace corvane {

class CCorvaneDoc;
class CStillPictureBuffer;
struct CPicture_Property;
struct PictureNotes;

/// The job's pictures: the external-file records that file each picture under its point, with the notes that describe
/// it, and the picture index that the job in memory keeps of them. Made with the job for the calls at hand; it keeps
/// nothing of its own. The job in memory's picture questions are the document's, which hands them on to this class.
class JobPictures {
 public:
  explicit JobPictures(CCorvaneDoc& job) : m_job(job) {}

  /// The live record that files the picture under the point, whatever the case of either name; null without one.
  [[nodiscard]] static CSurveyFileRecordExternalFile* FindFileRecord(const CCorvaneDoc& job, const QString& pointName,
                                                                     const QString& fileName);
  /// The surveyor's description and the program's note of the picture filed under the point.
  [[nodiscard]] static PictureNotes GetNotes(const CCorvaneDoc& job, const QString& pointName, const QString& fileName);

  /// Purges the record with its notes.
  bool DeleteFileRecord(CSurveyFileRecordExternalFile& record);
  /// Marks the record and its notes deleted, as they go with their point, so that they can come back with it.
  bool DeleteFileRecordWithPoint(CSurveyFileRecordExternalFile& record);
  /// Restores the pictures, with their notes, that went with the point when it was deleted. False when a mark could
  /// not be cleared in the job file.
  bool RestorePicturesOfPoint(const CDbId& metaDataId);
  /// Files for a point the pictures, with their notes, that went with the point it replaced, unless it has such a
  /// picture already. False when one could not be written.
  bool HandOverPicturesOfPoint(const CDbId& replacedMetaDataId, const CDbId& metaDataId);
  /// Enters a picture of the job file into the picture index.
  void LoadPictureRecord(const CSurveyFileRecordExternalFile& record);
  /// Files a point's pictures under its name: new ones get their job records, index entries and notes, and those
  /// marked for removal leave the index and the job, with their files when those are to go. `writeNotes` adds the
  /// notes that tell of it. False when a new picture's record could not be written; the others are filed all the same.
  bool StorePointPictures(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                          bool writeNotes);
  /// The same for one picture, without a buffer.
  bool StorePictureProperty(CPicture_Property picture, const QString& pointName, const CDbId& metaDataId,
                            bool writeNotes);

 private:
  /// The pictures' records that were marked deleted with the point, and can be had back.
  [[nodiscard]] std::vector<CSurveyFileRecordExternalFile*> PicturesThatWentWithPoint(const CDbId& metaDataId) const;
  /// Files one picture of a point as its state says: a new one is added, one marked for removal removed.
  bool FilePicture(CStillPictureBuffer* pictures, const CPicture_Property& picture, const CDbId& metaDataId,
                   bool writeNotes);
  bool AddPointPicture(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                       bool writeNotes, const QString& fileName, const CPicture_Property& picture);
  void RemovePointPicture(CStillPictureBuffer* pictures, const QString& pointName, const CDbId& metaDataId,
                          bool writeNotes, const QString& fileName, const CPicture_Property& picture);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
