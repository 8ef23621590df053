#include "corvane/surfaces/surface_overlay_volumes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/triangle_cut_fill.h"

namespace corvane {
namespace {

/// Twice the plan area below which a triangle or a piece of the overlay is a sliver that holds no volume.
constexpr double kLeastDoubleArea = 1e-10;
/// The share of the smaller of two triangles that their common ground must exceed for them to overlap, and twice the
/// least common ground, a square millimetre: what the rounding of a corner that lies on another triangle's side
/// leaves, even beside a sliver, is far less, and holds no volume that counts.
constexpr double kLeastOverlapShare = 1e-3;
constexpr double kLeastOverlapDoubleArea = 2e-6;

struct PlanPoint {
  double x = 0.0;
  double y = 0.0;
};

[[nodiscard]] double Cross(const PlanPoint& a, const PlanPoint& b, const PlanPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// One triangle of a surface, counter-clockwise in plan, near the common origin, with the plane through it.
class PlaneTriangle {
 public:
  PlaneTriangle(const DTM_TRIANGLE& triangle, const PlanPoint& origin) {
    for (std::size_t k = 0; k < 3; ++k) {
      const DtmVertex& vertex = triangle.vertices[k];
      m_corners[k] = {vertex.easting - origin.x, vertex.northing - origin.y};
      m_heights[k] = vertex.elevation;
    }
    m_doubleArea = Cross(m_corners[0], m_corners[1], m_corners[2]);
    if (m_doubleArea < 0) {
      std::swap(m_corners[1], m_corners[2]);
      std::swap(m_heights[1], m_heights[2]);
      m_doubleArea = -m_doubleArea;
    }
    const auto [minX, maxX] = std::minmax({m_corners[0].x, m_corners[1].x, m_corners[2].x});
    const auto [minY, maxY] = std::minmax({m_corners[0].y, m_corners[1].y, m_corners[2].y});
    m_min = {minX, minY};
    m_max = {maxX, maxY};
  }

  [[nodiscard]] bool IsSliver() const { return m_doubleArea < kLeastDoubleArea; }
  [[nodiscard]] double DoubleArea() const { return m_doubleArea; }
  [[nodiscard]] const std::array<PlanPoint, 3>& Corners() const { return m_corners; }
  [[nodiscard]] const std::array<double, 3>& Heights() const { return m_heights; }
  [[nodiscard]] const PlanPoint& Min() const { return m_min; }
  [[nodiscard]] const PlanPoint& Max() const { return m_max; }

  [[nodiscard]] bool BoxesOverlap(const PlaneTriangle& other) const {
    return m_min.x <= other.m_max.x && other.m_min.x <= m_max.x && m_min.y <= other.m_max.y && other.m_min.y <= m_max.y;
  }

  /// The elevation of the triangle's plane above the point, from its barycentric coordinates.
  [[nodiscard]] double HeightAt(const PlanPoint& point) const {
    const double w0 = Cross(point, m_corners[1], m_corners[2]);
    const double w1 = Cross(m_corners[0], point, m_corners[2]);
    const double w2 = Cross(m_corners[0], m_corners[1], point);
    return (w0 * m_heights[0] + w1 * m_heights[1] + w2 * m_heights[2]) / m_doubleArea;
  }

 private:
  std::array<PlanPoint, 3> m_corners{};
  std::array<double, 3> m_heights{};
  double m_doubleArea = 0.0;
  PlanPoint m_min;
  PlanPoint m_max;
};

using Polygon = std::vector<PlanPoint>;

/// The part of a convex counter-clockwise polygon on the left of the directed line from a to b.
[[nodiscard]] Polygon ClipToLeftOf(const Polygon& polygon, const PlanPoint& a, const PlanPoint& b) {
  Polygon kept;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const PlanPoint& from = polygon[k];
    const PlanPoint& to = polygon[(k + 1) % polygon.size()];
    const double sideFrom = Cross(a, b, from);
    const double sideTo = Cross(a, b, to);
    if (sideFrom >= 0) kept.push_back(from);
    if ((sideFrom < 0) != (sideTo < 0)) {
      const double t = sideFrom / (sideFrom - sideTo);
      kept.push_back({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
    }
  }
  return kept;
}

[[nodiscard]] Polygon Intersection(const PlaneTriangle& first, const PlaneTriangle& second) {
  const auto& clip = second.Corners();
  Polygon piece(first.Corners().begin(), first.Corners().end());
  for (std::size_t k = 0; k < 3 && piece.size() >= 3; ++k) piece = ClipToLeftOf(piece, clip[k], clip[(k + 1) % 3]);
  return piece;
}

/// Cells of one size over the plan extent of a list of triangles, numbered row by row; a place outside the extent
/// falls in the nearest cell.
class CellLayout {
 public:
  CellLayout() = default;
  /// Of `columns` by `rows` cells over the triangles' extent, which must not be empty.
  static CellLayout Spread(const std::vector<PlaneTriangle>& triangles, int columns, int rows) {
    CellLayout layout(triangles);
    layout.m_columns = std::max(columns, 1);
    layout.m_rows = std::max(rows, 1);
    layout.m_cellWidth = std::max(layout.Width() / layout.m_columns, kLeastDoubleArea);
    layout.m_cellHeight = std::max(layout.Height() / layout.m_rows, kLeastDoubleArea);
    return layout;
  }
  /// Of square cells of that side over the triangles' extent, which must not be empty.
  static CellLayout OfSide(const std::vector<PlaneTriangle>& triangles, double side) {
    CellLayout layout(triangles);
    layout.m_cellWidth = layout.m_cellHeight = std::max(side, kLeastDoubleArea);
    layout.m_columns = static_cast<int>(layout.Width() / layout.m_cellWidth) + 1;
    layout.m_rows = static_cast<int>(layout.Height() / layout.m_cellHeight) + 1;
    return layout;
  }

  [[nodiscard]] double Width() const { return m_max.x - m_min.x; }
  [[nodiscard]] double Height() const { return m_max.y - m_min.y; }
  [[nodiscard]] std::size_t CellCount() const {
    return static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
  }
  /// How many cells the triangle's box meets.
  [[nodiscard]] std::size_t CountCellsOf(const PlaneTriangle& triangle) const {
    return static_cast<std::size_t>(Row(triangle.Max().y) - Row(triangle.Min().y) + 1) *
           static_cast<std::size_t>(Column(triangle.Max().x) - Column(triangle.Min().x) + 1);
  }
  /// Calls `visit` with the number of each cell that the triangle's box meets.
  template <typename Visit>
  void ForEachCellOf(const PlaneTriangle& triangle, Visit visit) const {
    for (int row = Row(triangle.Min().y); row <= Row(triangle.Max().y); ++row) {
      for (int column = Column(triangle.Min().x); column <= Column(triangle.Max().x); ++column) {
        visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column));
      }
    }
  }

 private:
  explicit CellLayout(const std::vector<PlaneTriangle>& triangles)
      : m_min(triangles.front().Min()), m_max(triangles.front().Max()) {
    for (const PlaneTriangle& triangle : triangles) {
      m_min = {std::min(m_min.x, triangle.Min().x), std::min(m_min.y, triangle.Min().y)};
      m_max = {std::max(m_max.x, triangle.Max().x), std::max(m_max.y, triangle.Max().y)};
    }
  }

  [[nodiscard]] int Column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - m_min.x) / m_cellWidth)), 0, m_columns - 1);
  }
  [[nodiscard]] int Row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - m_min.y) / m_cellHeight)), 0, m_rows - 1);
  }

  PlanPoint m_min;
  PlanPoint m_max;
  int m_columns = 1;
  double m_cellWidth = 1.0;
  int m_rows = 1;
  double m_cellHeight = 1.0;
};

