#pragma once

#include <optional>
#include <vector>

#include "corvane/setup/observation_reduction.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_setup_parameters.h"

namespace instruments {
class CInstrument;
}

namespace corvane {

class CPointRecord;

/// One known point of a resection or of multiple backsights, with the sets measured to it as foresights.
struct ResectionEngineDataV2 {
  /// Null without a point.
  [[nodiscard]] CLocation GetLocation() const;
  /// The sets that were neither rejected nor cancelled.
  [[nodiscard]] std::vector<const CRepSet*> CountingSets() const;

  const CPointRecord* m_point = nullptr;  ///< Borrowed from the job.
  CSmartTarget m_target;
  bool m_useHorizontal = false;
  bool m_useVertical = false;
  CRepSetList m_sets;
  CDbId m_recordId;  ///< Of its resection point record, once stored.

  // Written by the solver. Residuals are observed minus computed.
  CShotData m_meanShot;
  double m_distanceResidual = kUnset;
  double m_angleResidual = kUnset;  ///< Of the angle from the first point.
};

/// Standard deviations in radians and metres. The defaults are those of an ordinary total station.
struct ObservationPrecisions {
  double horizontalAngle = 5 * kOneArcSecond;
  double verticalAngle = 5 * kOneArcSecond;
  double distance = 0.005;
  double distancePpm = 5;
  double centering = 0;
};

/// What the two solvers of a setup share: the observed points, the setup's corrections and the instrument's precision.
class KnownPointSolver {
 public:
  /// `scaling` is borrowed, and null for a job without a scale or projection.
  void SetParameterBlock(const StationSetupParameterBlock& block, const GridScaling* scaling = nullptr);
  /// A precision that is not known keeps its default. Null changes nothing.
  void SetPrecisionsFromInstrument(CInstrument* instrument);
  void SetPrecisionsFromInstrumentRecord(const CSurveyFileRecordConventionalInstrument* record);

  /// Takes the place of an earlier observation of the same point. Ignored until there is a parameter block.
  void AddObservation(const ResectionEngineDataV2& observation);
  /// Drops the parameter block too.
  void ClearObservations();
  [[nodiscard]] bool IsPointObserved(const QString& name) const;
  [[nodiscard]] std::vector<ResectionEngineDataV2>& Observations() { return m_observations; }
  [[nodiscard]] const std::vector<ResectionEngineDataV2>& Observations() const { return m_observations; }

  [[nodiscard]] double GetInstrumentHeight() const;
  /// The zenith that the instrument on `station` reads on a target `targetHeight` over `mark`, with the setup's
  /// corrections and the grid's scale; see ObservationReduction::SightedZenith. Unset without elevations.
  [[nodiscard]] double SightedZenith(const CLocation& station, const CLocation& mark, double targetHeight) const;

  /// The point that becomes the setup's backsight.
  QString m_referencePointName;

 protected:
  KnownPointSolver() = default;
  ~KnownPointSolver() = default;

  /// Forgets all but the observations.
  void ResetParameters();
  /// Reduces every shot as seen from the station, and fills in the means and residuals.
  [[nodiscard]] bool ReduceObservations(const CLocation& station, const GridScaling* scaling);

  std::vector<ResectionEngineDataV2> m_observations;
  std::optional<StationSetupParameterBlock> m_block;
  const GridScaling* m_scaling = nullptr;
  ObservationPrecisions m_precisions;

 private:
  void ComputeResiduals(const CLocation& station);
};

/// The angle brought into [-pi, pi].
[[nodiscard]] double SignedAngle(double radians);

}  // namespace corvane
