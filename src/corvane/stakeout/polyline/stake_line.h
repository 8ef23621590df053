#pragma once

#include "corvane/jobdata/polylines/poly_record.h"

// The line that staking to a polyline stakes, and how a rod position relates to it. Directions are radians
// counter-clockwise from grid east; offsets are negative left and positive right of the direction of increasing
// station.
namespace corvane {

class CPointRecord;
class CSegment;

/// A polyline or alignment, or the straight line through two points of the job.
class CStakeLine {
 public:
  enum class Kind { Polyline = 0, TwoPoints = 2 };

  /// Shares the polyline's data, so that the line keeps the job's polyline's stations.
  void SetPolyline(const CPolyRecord& polyline);
  /// The points are borrowed.
  void SetTwoPoints(CPointRecord& first, CPointRecord& second);
  /// Also the polyline's start station, which renumbers a job polyline that the line shares.
  void SetStartStation(double station);
  /// Takes a private copy of a built line's segments, and stakes it as a polyline.
  void TakeCopyOf(const CPolyRecord& built);

  [[nodiscard]] Kind GetKind() const { return m_lineKind; }
  [[nodiscard]] const CPolyRecord& GetPolyline() const { return m_polyline; }
  [[nodiscard]] CPolyRecord& GetPolyline() { return m_polyline; }
  [[nodiscard]] CPointRecord* GetFirstPoint() const { return m_firstPoint; }
  [[nodiscard]] CPointRecord* GetSecondPoint() const { return m_secondPoint; }
  [[nodiscard]] double GetDirection() const { return m_alongDirection; }
  [[nodiscard]] double GetStartStation() const { return m_startStation; }
  /// The horizontal segment of the last solution; none for two points.
  [[nodiscard]] const CSegment* GetCurrentSegment() const;
  [[nodiscard]] bool IsUsable() const;

  /// The rod's station, its foot on the line with the line's design elevation, and its side. False when the line is
  /// not usable; true with an unset line point when the rod lies off every segment and extension.
  bool ComputeStationOffset(const CLocation& rod, double& station, CLocation& linePoint, bool& left);
  /// Where the line of sight from the instrument through the rod crosses the line, nearest the rod.
  bool IntersectSightLine(const CLocation& instrument, const CLocation& rod, CLocation& crossing) const;

 private:
  bool SolveTwoPoints(const CLocation& rod, double& station, CLocation& linePoint, bool& left) const;
  void SolvePolyline(const CLocation& rod, double& station, CLocation& linePoint, bool& left);

  Kind m_lineKind = Kind::Polyline;
  CPolyRecord m_polyline{PolyKind::Alignment, PolyStorage::Temporary};
  const CSegment* m_currentSegment = nullptr;
  CPointRecord* m_firstPoint = nullptr;
  CPointRecord* m_secondPoint = nullptr;
  double m_alongDirection = 0;
  double m_startStation = 0;
};

/// A direction a lies within the tolerance of b, whichever way round.
[[nodiscard]] bool IsDirectionWithin(double a, double b, double tolerance);

}  // namespace corvane