/// The second surface's triangles in a grid of cells over their extent, so that each triangle of the first meets
/// only those that lie near it.
class TriangleGrid {
 public:
  explicit TriangleGrid(const std::vector<PlaneTriangle>& triangles) : m_triangles(triangles) {
    if (triangles.empty()) return;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(triangles.size()))));
    m_layout = CellLayout::Spread(triangles, side, side);
    m_cells.resize(m_layout.CellCount());
    for (std::size_t index = 0; index < triangles.size(); ++index) {
      m_layout.ForEachCellOf(triangles[index], [&](std::size_t cell) { m_cells[cell].push_back(index); });
    }
    m_seenBy.assign(triangles.size(), kNone);
  }

  /// Calls `visit` once for each triangle whose box meets the triangle's.
  template <typename Visit>
  void ForEachNear(const PlaneTriangle& triangle, std::size_t query, Visit visit) {
    if (m_cells.empty()) return;
    m_layout.ForEachCellOf(triangle, [&](std::size_t cell) {
      for (const std::size_t index : m_cells[cell]) {
        if (m_seenBy[index] == query) continue;
        m_seenBy[index] = query;
        if (m_triangles[index].BoxesOverlap(triangle)) visit(m_triangles[index]);
      }
    });
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  const std::vector<PlaneTriangle>& m_triangles;
  CellLayout m_layout;
  std::vector<std::vector<std::size_t>> m_cells;
  std::vector<std::size_t> m_seenBy;
};

