#pragma once

#include "corvane/setup/known_point_solver.h"
#include "jobfile/records/point_records.h"

namespace corvane {

class CJobFileDoc;
class CNewCogoPoint;

enum class ResectionResult { Solved = 0, NoStartingPosition = 1, Singular = 2, NotConverged = 3, NegativeVariance = 4 };

/// A resected station. A standard error is unset where there is no redundancy to estimate it from.
struct ResectionSolution {
  CLocation station = CLocation::InitNull();
  CLocation precision = CLocation::InitNull();  ///< Of easting, northing and elevation.
  double face1Correction = kUnset;              ///< Circle reading minus azimuth.
  double face2Correction = kUnset;              ///< 0 without face-2 readings.
  double face1Precision = kUnset;
  double face2Precision = kUnset;
  int horizontalRedundancy = 0;
  int verticalRedundancy = 0;
};

/// Computes the instrument's position from directions, distances and zenith angles to known points, by least squares
/// (variation of coordinates, iterated until the station moves less than 0.1 mm).
class ResectionEngineV2 : public KnownPointSolver {
 public:
  /// Forgets all but the observations.
  void Reset();
  /// Any result but Solved leaves the solution empty.
  [[nodiscard]] ResectionResult Solve();
  [[nodiscard]] const ResectionSolution& GetSolution() const { return m_solution; }

  /// The computed point of the solved station for the job, with its name and description, as the job's
  /// `JobSetupRecords::StoreStationPoint` stores it.
  [[nodiscard]] CNewCogoPoint MakeStationPoint(const CJobFileDoc& job) const;
  /// The station's standard errors north, east and up, and each point's residuals in distance and angle.
  [[nodiscard]] CSurveyFileRecordResidual MakeResidualRecord(const CDbId& id) const;

  double m_referenceCircle = kUnset;  ///< The reading on the reference point.
  QString m_stationName;
  QString m_stationDescription;

  // Written by the document as it stores the station.
  CDbId m_setupRecordId;
  CDbId m_stationPointId;

 private:
  [[nodiscard]] std::optional<CLocation> EstimateStation();
  [[nodiscard]] ResectionResult Iterate(CLocation station);

  ResectionSolution m_solution;
};

}  // namespace corvane
