#pragma once

#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_setup_parameters.h"

namespace corvane {

/// Carries an elevation between the station and an observed point by zenith angles and slope distances alone. One of
/// the two is the benchmark; `m_mode` says which is computed.
class RemoteElevationEngine {
 public:
  /// False, with the elevations unset, when the sets give no height difference.
  [[nodiscard]] bool Compute();
  [[nodiscard]] double GetResult() const {
    return m_mode == RemoteElevationUpdate::Station ? m_stationElevation : m_observedElevation;
  }

  StationSetupParameterBlock m_setup;
  CRepSetList m_sets;
  double m_benchmarkElevation = kUnset;
  RemoteElevationUpdate m_mode = RemoteElevationUpdate::Station;
  CSmartTarget m_target;

  // Written by Compute.
  CShotData m_meanShot;
  double m_observedElevation = kUnset;
  double m_stationElevation = kUnset;
};

}  // namespace corvane