[[nodiscard]] std::vector<PlaneTriangle> PlaneTriangles(std::span<const DTM_TRIANGLE> triangles,
                                                        const PlanPoint& origin) {
  std::vector<PlaneTriangle> planes;
  planes.reserve(triangles.size());
  for (const DTM_TRIANGLE& triangle : triangles) {
    PlaneTriangle plane(triangle, origin);
    if (!plane.IsSliver()) planes.push_back(plane);
  }
  return planes;
}

/// Twice the area of a convex polygon whose corners run counter-clockwise.
[[nodiscard]] double DoubleAreaOf(const Polygon& polygon) {
  double area = 0;
  for (std::size_t k = 1; k + 1 < polygon.size(); ++k) area += Cross(polygon.front(), polygon[k], polygon[k + 1]);
  return area;
}

/// Adds the cut and fill of the difference of the two planes over the piece, a convex counter-clockwise polygon.
void AddPiece(const Polygon& piece, const PlaneTriangle& first, const PlaneTriangle& second, SurfaceVolumes& volumes) {
  const auto corner = [&](const PlanPoint& point) {
    return CTriVertex{point.x, point.y, first.HeightAt(point) - second.HeightAt(point)};
  };
  const CTriVertex apex = corner(piece.front());
  for (std::size_t k = 1; k + 1 < piece.size(); ++k) {
    if (Cross(piece.front(), piece[k], piece[k + 1]) < kLeastDoubleArea) continue;
    TriangleCutFill(apex, corner(piece[k]), corner(piece[k + 1]), volumes.above, volumes.below);
  }
}

/// The triangles of one surface in cells of about their own size, taken in turn, each compared with those before it
/// that lie near it. Its work is bounded: triangles that crowd one place, as a fan of thousands about one corner
/// does, would each meet all the others, and hold the import for minutes and gigabytes.
class OverlapSearch {
 public:
  explicit OverlapSearch(const std::vector<PlaneTriangle>& triangles)
      : m_triangles(triangles), m_seenBy(triangles.size(), kNone) {
    if (triangles.empty()) return;
    std::vector<double> sizes;
    sizes.reserve(triangles.size());
    for (const PlaneTriangle& triangle : triangles) {
      sizes.push_back(std::max(triangle.Max().x - triangle.Min().x, triangle.Max().y - triangle.Min().y));
    }
    // A cell of the median triangle's size, or larger where the cells would be many more than the triangles.
    const auto median = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::ranges::nth_element(sizes, median);
    const CellLayout extent = CellLayout::OfSide(triangles, *median);
    const double mostCells = static_cast<double>(kCellsPerTriangle * triangles.size());
    m_layout =
        CellLayout::OfSide(triangles, std::max(*median, std::sqrt(extent.Width() * extent.Height() / mostCells)));
    m_cells.resize(m_layout.CellCount());
  }

  /// The first triangle before this one, by its index, that lies over the same ground; none when none does, and
  /// nothing when the search has done all the work it may.
  [[nodiscard]] std::optional<std::optional<std::size_t>> EarlierOverlapping(std::size_t index) {
    if (m_exhausted) return std::nullopt;
    const PlaneTriangle& triangle = m_triangles[index];
    std::optional<std::size_t> earlier;
    m_layout.ForEachCellOf(triangle, [&](std::size_t cell) {
      for (const std::size_t near : m_cells[cell]) {
        if (m_exhausted || std::exchange(m_seenBy[near], index) == index) continue;
        if (++m_pairs > kPairsPerTriangle * m_triangles.size()) m_exhausted = true;
        if (m_exhausted || (earlier && *earlier <= near)) continue;
        if (m_triangles[near].BoxesOverlap(triangle) && Overlap(triangle, m_triangles[near])) earlier = near;
      }
    });
    if (m_exhausted) return std::nullopt;
    return earlier;
  }

