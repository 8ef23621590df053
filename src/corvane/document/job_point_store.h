#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
enum class PointClassification : std::int32_t;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CNewCogoPoint;
class CNewKeyinPoint;
class CNewPointInDirection;
class CNewRecordData;
class CNewVerticalKeyinPoint;
class CPointRecord;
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

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
