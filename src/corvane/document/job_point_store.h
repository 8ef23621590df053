#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
class CSurveyFileRecord;
struct CSurveyFileRecordConventionalObservation;
enum class AdjustmentType : std::int32_t;
enum class PointClassification : std::int32_t;
}  // namespace jobfile

namespace instruments {
struct CShotData;
}

namespace rtk {
struct CRtkPositionOutputData;
}

namespace corvane {

class CCompoundSmartDescCtrl;
class CCorvaneDoc;
class CNewCogoPoint;
class CNewDualPrismOffsetPoint;
class CNewGpsOffsetDistDistPoint;
class CNewGpsOffsetPoint;
class CNewGpsPoint;
class CNewGpsStakeoutPoint;
class CNewKeyinPoint;
class CNewLevelShotPoint;
class CNewOffsetAnglePoint;
class CNewOffsetDistancePoint;
class CNewPointInDirection;
class CNewRecordData;
class CNewShootFromTwoEndsPoint;
class CNewStakeoutPoint;
class CNewStakeoutLevelPoint;
class CNewTrssPoint;
class CNewVerticalKeyinPoint;
class CPointRecord;
struct PointPrompts;
class CSmartTarget;
enum class KnownPointUse;

/// The two records that every new point has.
struct NewPointRecords {
  CSurveyFileRecordPointReduction& reduction;
  CSurveyFileRecordPointMetaData& metaData;
};

/// Where a routine's builder becomes a point of the job: a routine hands its builder to `PromptForPointData` and
/// `StorePoint`, a changed point to `ResolveExistingPoint`, which note the outcome in the builder. Each store gives the
/// builder the id of the point's metadata record. Made with the job for the calls at hand; it keeps nothing of its own.
class JobPointStore {
 public:
  explicit JobPointStore(CCorvaneDoc& job) : m_job(job) {}

  // Keyed-in and computed points (job_point_store.cpp).

  /// Shows the point prompt when the builder's prompts need one (a builder that prompts for all, always), and takes
  /// the answers. False when the surveyor cancels.
  [[nodiscard]] bool PromptForPointData(CNewCogoPoint& data);
  /// Stores the point, in the place of one that has its name; a keyed-in point that is a computed one, as one.
  /// Null when nothing was stored.
  CPointRecord* StorePoint(CNewKeyinPoint& data);
  /// Stores the computed point as the method says, in the place of one that has its name. The next name proposed
  /// follows this one, unless this is the GNSS companion of another point.
  CPointRecord* StorePoint(CNewCogoPoint& data, PointClassification classification);
  CPointRecord* StorePoint(CNewCogoPoint& data);
  CPointRecord* StorePoint(CNewVerticalKeyinPoint& data);
  /// A builder made for the one store, whose outcome its caller does not ask, is stored as a named one would be.
  template <class Builder>
    requires std::is_rvalue_reference_v<Builder&&>
  decltype(auto) StorePoint(Builder&& data) {
    return StorePoint(data);
  }
  /// Computes the builder's `m_location`, and stores the point, if asked to, in the place of one that has its name,
  /// save the point that it is computed from.
  [[nodiscard]] bool StorePoint(CNewPointInDirection& data);
  /// Writes the builder's name, description and layer, its position, or both to a stored point. Gives the point, or
  /// null.
  CPointRecord* ResolveExistingPoint(CPointRecord& point, CNewKeyinPoint& data, bool propertiesChanged,
                                     bool positionChanged);
  CPointRecord* ResolveExistingPoint(CPointRecord& point, CNewVerticalKeyinPoint& data, bool propertiesChanged,
                                     bool elevationChanged);
  template <class Builder>
    requires std::is_rvalue_reference_v<Builder&&>
  CPointRecord* ResolveExistingPoint(CPointRecord& point, Builder&& data, bool propertiesChanged,
                                     bool positionChanged) {
    return ResolveExistingPoint(point, data, propertiesChanged, positionChanged);
  }

