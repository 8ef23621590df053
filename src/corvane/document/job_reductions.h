#pragma once

#include <optional>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "jobfile/record.h"

namespace jobfile {
struct CSurveyFileRecordConventionalDualPrismOffset;
struct CSurveyFileRecordConventionalObservation;
struct CSurveyFileRecordConventionalOffsetAngle;
struct CSurveyFileRecordConventionalOffsetDist;
struct CSurveyFileRecordGpsDistDistOffset;
struct CSurveyFileRecordGpsObservation;
struct CSurveyFileRecordGpsObservationCoordinate;
struct CSurveyFileRecordGpsOffset;
struct CSurveyFileRecordPointInDirection;
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordRepetitionStore;
struct CSurveyFileRecordShootFromTwoEnds;
}  // namespace jobfile

namespace instruments {
struct CShotData;
}

namespace corvane {

class CCorvaneDoc;
class CLocation;
class CNewDualPrismOffsetPoint;
class CNewTrssPoint;
class CRepSetList;
struct OrientedStation;

/// What a measurement of the job gives its point, worked out from its raw values and the records that it rests on, as
/// they stand now; nothing is written. Each is false when a record that it rests on is missing; one that merely yields
/// no position is true, with unset coordinates. Recalculation and the stores reduce through it; solving a setup, which
/// may store a newer copy of it, is the document's (`CCorvaneDoc::ReduceObservationRecord`).
class JobReductions {
 public:
  explicit JobReductions(const CCorvaneDoc& job) : m_job(job) {}

  // Total-station shots and the points that follow from them (job_reductions.cpp).

  /// The station has no position while the setup or its point is deleted.
  [[nodiscard]] std::optional<OrientedStation> FindOrientedStation(const CDbId& setupId) const;
  /// Where a builder's shot, which must have been reduced, puts its point from the current setup; null without one.
  [[nodiscard]] CLocation ComputeShotLocation(const CNewTrssPoint& data) const;
  [[nodiscard]] bool ReduceConventionalObservation(const CSurveyFileRecordConventionalObservation& observation,
                                                   CSurveyFileRecordPointReduction& result) const;
  [[nodiscard]] bool ReduceDistanceOffsetObservation(const CSurveyFileRecordConventionalOffsetDist& offset,
                                                     CSurveyFileRecordPointReduction& result,
                                                     CShotData* equivalentShot = nullptr) const;
  [[nodiscard]] bool ReduceAngleOffsetObservation(const CSurveyFileRecordConventionalOffsetAngle& offset,
                                                  CSurveyFileRecordPointReduction& result,
                                                  CShotData* equivalentShot = nullptr) const;
  [[nodiscard]] bool ReduceDualPrismOffset(const CSurveyFileRecordConventionalDualPrismOffset& offset,
                                           CSurveyFileRecordPointReduction& result,
                                           CNewDualPrismOffsetPoint* details = nullptr) const;
  [[nodiscard]] bool ReducePointInDirection(const CSurveyFileRecordPointInDirection& record,
                                            CSurveyFileRecordPointReduction& result) const;

  /// A measurement from a station setup or GNSS base that stands on its own measurements has nowhere to be measured
  /// from: its point keeps the position stored with it, which the opening tells of, rather than move by the measurement
  /// at every recalculation. False for any other, and for one that does not govern its point.
  [[nodiscard]] bool KeepPositionOffALoop(const CSurveyFileRecord& measurement, const CDbId& station,
                                          const CDbId& pointId, CSurveyFileRecordPointReduction& result) const;

  // GNSS measurements (job_reductions_gnss.cpp). False also when a measured value is missing.

  [[nodiscard]] bool ReduceGpsObservation(const CSurveyFileRecordGpsObservation& vector,
                                          CSurveyFileRecordPointReduction& result) const;
  [[nodiscard]] bool ReduceGpsObservationCoordinate(const CSurveyFileRecordGpsObservationCoordinate& position,
                                                    CSurveyFileRecordPointReduction& result) const;
  [[nodiscard]] bool ReduceGpsOffset(const CSurveyFileRecordGpsOffset& offset,
                                     CSurveyFileRecordPointReduction& result) const;
  [[nodiscard]] bool ReduceGpsDistDistOffset(const CSurveyFileRecordGpsDistDistOffset& offset,
                                             CSurveyFileRecordPointReduction& result) const;

  // Means of sets (job_reductions_means.cpp). A mean has the id of the stored observation that it stands for.

  /// Appends the sets that are not deleted, reduced, and names their foresight's target. False at a broken link.
  [[nodiscard]] bool LoadRepetitionSets(double backsightCircle, CRepSetList& sets, const DbIdList& setIds,
                                        CDbId& foresightTarget) const;
  [[nodiscard]] bool BuildMeanObservation(const CSurveyFileRecord& record,
                                          CSurveyFileRecordConventionalObservation& mean) const;
  [[nodiscard]] bool MeanObservationFromRepetitionStore(const CSurveyFileRecordRepetitionStore& store,
                                                        CSurveyFileRecordConventionalObservation& mean) const;
  [[nodiscard]] bool MeanObservationFromTwoEnds(const CSurveyFileRecordShootFromTwoEnds& record,
                                                CSurveyFileRecordConventionalObservation& mean) const;

 private:
  const CCorvaneDoc& m_job;
};

}  // namespace corvane
