/*
 * Chooses names for new points, steps through the points in name order, and finds or creates a
 * point at a location. Names come from a proposal, which is stepped on through the sorted name
 * index and the reserved names until one is free. `FindOrCreatePointAt` joins the parts: it asks
 * the map for a point already there, and otherwise picks a name and stores a new point under it.
 */
#include <algorithm>
#include <utility>

#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/spatial/mapping_database.h"

namespace corvane {

QString CJobFileDoc::IncrementPointName(const QString& name, bool untilFree, int step) const {
  QString candidate = StepPointName(name, step);
  if (!untilFree) return candidate;
  // A rising count follows the job's names in their order, so the search walks beside it through the name index in
  // place of looking each candidate up: in a job of points 1 to 100,000 that is the difference between a walk and
  // 100,000 searches. A candidate that falls behind is looked up afresh.
  CPointDatabase::Position next = m_points->FindNodeByName(candidate, /*exact=*/false);
  const auto isTaken = [&](const QString& previous) {
    if (ComparePointNames(candidate, previous) <= 0) next = m_points->FindNodeByName(candidate, /*exact=*/false);
    // Stays negative when the index runs out, which means that no point has the candidate.
    int order = -1;
    // By the names under which the points are indexed, which are theirs, so that the points need not be read.
    for (; next; m_points->GetNext(next)) {
      order = ComparePointNames(next.Get()->first, candidate);
      if (order >= 0) break;
    }
    return order == 0 || IsReservedPointName(candidate);
  };
  for (QString previous = name; isTaken(previous);) {
    QString stepped = StepPointName(candidate, step);
    // A step of 0, or a countdown that has reached 1, gets no further; the search then goes on upwards.
    if (stepped == candidate) step = 1;
    // Counting down from 3 by 1 with points 1, 2 and 3 tries 2 and 1, stays at 1 once while the
    // step turns to 1, then tries 2 and 3 and returns 4.
    previous = std::exchange(candidate, std::move(stepped));
  }
  return candidate;
}

QString CJobFileDoc::GetNextPointName(const QString& proposal) const {
  const QString& name = IsValidPointName(proposal) ? proposal : m_lastPointName;
  // The name itself is tried before any stepping, so a free proposal comes back unchanged.
  return !name.isEmpty() && IsPointNameFree(name) ? name : IncrementPointName(name, true);
}

QString CJobFileDoc::GetNextControlPointName(const QString& proposal) const {
  const QString name = IsValidControlPointName(proposal) ? proposal : QString(kControlPointPrefix) + u'1';
  return m_points->FindPointByName(name) ? IncrementPointName(name, true) : name;
}

QString CJobFileDoc::MakeReservedPointName(const QString& base) const {
  // For base "12" the search starts at "$12_1". Should the composed name not be a valid control
  // point name, it starts at "$1".
  return GetNextControlPointName(QString(kControlPointPrefix) + base + QStringLiteral("_1"));
}

bool CJobFileDoc::IsPointNameFree(const QString& name) const {
  return !m_points->FindPointByName(name) && !IsReservedPointName(name);
}

void CJobFileDoc::ReservePointName(const QString& name) {
  // A name is held once however often it is reserved, so a single release frees it.
  if (!name.isEmpty() && !IsReservedPointName(name)) m_reservedPointNames.append(name);
}

void CJobFileDoc::ReleasePointName(const QString& name) {
  m_reservedPointNames.removeIf([&name](const QString& held) { return ComparePointNames(held, name) == 0; });
}

bool CJobFileDoc::IsReservedPointName(const QString& name) const {
  return m_reservedPointNames.contains(name, Qt::CaseInsensitive);
}

CPointRecord* CJobFileDoc::GetPointAfter(const QString& name) const {
  CPointDatabase::Position position = m_points->FindNodeByName(name);
  // An empty name is found under no point either, and the inexact search then gives the first
  // point.
  if (!position) return m_points->FindPointByName(name, false);
  m_points->GetNext(position);
  return CPointDatabase::GetPointAt(position);
}

CPointRecord* CJobFileDoc::GetPointBefore(const QString& name) const {
  // Handled apart, because the fallback below would give the first point and not the last.
  if (name.isEmpty()) return CPointDatabase::GetPointAt(m_points->GetLastPosition());
  CPointDatabase::Position position = m_points->FindNodeByName(name);
  if (!position) return m_points->FindPointByName(name, false);
  m_points->GetPrev(position);
  return CPointDatabase::GetPointAt(position);
}

bool CJobFileDoc::IsSamePoint(const CPointRecord& first, const CPointRecord& second) {
  if (first.GetDescription().compare(second.GetDescription(), Qt::CaseInsensitive) != 0) return false;
  // If only one of the points has a geodetic position, the two are compared on the grid, height
  // included.
  if (first.HasGeodeticPosition() && second.HasGeodeticPosition()) {
    return first.GetGeodeticPosition().GeodeticEquals(second.GetGeodeticPosition());
  }
  const CLocation a = first.GetGridLocation();
  const CLocation b = second.GetGridLocation();
  return IsNear(a.x, b.x) && IsNear(a.y, b.y) && IsNear(a.z, b.z);
}

CPointRecord* CJobFileDoc::FindOrCreatePointAt(QString& name, const CLocation& location, const QString& description,
                                               const KdlFeatureCodeInfoList& attributes) {
  // The query reads the map's index, which must first take in points changed since it was last
  // used, or a point just stored here would be missed and a second one created.
  m_mapping->BringUpToDate();
  std::vector<CPointRecord*> found =
      m_mapping->QueryPoints({location.x - kLengthTolerance, location.y + kLengthTolerance},
                             {location.x + kLengthTolerance, location.y - kLengthTolerance});
  // The box only narrows the search: its corners lie further from the location than its sides, and
  // it may return temporary or deleted points, which must not be reused.
  std::erase_if(found, [&location](const CPointRecord* point) {
    return point->IsTemporary() || point->IsDeleted() || !point->GetGridLocation().HorizontalEquals(location);
  });
  // Where several points share the place, the first in name order is taken, so the result does not
  // depend on the order of the query.
  if (!found.empty()) return *std::ranges::min_element(found, PointNameLess(), &CPointRecord::GetName);

  // The caller's name is replaced before the point is stored, so it changes even when storing
  // fails; it stays as it was when an existing point is returned.
  name = GetNextPointName(name);
  CNewKeyinPoint point(*this, name, description.isEmpty() ? CNewKeyinPoint::GetDefaultDescription() : description,
                       location);
  point.m_attributes = attributes;
  // The stored record is looked up by name, as `point` is only a local builder.
  return ReplacePoint(point) ? GetPointDatabase().FindPointByName(name) : nullptr;
}

void CJobFileDoc::SelectMarkedDesignPoints(CSelection& selection) const {
  for (CPointRecord* point : m_points->Points()) {
    if (point->IsDesignPoint()) selection.SetSelected(*point, true);
  }
}

}  // namespace corvane
