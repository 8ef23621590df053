#pragma once

#include "corvane/jobdata/polylines/poly_types.h"

namespace corvane {

class CPolyRecord;

/// An end of the line, or a place where a horizontal or vertical segment ends.
struct BreakPoint {
  CLocation location;  ///< With the profile's elevation; unset where there is no profile.
  double station = 0.0;
  const CSegment* horizontal = nullptr;  ///< The segments that the walk enters here; null when there is none.
  const CSegment* vertical = nullptr;
};

/// Walks a polyline's horizontal and vertical breaks together in station order; two within a millimetre count as one.
/// The polyline must not be edited during the walk.
class CPolyStationWalker {
 public:
  explicit CPolyStationWalker(const CPolyRecord& polyline, bool backwards = false);

  [[nodiscard]] std::optional<BreakPoint> Next();
  [[nodiscard]] bool IsNotStarted() const { return m_breaksGiven == 0 && !m_isFinished; }
  /// Whether the break just given was the first.
  [[nodiscard]] bool IsAtFirst() const { return m_breaksGiven == 1 && !m_isFinished; }
  [[nodiscard]] bool IsFinished() const { return m_isFinished; }
  void Finish() { m_isFinished = true; }

 private:
  struct SegmentEnd {
    CLocation location;
    double station = 0.0;
  };

  [[nodiscard]] SegmentEnd EntryOf(const CSegment& segment) const;
  [[nodiscard]] SegmentEnd ExitOf(const CSegment& segment) const;
  /// Whether the walk reaches `station` more than a millimetre before `other`.
  [[nodiscard]] bool ComesBefore(double station, double other) const;
  [[nodiscard]] SegmentEnd First(const CSegment& horizontal);
  [[nodiscard]] SegmentEnd Advance(const CSegment& horizontal);
  [[nodiscard]] double ElevationAt(double station) const;

  const CPolyRecord* m_polyline;
  int m_step;  ///< 1 forwards, -1 backwards.
  int m_horizontalIndex = 0;
  int m_verticalIndex = 0;
  double m_station = 0.0;
  int m_breaksGiven = 0;
  bool m_isFinished = false;
};

}  // namespace corvane