  /// Makes the triangle one of those that the later ones are compared with.
  void Add(std::size_t index) {
    const PlaneTriangle& triangle = m_triangles[index];
    m_entries += m_layout.CountCellsOf(triangle);
    if (m_entries > kEntriesPerTriangle * m_triangles.size()) m_exhausted = true;
    if (m_exhausted) return;
    m_layout.ForEachCellOf(triangle, [&](std::size_t cell) { m_cells[cell].push_back(index); });
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kCellsPerTriangle = 4;
  static constexpr std::size_t kPairsPerTriangle = 64;
  static constexpr std::size_t kEntriesPerTriangle = 16;

  /// Whether the two cover common ground of more than a sliver of either.
  [[nodiscard]] static bool Overlap(const PlaneTriangle& one, const PlaneTriangle& other) {
    const double common = DoubleAreaOf(Intersection(one, other));
    return common >
           std::max(kLeastOverlapDoubleArea, kLeastOverlapShare * std::min(one.DoubleArea(), other.DoubleArea()));
  }

  const std::vector<PlaneTriangle>& m_triangles;
  CellLayout m_layout;
  std::vector<std::vector<std::size_t>> m_cells;
  std::vector<std::size_t> m_seenBy;
  std::size_t m_pairs = 0;
  std::size_t m_entries = 0;
  bool m_exhausted = false;
};

}  // namespace

SurfaceVolumes VolumesBetweenSurfaces(std::span<const DTM_TRIANGLE> first, std::span<const DTM_TRIANGLE> second) {
  SurfaceVolumes volumes;
  if (first.empty() || second.empty()) return volumes;
  // Coordinates near the surfaces keep the areas of small pieces of a large grid exact.
  const DtmVertex& anchor = first.front().vertices[0];
  const PlanPoint origin{anchor.easting, anchor.northing};
  const std::vector<PlaneTriangle> own = PlaneTriangles(first, origin);
  const std::vector<PlaneTriangle> other = PlaneTriangles(second, origin);
  TriangleGrid grid(other);
  for (std::size_t index = 0; index < own.size(); ++index) {
    const PlaneTriangle& triangle = own[index];
    grid.ForEachNear(triangle, index, [&](const PlaneTriangle& beneath) {
      const Polygon piece = Intersection(triangle, beneath);
      if (piece.size() >= 3) AddPiece(piece, triangle, beneath, volumes);
    });
  }
  return volumes;
}

std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingTriangles(std::span<const DTM_TRIANGLE> triangles) {
  if (triangles.empty()) return std::nullopt;
  const DtmVertex& anchor = triangles.front().vertices[0];
  const PlanPoint origin{anchor.easting, anchor.northing};
  std::vector<PlaneTriangle> planes;
  std::vector<std::size_t> places;
  for (std::size_t place = 0; place < triangles.size(); ++place) {
    const PlaneTriangle plane(triangles[place], origin);
    if (plane.IsSliver() || CDtm::StandsUpright(triangles[place])) continue;
    planes.push_back(plane);
    places.push_back(place);
  }
  OverlapSearch search(planes);
  for (std::size_t index = 0; index < planes.size(); ++index) {
    const std::optional<std::optional<std::size_t>> earlier = search.EarlierOverlapping(index);
    // A search that would take too long says nothing, as none was made before there was one.
    if (!earlier) return std::nullopt;
    if (*earlier) return std::pair{places[**earlier], places[index]};
    search.Add(index);
  }
  return std::nullopt;
}

SurfaceVolumes VolumesAgainstLevel(std::span<const DTM_TRIANGLE> triangles, double level) {
  SurfaceVolumes volumes;
  if (triangles.empty()) return volumes;
  const DtmVertex& anchor = triangles.front().vertices[0];
  const PlanPoint origin{anchor.easting, anchor.northing};
  for (const PlaneTriangle& triangle : PlaneTriangles(triangles, origin)) {
    const auto corner = [&](std::size_t k) {
      return CTriVertex{triangle.Corners()[k].x, triangle.Corners()[k].y, triangle.Heights()[k] - level};
    };
    TriangleCutFill(corner(0), corner(1), corner(2), volumes.above, volumes.below);
  }
  return volumes;
}

}  // namespace corvane
