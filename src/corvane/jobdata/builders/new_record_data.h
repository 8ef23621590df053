#pragma once

#include <cstddef>
#include <functional>

#include <QString>

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"

namespace corvane {

class CCompoundSmartDescCtrl;
class CCorvaneDoc;
class CJobFileDoc;
class CPointRecord;

/// What the surveyor chose to do on finding that a new point's name is taken.
enum class ExistingPointAction {
  None = 0,  ///< nothing was asked
  CheckShot = 1,
  StoreToExisting = 2,
  LevelToExisting = 3,
  CloseLevelLoop = 4,
  UseNewName = 5,
  Overwrite = 6,
  AverageOnGrid = 7,
  AverageGeodetic = 8,
  AddDifferenceNotes = 9,
};

/// What became of a builder's last store, for a caller that was given nothing back.
enum class StoreOutcome {
  Stored,
  Discarded,   ///< the surveyor's answer kept it out: a repeated shot dropped, a prompt cancelled, a merge declined
  NotWritten,  ///< the job did not take it: its records could not be written, or the point could not be placed
};

/// Which rows the prompt for a new point's details shows.
struct PointPrompts {
  // As the settings have them for each kind of point. Attributes are asked for only in a job with a feature library.
  [[nodiscard]] static PointPrompts ForComputedPoints(const CJobFileDoc& job);
  [[nodiscard]] static PointPrompts ForMeasuredPoints(const CJobFileDoc& job);
  [[nodiscard]] static PointPrompts ForStakedPoints(const CJobFileDoc& job);

  bool name = false;
  bool description = false;
  bool layer = false;
  bool attributes = false;
  bool picture = false;
  bool elevation = false;
  bool target = false;

  /// The name alone does not open the prompt.
  [[nodiscard]] bool NeedsPrompt() const {
    return description || layer || attributes || picture || elevation || target;
  }
  /// Every detail of a stored point is asked for.
  [[nodiscard]] bool AsksForEverything() const { return name && description && layer && attributes && picture; }
};

/// The base of the builders through which every routine stores a point. A builder is filled by its screen, lives for
/// one store, and is handed to the job document's store operation of its kind, which notes its outcome here. It is
/// made for one job, whose layers and points it reads; the job outlives it.
class CNewRecordData {
 public:
  /// Starts on the job's default layer.
  explicit CNewRecordData(const CJobFileDoc& job, QString name = {}, QString description = {});
  CNewRecordData(const CNewRecordData&) = default;
  CNewRecordData& operator=(const CNewRecordData&) = default;
  virtual ~CNewRecordData() = default;

  /// The job that the point is built for.
  [[nodiscard]] const CJobFileDoc& GetJob() const { return *m_job; }
  /// The job's point that has this builder's name, or null.
  [[nodiscard]] CPointRecord* FindNamedPoint() const;

  /// Why the last store gave nothing back; Stored after one that stored, NotWritten before any.
  [[nodiscard]] StoreOutcome GetStoreOutcome() const { return m_storeOutcome; }
  /// After a store that gave nothing back: tells the surveyor that the point could not be stored unless the
  /// surveyor's own answer kept it out, which needs no word.
  void ReportIfNotWritten() const;

  QString m_name;
  QString m_description;
  CDbId m_layerId;
  KdlFeatureCodeInfoList m_attributes;
  CStillPictureBuffer m_pictures;
  PointPrompts m_prompts;
  /// The screen's description row, whose attributes are kept in step with these; borrowed, and may be null. Only a
  /// description that came from such a row, while the rows take feature codes, is read as the point's codes.
  CCompoundSmartDescCtrl* m_descriptionControl = nullptr;
  /// The codes that such a row, taking feature codes, offers the next point; empty when it takes a description.
  QString m_rowCodesForNextPoint;
  /// Written by the document: the metadata record of a keyed-in point, otherwise the observation or stake record.
  CDbId m_storedRecordId;

 protected:
  friend class CCorvaneDoc;
  friend class JobPointStore;

  /// A store's last step: notes whether the job took the point, and passes the point on.
  CPointRecord* Written(CPointRecord* point) {
    m_storeOutcome = point ? StoreOutcome::Stored : StoreOutcome::NotWritten;
    return point;
  }
  bool Written(bool stored) {
    m_storeOutcome = stored ? StoreOutcome::Stored : StoreOutcome::NotWritten;
    return stored;
  }
  /// A store that the surveyor's answer ends: nothing was written, and nothing is lost.
  std::nullptr_t Discarded() {
    m_storeOutcome = StoreOutcome::Discarded;
    return nullptr;
  }

 private:
  const CJobFileDoc* m_job;
  StoreOutcome m_storeOutcome = StoreOutcome::NotWritten;
};

}  // namespace corvane
