#include "corvane/jobdata/point_list_iterator.h"

#include <algorithm>

#include "corvane/jobdata/point_database.h"

namespace corvane {

CPointListIterator::CPointListIterator(const CPointDatabase& points, const QString& text)
    : m_points(points), m_entries(text.split(u',')) {}

CPointRecord* CPointListIterator::NextPoint() {
  while (m_pending.empty() && !m_entries.isEmpty()) {
    if (!Expand(m_entries.takeFirst().trimmed())) m_entries.clear();
  }
  if (m_pending.empty()) return nullptr;
  CPointRecord* point = m_pending.front();
  m_pending.pop_front();
  return point;
}

bool CPointListIterator::Expand(const QString& entry) {
  // A name may hold a dash itself, so a point of that name comes before a range.
  if (CPointRecord* point = m_points.FindPointByName(entry)) {
    m_pending.push_back(point);
    return true;
  }

  const qsizetype dash = entry.indexOf(u'-');
  if (dash < 0) return false;
  const QString first = entry.first(dash).trimmed();
  const QString last = entry.sliced(dash + 1).trimmed();
  if (ComparePointNames(first, last) <= 0) {
    std::ranges::copy(m_points.PointsBetween(first, last), std::back_inserter(m_pending));
  } else {
    std::ranges::copy(m_points.PointsBetween(last, first), std::front_inserter(m_pending));
  }
  return true;
}

}  // namespace corvane
