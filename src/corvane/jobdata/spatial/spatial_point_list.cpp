#include "corvane/jobdata/spatial/spatial_point_list.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>

#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"

namespace corvane {
namespace {

constexpr double kPointsPerColumn = 100.0;
constexpr double kMinimumColumnWidthMetres = 1.0;
/// Keeps the column of an absurd easting, such as the edge of an unbounded view, within an integer.
constexpr double kFarthestColumn = 1e18;
/// The directory of columns spans at most this many columns, or so many for each column that has points, whichever is
/// more: a few points far from the rest are found in the tree of columns, not through a directory of the gap.
constexpr std::size_t kLeastDirectorySpan = 4096;
constexpr std::size_t kDirectorySpanPerColumn = 4;

}  // namespace

void CSpatialPointList::Build(const CRecordDatabase& records) {
  Clear();
  struct Placed {
    std::int64_t column;
    Entry entry;
  };
  std::vector<Placed> points;
  for (CRecord* record : records.Records(RecordKind::Point)) {
    CPointRecord* point = AsPoint(record);
    const CLocation location = point->GetGridLocation();
    if (location.HasPosition()) points.push_back({0, Entry{location.y, location.x, point}});
  }
  if (points.size() > 1) {
    const auto [west, east] =
        std::ranges::minmax(points | std::views::transform(&Placed::entry) | std::views::transform(&Entry::easting));
    const double columnCount = std::ceil(static_cast<double>(points.size()) / kPointsPerColumn);
    m_columnWidth = std::max(kMinimumColumnWidthMetres, std::ceil((east - west) / columnCount));
  }

  // In the order of the columns and, in each, from the south, every point goes in at the end, without a search. Points
  // of the same northing keep the order of the records.
  for (Placed& placed : points) placed.column = ColumnOf(placed.entry.easting);
  std::ranges::stable_sort(points, {},
                           [](const Placed& placed) { return std::pair(placed.column, placed.entry.northing); });
  for (const Placed& placed : points) {
    const auto column = m_columns.try_emplace(m_columns.end(), placed.column);
    column->second.points.push_back(placed.entry);
    NotePlace(*placed.entry.point, column, placed.entry.northing);
  }
  for (auto column = m_columns.begin(); column != m_columns.end(); ++column) {
    if (Cover(column->first)) *SlotOf(column->first) = column;
  }
}

bool CSpatialPointList::AddPoint(CPointRecord& point) {
  const CLocation location = point.GetGridLocation();
  if (!location.HasPosition()) {
    RemovePoint(point);
    return false;
  }
  if (Holds(point)) Erase(point);
  const auto column = MakeColumn(ColumnOf(location.x));
  Column& placed = column->second;
  placed.points.insert(PlaceFor(placed, location.y), Entry{location.y, location.x, &point});
  NotePlace(point, column, location.y);
  return true;
}

/// Points stored along a line, or on the edge of a growing job, mostly come north of every point of their column, and
/// go in at its end with one look at the northmost; any other is placed by a search.
CSpatialPointList::Column::Points::iterator CSpatialPointList::PlaceFor(Column& column, double northing) {
  Column::Points& points = column.points;
  if (points.empty() || !(northing < points.back().northing)) return points.end();
  return std::ranges::upper_bound(points, northing, {}, &Entry::northing);
}

bool CSpatialPointList::RemovePoint(const CPointRecord& point) {
  if (!Holds(point)) return false;
  Erase(point);
  return true;
}

bool CSpatialPointList::Holds(const CPointRecord& point) const {
  return point.m_indexPlaces.m_map == AsOwner();
}

void CSpatialPointList::NotePlace(CPointRecord& point, Columns::iterator column, double northing) {
  PointIndexPlaces& places = point.m_indexPlaces;
  places.m_map = AsOwner();
  places.m_column = column;
  places.m_northing = northing;
}

void CSpatialPointList::Erase(const CPointRecord& point) {
  PointIndexPlaces& places = point.m_indexPlaces;
  places.m_map = {};
  Column::Points& points = places.m_column->second.points;
  // The point lies among those of the northing that it was filed at.
  const auto [first, last] = std::ranges::equal_range(points, places.m_northing, {}, &Entry::northing);
  const auto entry = std::ranges::find(first, last, &point, &Entry::point);
  if (entry != last) points.erase(entry);
  if (!points.empty()) return;
  if (Columns::iterator* slot = SlotOf(places.m_column->first)) *slot = m_columns.end();
  m_columns.erase(places.m_column);
}

void CSpatialPointList::Clear() {
  ++m_filling;
  m_directory.clear();
  m_columns.clear();
}

CSpatialPointList::Columns::iterator CSpatialPointList::MakeColumn(std::int64_t number) {
  if (!Cover(number)) return m_columns.try_emplace(number).first;
  Columns::iterator& slot = *SlotOf(number);
  if (slot == m_columns.end()) slot = m_columns.try_emplace(number).first;
  return slot;
}

bool CSpatialPointList::Cover(std::int64_t number) {
  if (m_directory.empty()) {
    m_firstColumn = number;
    m_directory.push_back(m_columns.end());
    return true;
  }
  const std::int64_t end = m_firstColumn + static_cast<std::int64_t>(m_directory.size());
  if (m_firstColumn <= number && number < end) return true;
  const auto span = static_cast<std::uint64_t>(std::max(end, number + 1) - std::min(m_firstColumn, number));
  if (span > std::max(kLeastDirectorySpan, kDirectorySpanPerColumn * m_columns.size())) return false;
  if (number < m_firstColumn) {
    m_directory.insert(m_directory.begin(), static_cast<std::size_t>(m_firstColumn - number), m_columns.end());
    m_firstColumn = number;
  } else {
    m_directory.resize(static_cast<std::size_t>(number - m_firstColumn + 1), m_columns.end());
  }
  return true;
}

CSpatialPointList::Columns::iterator* CSpatialPointList::SlotOf(std::int64_t number) {
  if (number < m_firstColumn) return nullptr;
  const auto offset = static_cast<std::uint64_t>(number - m_firstColumn);
  return offset < m_directory.size() ? &m_directory[offset] : nullptr;
}

std::vector<CPointRecord*> CSpatialPointList::QueryRect(const CLocation& topLeft, const CLocation& bottomRight) const {
  std::vector<CPointRecord*> found;
  QueryRect(topLeft, bottomRight, found);
  return found;
}

void CSpatialPointList::QueryRect(const CLocation& topLeft, const CLocation& bottomRight,
                                  std::vector<CPointRecord*>& found) const {
  found.clear();
  if (!(topLeft.x <= bottomRight.x && bottomRight.y <= topLeft.y)) return;

  // Each column's range is searched for from its south end only and walked to its north end, which a small rectangle
  // reaches within a few steps: a second search would read as many entries again.
  const std::int64_t eastColumn = ColumnOf(bottomRight.x);
  for (auto column = FirstColumnFrom(ColumnOf(topLeft.x)); column != m_columns.end() && column->first <= eastColumn;
       ++column) {
    const Column::Points& rows = column->second.points;
    for (auto row = std::ranges::lower_bound(rows, bottomRight.y, {}, &Entry::northing);
         row != rows.end() && row->northing <= topLeft.y; ++row) {
      if (topLeft.x <= row->easting && row->easting <= bottomRight.x) found.push_back(row->point);
    }
  }
}

CSpatialPointList::Columns::const_iterator CSpatialPointList::FirstColumnFrom(std::int64_t number) const {
  // The directory holds the column of its number, or none where it has no points or was not covered when made.
  if (number >= m_firstColumn) {
    const auto offset = static_cast<std::uint64_t>(number - m_firstColumn);
    if (offset < m_directory.size() && m_directory[offset] != m_columns.end()) return m_directory[offset];
  }
  return m_columns.lower_bound(number);
}

std::vector<CPointRecord*> CSpatialPointList::FindAt(const CLocation& location) const {
  return QueryRect(location, location);
}

bool CSpatialPointList::ContainsPointAt(const CPointRecord& point) const {
  return std::ranges::any_of(FindAt(point.GetGridLocation()), [&point](const CPointRecord* indexed) {
    return ComparePointNames(indexed->GetName(), point.GetName()) == 0;
  });
}

std::int64_t CSpatialPointList::ColumnOf(double easting) const {
  return static_cast<std::int64_t>(std::clamp(std::floor(easting / m_columnWidth), -kFarthestColumn, kFarthestColumn));
}

}  // namespace corvane
