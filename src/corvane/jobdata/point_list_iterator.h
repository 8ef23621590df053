#pragma once

#include <deque>

#include <QStringList>

namespace corvane {

class CPointDatabase;
class CPointRecord;

/// Walks the points of a typed list such as "1-10,A5,30-20". A range takes every point between its two names, which
/// need not exist, and runs backwards when the higher name comes first. An entry that is neither a point nor a range
/// ends the list.
class CPointListIterator {
 public:
  CPointListIterator(const CPointDatabase& points, const QString& text);

  /// Null at the end of the list.
  CPointRecord* NextPoint();

 private:
  [[nodiscard]] bool Expand(const QString& entry);

  const CPointDatabase& m_points;
  QStringList m_entries;
  std::deque<CPointRecord*> m_pending;
};

}  // namespace corvane