  /// The two records that every new point has, in the index but without a source and not yet written.
  NewPointRecords AddPointRecords(const CNewRecordData& data);
  /// Stores the builder's feature codes and pictures for a point that has been written.
  void StorePointAttachments(CNewRecordData& data, const CDbId& metaDataId, bool writePictureNotes = true);

  [[nodiscard]] bool StoreKeyinPoint(CNewKeyinPoint& data);
  /// Stores new points under names that neither the job nor another of them has, with one write for the records of
  /// them all: all are stored, or none. As fast as that is for many points, an import can do with no other.
  [[nodiscard]] bool StoreNewKeyinPoints(std::span<CNewKeyinPoint> points);
  [[nodiscard]] bool StoreVerticalKeyinPoint(CNewVerticalKeyinPoint& data);
  /// These first delete the point that has the name. A caller that knows that no record names it as a known point
  /// says so with `use`.
  [[nodiscard]] bool ReplacePoint(CNewKeyinPoint& data);
  [[nodiscard]] bool ReplacePoint(CNewKeyinPoint& data, KnownPointUse use);
  [[nodiscard]] bool ReplaceVerticalPoint(CNewVerticalKeyinPoint& data);
  /// A point that `source` will position at the caller's next recalculation.
  [[nodiscard]] bool StoreUnpositionedPoint(CNewRecordData& data, const CDbId& source);
  /// The records that work points out from a point, or level from it, work them out from its successor, and the
  /// points are recalculated; a level loop's benchmark passes only to a successor whose elevation is keyed in, as a
  /// loop opens or closes on no measured point. False when a record could not be written; those before it are handed
  /// over.
  [[nodiscard]] bool HandOverDerivedRecords(const CDbId& replaced, const CDbId& successor);
  /// The job's own point takes the place of the reference point, which is destroyed.
  [[nodiscard]] bool CopyReferencePointToJob(const CPointRecord* point);

  /// These two store an adjusted position for the point of the builder's name, without recalculating, and give the id
  /// of the key-in.
  [[nodiscard]] CDbId StoreGridKeyinForPoint(CNewKeyinPoint& data, bool dropVerticalSource);
  [[nodiscard]] CDbId StoreElevationKeyinForPoint(CNewVerticalKeyinPoint& data);
  /// These two override a position or an elevation that is not keyed in.
  [[nodiscard]] bool AddKeyinSource(const CPointRecord& point, CNewKeyinPoint& data);
  [[nodiscard]] bool AddVerticalKeyinSource(const CPointRecord& point, CNewVerticalKeyinPoint& data);
  /// These two change one that is. Nothing is written when nothing differs.
  [[nodiscard]] bool UpdateKeyinPoint(const CPointRecord& point, CNewKeyinPoint& data);
  [[nodiscard]] bool UpdateVerticalKeyinPoint(const CPointRecord& point, CNewVerticalKeyinPoint& data);
  /// Lets the horizontal source give the elevation again.
  bool RemovePointVerticalSource(const CDbId& metaDataId, bool recalculate);

  /// Takes name, description and layer from the builder. Another point that has the new name is deleted.
  [[nodiscard]] bool ChangePointProperties(CPointRecord& point, const CNewRecordData& data);
  bool SetPointLayer(const CPointRecord& point, const CDbId& layerId);
  bool SetPointStakeMarks(CPointRecord& point, bool isDesignPoint, bool isStaked);
  /// Sets or clears PointFlag::GnssMark.
  bool SetPointFlag2(const QString& pointName, bool on);
  /// Also marks the replaced records as deleted, without recalculating. Gives the adjustment's id, or none.
  [[nodiscard]] CDbId StoreAdjustment(AdjustmentType type, const DbIdList& adjusted, const DbIdList& replaced);

  // Total-station shots (job_point_store_shots.cpp), from the current setup.

