#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include "corvane/jobdata/point_names.h"
#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace corvane {

class CPointDatabase;
class CPointRecord;
class CSpatialPointList;

/// The job's points by name, in natural order.
using PointNameIndex = std::map<QString, CPointRecord*, PointNameLess>;

/// A point on the map's grid, where it lay when it was filed.
struct PointMapEntry {
  double northing;
  double easting;
  CPointRecord* point;
};
/// A column of the map's grid: its points in one array from the south, those of one northing in the order in which
/// they came, which a search walks through in the order of memory where the nodes of a tree lay anywhere in the heap.
/// Most points come north of them all, along a line or on the edge of a growing job, and go in at the end.
struct PointMapColumn {
  using Points = std::vector<PointMapEntry>;
  Points points;
};
/// The map's columns by their number from the west.
using PointMapColumns = std::map<std::int64_t, PointMapColumn>;

/// Where the point database and the map filed a point, which each keeps in the point itself rather than in a table
/// beside its index: looking a point up in such a table costs a miss of the processor's cache or two in a large job,
/// at every point stored. A point's name and position may change while it is filed, so each index goes by what it
/// noted here, never by the point's present keys.
class PointIndexPlaces {
 public:
  PointIndexPlaces() = default;
  PointIndexPlaces(const PointIndexPlaces&) = delete;
  PointIndexPlaces& operator=(const PointIndexPlaces&) = delete;

 private:
  friend class CPointDatabase;
  friend class CSpatialPointList;

  /// Which index filed the point, and in which of its fillings: an index that is emptied starts a new one, so that
  /// the points it held, which it need not visit, and a point of another job are never taken for its own.
  struct Owner {
    const void* index = nullptr;
    std::uint32_t filling = 0;
    bool operator==(const Owner&) const = default;
  };

  Owner m_names;  ///< The point database that indexed the point by name.
  PointNameIndex::iterator m_name;
  CDbId m_id;
  Owner m_map;  ///< The map's grid that holds the point.
  PointMapColumns::iterator m_column;
  /// Where the point lay when the map filed it, by which its entry is found in its column.
  double m_northing = 0;
};

}  // namespace corvane
