/*
 * Builds the chain by appending to its last station, and finds points by address, so an equal copy
 * of a point matches nothing.
 */
#include "corvane/document/traverse.h"

namespace corvane {

void CTraverse::AddStation(const CPointRecord& point) {
  m_stations.emplace_back().m_occupiedPoint = &point;
}

void CTraverse::AddMeasuredPoint(const CPointRecord& point) {
  if (!m_stations.empty()) m_stations.back().m_measuredPoints.push_back(&point);
}

void CTraverse::AddPreviewPoint(std::unique_ptr<CTemporaryPointRecord> point) {
  if (!m_stations.empty()) m_stations.back().m_previewPoints.push_back(std::move(point));
}

void CTraverse::DeletePreviewPoints() {
  for (COccupyPoint& station : m_stations) station.m_previewPoints.clear();
}

void CTraverse::RemovePoint(const CPointRecord& point) {
  // Whole stations go first, with all that was measured from them; the second pass then searches
  // only the stations that stay.
  std::erase_if(m_stations, [&point](const COccupyPoint& station) { return station.m_occupiedPoint == &point; });
  for (COccupyPoint& station : m_stations) std::erase(station.m_measuredPoints, &point);
}

}  // namespace corvane