  /// Lets the surveyor complete the point, if its prompts ask for that. False, with nothing changed, when cancelled.
  [[nodiscard]] bool PromptForPointData(CNewTrssPoint& data);
  /// Stores the shot as the builder's flags say, and otherwise as a new point in the place of one that has its name.
  /// Gives the point; null after a failure, and when the surveyor takes the shot back, as the builder then tells.
  CPointRecord* StorePoint(CNewTrssPoint& data);
  // The same for the offsets and the shot from both ends, always as a new point.
  CPointRecord* StorePoint(CNewOffsetDistancePoint& data);
  CPointRecord* StorePoint(CNewOffsetAnglePoint& data);
  CPointRecord* StorePoint(CNewDualPrismOffsetPoint& data);
  CPointRecord* StorePoint(CNewShootFromTwoEndsPoint& data);
  /// Stores the target, and gives a normal observation for the caller to add. Nothing without a setup or a target.
  [[nodiscard]] std::optional<CSurveyFileRecordConventionalObservation> PrepareObservation(const CShotData& shot,
                                                                                           const CSmartTarget* target);

  // Levelled points (job_point_store_levels.cpp); the levelling records themselves are `JobLevelRecords`'s.

  /// As PromptForPointData, for a levelled point; then gives in the builder's `m_pointKind` what the name is used for.
  [[nodiscard]] bool PromptForPointData(CNewLevelShotPoint& data);
  /// By the builder's storing method: a new point (UseNewName), or the existing one re-observed (LevelToExisting) or
  /// closed on (CloseLevelLoop). The builder's level screen writes the observation; the foresight then gives the
  /// point its elevation, except when a loop closes on it.
  [[nodiscard]] bool StoreLevelShotPoint(CNewLevelShotPoint& data);
  /// The same for a staked level point, with its stake record.
  [[nodiscard]] bool StoreStakeoutLevelPoint(CNewStakeoutLevelPoint& data);

  // GNSS points (job_point_store_gnss.cpp).

  /// Stores the measurement as the builder's m_existingPointAction says: beside a point of its name as a check or
  /// another observation, averaged with it on the grid or geodetically, or otherwise as a new point in its place.
  /// Gives the point; null when nothing could be stored.
  CPointRecord* StorePoint(CNewGpsPoint& data);
  /// These two store the point in the place of one that has its name, once the surveyor agrees to that. Null when a
  /// reference point is missing, the surveyor keeps the point of the name, or the point cannot be placed.
  CPointRecord* StorePoint(CNewGpsOffsetPoint& data);
  CPointRecord* StorePoint(CNewGpsOffsetDistDistPoint& data);
  /// Takes the receiver's position into the builder, asks for the details that its prompts switch on (and the name
  /// with `promptName`) and stores the point as a GNSS point. The description row, when given, lends its codes and is
  /// kept in step. False when the surveyor cancels or nothing could be stored, as the builder then tells.
  [[nodiscard]] bool StoreGnssPosition(CNewGpsPoint& data, const CRtkPositionOutputData& position, bool promptName,
                                       CCompoundSmartDescCtrl* descriptionControl);
  /// The confirmation of the point's name and layer before it is stored; the builder keeps the layer chosen. False
  /// when cancelled.
  [[nodiscard]] bool PromptForLayer(CNewGpsPoint& data);

  /// Stores the measurement, and the point when the job has none of that name. Gives the observation, or null.
  [[nodiscard]] CSurveyFileRecord* StoreGnssObservation(CNewGpsPoint& data);
  /// Needs the point: stores the measurement, then averages it geodetically with those that the point rests on.
  [[nodiscard]] bool StoreGnssPointAveragedGeodetic(CNewGpsPoint& data);
  /// These two give the new point, or null when its name is taken or a reference point is missing.
  [[nodiscard]] CPointRecord* StoreGnssOffsetPoint(CNewGpsOffsetPoint& data);
  [[nodiscard]] CPointRecord* StoreGnssDistDistOffsetPoint(CNewGpsOffsetDistDistPoint& data);

  // Stakes (job_point_store_stakes.cpp). A routine hands its builder to the prompts and to `StorePoint`, which store
  // the stake, and its point in the place of one that has its name; a builder without a name stores the stake alone.

