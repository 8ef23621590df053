#pragma once

#include <memory>
#include <vector>

#include "corvane/jobdata/temporary_point_record.h"

namespace corvane {

/// One station of the traverse being observed. The job's points are borrowed.
struct COccupyPoint {
  const CPointRecord* m_occupiedPoint = nullptr;
  std::vector<const CPointRecord*> m_measuredPoints;
  std::vector<std::unique_ptr<CTemporaryPointRecord>> m_previewPoints;  ///< Shots that are not stored yet.
};

/// The job's current traverse: the chain of stations that the surveyor has occupied, oldest first, with what was
/// measured from each. The job document owns one and hands it out; a second document has its own. For the
/// user-interface thread only.
class CTraverse {
 public:
  void AddStation(const CPointRecord& point);
  /// These two add to the last station, and do nothing without one.
  void AddMeasuredPoint(const CPointRecord& point);
  void AddPreviewPoint(std::unique_ptr<CTemporaryPointRecord> point);

  void DeletePreviewPoints();
  void RemoveAllStations() { m_stations.clear(); }
  /// The job is closing: its stations go, before the points that they borrow do.
  void JobClosing() { RemoveAllStations(); }
  /// For a point that leaves the job; it takes every station on it along.
  void RemovePoint(const CPointRecord& point);

  [[nodiscard]] const std::vector<COccupyPoint>& Stations() const { return m_stations; }

 private:
  std::vector<COccupyPoint> m_stations;
};

}  // namespace corvane
