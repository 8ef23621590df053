#pragma once

#include <optional>

#include "corvane/core/location.h"
#include "corvane/setup/observation_reduction.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"

// From total-station records to positions. None of this needs a job: the document looks the records up and calls it.

namespace corvane {

/// A station setup with the coordinates that it rests on.
struct OrientedStation {
  /// Counter-clockwise from grid east; unset when the setup has no orientation.
  [[nodiscard]] double DirectionOf(double reducedCircleReading) const;
  /// 0 when none was taken.
  [[nodiscard]] double GetInstrumentHeight() const;
  [[nodiscard]] bool CarriesElevations() const;
  /// The corrections of a shot to the target; null stands for the bare point, which needs none of its own.
  [[nodiscard]] ObservationReduction GetCorrections(const CSurveyFileRecordConventionalTarget* target) const;
  /// The mark under a reduced shot's target; unset without a direction or a distance.
  [[nodiscard]] CLocation Locate(const CShotData& reduced, double targetHeight) const;

  const CSurveyFileRecordStationSetup& setup;
  CLocation location;
  double backsightDirection = kUnset;
  const GridScaling* scaling = nullptr;  ///< Borrowed; null leaves distances on the ground.
};

/// The raw values of a record, with the flags of those that are set.
[[nodiscard]] CShotData ShotFromRepetitionObservation(const CSurveyFileRecordRepetitionObservation& reading);
/// Likewise; the slope distance also stands in for the reduced one.
[[nodiscard]] CShotData ShotFromConventionalObservation(const CSurveyFileRecordConventionalObservation& observation);
void SetRawValues(CSurveyFileRecordConventionalObservation& observation, const CShotData& shot);

/// 0 for no target, and for one without a height.
[[nodiscard]] double GetTargetHeightOrZero(const CSurveyFileRecordConventionalTarget* target);

/// Unset when the shot gives no position. Without a target, the observation is taken to hit the point itself.
[[nodiscard]] CLocation LocateObservation(const OrientedStation& station,
                                          const CSurveyFileRecordConventionalObservation& observation,
                                          const CSurveyFileRecordConventionalTarget* target);

struct OffsetSolution {
  CLocation position = CLocation::InitNull();
  /// What the instrument would have measured to the point, for display. Its values are unset without a position.
  CShotData equivalentShot;
};

// An offset is turned into a shot to the point itself, so that it is scaled and corrected like any other.
[[nodiscard]] OffsetSolution SolveDistanceOffset(const OrientedStation& station,
                                                 const CSurveyFileRecordConventionalOffsetDist& offset,
                                                 const CSurveyFileRecordConventionalTarget& target);
[[nodiscard]] OffsetSolution SolveAngleOffset(const OrientedStation& station,
                                              const CSurveyFileRecordConventionalOffsetAngle& offset,
                                              const CSurveyFileRecordConventionalTarget& target);

[[nodiscard]] CLocation LocatePointInDirection(const CLocation& source,
                                               const CSurveyFileRecordPointInDirection& record);

/// The mean raw shot from one end of a line, with the heights that it was taken between.
struct ShotFromOneEnd {
  CShotData mean;
  double instrumentHeight = 0;
  double targetHeight = 0;
};

/// The forward shot with the mean length and height difference of both ends, in which curvature and refraction cancel.
/// Nothing when an end lacks its zenith angle or its distance.
[[nodiscard]] std::optional<CShotData> MeanOfTwoEnds(const ShotFromOneEnd& forward, const ShotFromOneEnd& backward);

}  // namespace corvane