  [[nodiscard]] bool StorePoint(CNewStakeoutPoint& data);
  [[nodiscard]] bool StorePoint(CNewGpsStakeoutPoint& data);
  /// Shows the stakeout prompt when the builder's prompts need one, and takes the answers. False when cancelled.
  [[nodiscard]] bool PromptForPointData(CNewStakeoutPoint& data);
  /// Before the occupation: the name, and the description and pictures as the prompts ask. False when cancelled.
  [[nodiscard]] bool PromptStakePoint(CNewGpsStakeoutPoint& data);
  /// Before storing: the name, and the description, layer and pictures as the prompts ask. False when cancelled.
  [[nodiscard]] bool PromptForStore(CNewGpsStakeoutPoint& data);
  /// The same rows, titled as a confirmation: for an occupied point whose position is doubtful, such as one without
  /// corrections beside a base. False when cancelled.
  [[nodiscard]] bool ConfirmStakePoint(CNewGpsStakeoutPoint& data);
  /// Asks the name of the staked level point when the prompts want it; gives in the builder's `m_storeMethod` what
  /// the name is used for. False when cancelled.
  [[nodiscard]] bool PromptForPointData(CNewStakeoutLevelPoint& data);

 private:
  // The record writers of each way of storing a shot.

  /// While descriptions take feature codes, asks for the attributes of the description's code where the code needs
  /// them. False when the surveyor cancels.
  [[nodiscard]] bool AskForCodeAttributes(CNewTrssPoint& data);
  [[nodiscard]] bool StoreShotPoint(CNewTrssPoint& data);
  [[nodiscard]] bool StoreShotToExistingPoint(CNewTrssPoint& data);
  /// Refused for a point that was keyed in.
  [[nodiscard]] bool StoreShotAveragedOnGrid(CNewTrssPoint& data);
  /// The measurements that an averaged point rests on; nothing for a point that was keyed in.
  [[nodiscard]] std::optional<DbIdList> GetAveragedMeasurements(const CPointRecord& point) const;
  /// Moves the point to the mean of the measurements that it rests on and of this further one, which is in the job.
  [[nodiscard]] bool AveragePointOnGrid(const CPointRecord& point, const CDbId& observation);
  [[nodiscard]] bool StoreOffsetDistancePoint(CNewOffsetDistancePoint& data);
  [[nodiscard]] bool StoreOffsetAnglePoint(CNewOffsetAnglePoint& data);
  [[nodiscard]] bool StoreDualPrismOffsetPoint(CNewDualPrismOffsetPoint& data);
  [[nodiscard]] bool StoreShootFromTwoEndsPoint(CNewShootFromTwoEndsPoint& data);
  [[nodiscard]] bool StorePointInDirection(CNewPointInDirection& data);

  // The record writers of each way of storing a GNSS point.

  /// Runs the GNSS point prompt with these rows under the title, and takes the answers into the builder, whose own
  /// rows stay. The prompt's name row offers the next free name for one that another point has. False when cancelled.
  [[nodiscard]] bool PromptGnssPoint(CNewGpsPoint& data, const PointPrompts& rows, const QString& title);
  /// Needs the point: stores the measurement, then averages it on the grid with those that the point rests on.
  [[nodiscard]] bool StoreGnssPointAveragedOnGrid(CNewGpsPoint& data);
  /// Refused for a point that was keyed in.
  [[nodiscard]] bool AverageGnssPointGeodetic(const CPointRecord& point, const CSurveyFileRecord& observation);
  template <class Offset>
  CPointRecord* StoreGnssOffsetRecord(CNewRecordData& data, std::unique_ptr<Offset> offset);

  // And of a stake: one measured with a total station, and one measured with GNSS.
  [[nodiscard]] bool StoreStakeoutPoint(CNewStakeoutPoint& data);
  [[nodiscard]] bool StoreGpsStakeoutPoint(CNewGpsStakeoutPoint& data);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
