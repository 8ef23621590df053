#pragma once

#include "corvane/setup/known_point_solver.h"

namespace corvane {

class CJobFileDoc;

enum class MultiBacksightResult { Solved = 0, DataMissing = 2, NoOrientation = 3 };

/// Orients the circle of an instrument on a known point by the weighted mean of several backsights, face by face.
/// A correction is the circle reading minus the azimuth, so the reference bearing plus the face-1 correction is what
/// the circle reads on the reference point.
class CMultiBacksightEngine : public KnownPointSolver {
 public:
  /// Forgets all but the station and the observations.
  void Reset();
  /// Also makes the first point that is used horizontally the reference. The station is read from `job`.
  [[nodiscard]] MultiBacksightResult Solve(const CJobFileDoc& job);

  /// Unset for a face without readings.
  [[nodiscard]] double GetFace1Correction() const { return m_face1Correction; }
  [[nodiscard]] double GetFace2Correction() const { return m_face2Correction; }
  /// The azimuth of the reference point, clockwise from grid north.
  [[nodiscard]] double GetReferenceBearing() const { return m_referenceBearing; }

  CDbId m_stationRecordId;  ///< The metadata record of the occupied point, in the job solved in.

 private:
  [[nodiscard]] bool CanWeight() const;
  [[nodiscard]] double WeightOf(const CShotData& shot, double computedDistance) const;

  double m_referenceBearing = kUnset;
  double m_face1Correction = kUnset;
  double m_face2Correction = kUnset;
};

}  // namespace corvane
