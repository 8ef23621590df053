#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPointRecord;
class CRecordDatabase;

/// A sparse grid over the job's points, for finding those in a rectangle without looking at all of them. A point is
/// indexed where it lay when it was added, so add it again after it has moved.
class CSpatialPointList {
 public:
  /// Sizes the cells for the database's points and indexes those that have a horizontal position.
  void Build(const CRecordDatabase& records);
  /// Moves a point that is indexed already. False, with the point left out, when it has no horizontal position.
  bool AddPoint(CPointRecord& point);
  bool RemovePoint(const CPointRecord& point);
  void Clear();

  /// The rectangle includes its edges. Points come column by column from the west, and in each from the south.
  [[nodiscard]] std::vector<CPointRecord*> QueryRect(const CLocation& topLeft, const CLocation& bottomRight) const;
  [[nodiscard]] std::vector<CPointRecord*> FindAt(const CLocation& location) const;
  /// Whether a point of this one's name is indexed exactly where this one lies.
  [[nodiscard]] bool ContainsPointAt(const CPointRecord& point) const;

 private:
  struct Entry {
    CPointRecord* point;
    double easting;
  };
  /// A column's points by northing, which makes the rows of the grid as fine as the points need.
  using Column = std::multimap<double, Entry>;
  using Columns = std::map<std::int64_t, Column>;

  struct Place {
    Columns::iterator column;
    Column::iterator entry;
  };

  [[nodiscard]] std::int64_t ColumnOf(double easting) const;
  /// Takes the entry out of its column, and the column out when that leaves it empty.
  void Erase(const Place& place);

  static constexpr double kInitialColumnWidthMetres = 200.0;

  double m_columnWidth = kInitialColumnWidthMetres;
  Columns m_columns;
  std::unordered_map<const CPointRecord*, Place> m_places;
};

}  // namespace corvane
