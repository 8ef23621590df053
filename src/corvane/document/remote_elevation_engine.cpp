/*
 * Averages the repetition sets into one shot, reduces it and carries the benchmark elevation
 * across the height difference found.
 */
#include "corvane/document/remote_elevation_engine.h"

#include "corvane/setup/observation_reduction.h"

namespace corvane {

bool RemoteElevationEngine::Compute() {
  m_observedElevation = m_stationElevation = kUnset;
  ObservationReduction corrections;
  corrections.SetSetupCorrections(m_setup);
  corrections.m_applyCurvature = IsSet(m_setup.m_refractionCoefficient);
  corrections.SetObservationTarget(&m_target);
  if (!MeanOfRepSets(m_sets, m_meanShot) || !corrections.ReduceObservation(m_meanShot)) return false;
  if (!IsSet(m_meanShot.m_verticalDistance) || !IsSet(m_benchmarkElevation)) return false;

  // With instrument height 1.5, vertical distance 10 and target height 2, rise is 9.5. A benchmark
  // of 100 then gives a station at 90.5, or in ObservedPoint mode an observed point at 109.5.
  const double rise = ZeroIfUnset(m_setup.m_instrumentHeight.GetHeight()) + m_meanShot.m_verticalDistance -
                      ZeroIfUnset(m_target.GetTotalHeight());
  if (m_mode == RemoteElevationUpdate::Station) {
    m_stationElevation = m_benchmarkElevation - rise;
  } else if (m_mode == RemoteElevationUpdate::ObservedPoint) {
    m_stationElevation = m_benchmarkElevation;
  } else {
    return false;
  }
  m_observedElevation = m_stationElevation + rise;
  return true;
}

}  // namespace corvane
