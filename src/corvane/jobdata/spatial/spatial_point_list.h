#pragma once

#include <cstdint>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/jobdata/point_index_places.h"

namespace corvane {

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
  /// The same into `found`, emptied first.
  void QueryRect(const CLocation& topLeft, const CLocation& bottomRight, std::vector<CPointRecord*>& found) const;
  [[nodiscard]] std::vector<CPointRecord*> FindAt(const CLocation& location) const;
  /// Whether a point of this one's name is indexed exactly where this one lies.
  [[nodiscard]] bool ContainsPointAt(const CPointRecord& point) const;

 private:
  using Entry = PointMapEntry;
  /// A column's points from the south, which makes the rows of the grid as fine as the points need.
  using Column = PointMapColumn;
  using Columns = PointMapColumns;

  [[nodiscard]] std::int64_t ColumnOf(double easting) const;
  /// The column of that number, made when it has no points yet.
  Columns::iterator MakeColumn(std::int64_t number);
  /// After the points of the column of that northing or south of it, which for most is the end.
  [[nodiscard]] static Column::Points::iterator PlaceFor(Column& column, double northing);
  /// Widens the directory to the column unless that makes it far wider than the columns need; false when it does.
  bool Cover(std::int64_t number);
  [[nodiscard]] Columns::iterator* SlotOf(std::int64_t number);
  /// The first column of that number or east of it, found through the directory where it holds that number's.
  [[nodiscard]] Columns::const_iterator FirstColumnFrom(std::int64_t number) const;
  [[nodiscard]] PointIndexPlaces::Owner AsOwner() const { return {this, m_filling}; }
  [[nodiscard]] bool Holds(const CPointRecord& point) const;
  void NotePlace(CPointRecord& point, Columns::iterator column, double northing);
  /// Takes the point out of its column, and the column out when that leaves it empty.
  void Erase(const CPointRecord& point);

  static constexpr double kInitialColumnWidthMetres = 200.0;

  double m_columnWidth = kInitialColumnWidthMetres;
  Columns m_columns;
  /// The columns from `m_firstColumn` eastwards, each slot the column of its number or, where that has no points or
  /// lies beyond what the directory spanned when it was built, the end of the columns. Finding a column in the tree of
  /// them missed the processor's cache at most of its levels in a large job, at every point stored, where this is one
  /// look in a short array.
  std::vector<Columns::iterator> m_directory;
  std::int64_t m_firstColumn = 0;
  /// Counts the times the grid was emptied, which forgets every point in it at once.
  std::uint32_t m_filling = 0;
};

}  // namespace corvane
