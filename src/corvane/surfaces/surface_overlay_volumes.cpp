#include "corvane/surfaces/surface_overlay_volumes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "corvane/surfaces/triangle_cut_fill.h"

namespace corvane {
namespace {

/// Twice the plan area below which a triangle or a piece of the overlay is a sliver that holds no volume.
constexpr double kLeastDoubleArea = 1e-10;
/// The share of the smaller of two triangles that their common ground must exceed for them to overlap: what the
/// rounding of a corner that lies on another triangle's side leaves is far less, and holds no volume that counts.
constexpr double kLeastOverlapShare = 1e-3;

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

/// The second surface's triangles in a grid of cells over their extent, so that each triangle of the first meets
/// only those that lie near it.
class TriangleGrid {
 public:
  explicit TriangleGrid(const std::vector<PlaneTriangle>& triangles) : m_triangles(triangles) {
    if (triangles.empty()) return;
    m_min = triangles.front().Min();
    PlanPoint max = triangles.front().Max();
    for (const PlaneTriangle& triangle : triangles) {
      m_min = {std::min(m_min.x, triangle.Min().x), std::min(m_min.y, triangle.Min().y)};
      max = {std::max(max.x, triangle.Max().x), std::max(max.y, triangle.Max().y)};
    }
    m_side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(triangles.size()))));
    m_cellWidth = std::max((max.x - m_min.x) / m_side, kLeastDoubleArea);
    m_cellHeight = std::max((max.y - m_min.y) / m_side, kLeastDoubleArea);
    m_cells.resize(static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side));
    for (std::size_t index = 0; index < triangles.size(); ++index) {
      ForEachCell(triangles[index], [&](std::vector<std::size_t>& cell) { cell.push_back(index); });
    }
    m_seenBy.assign(triangles.size(), kNone);
  }

  /// Calls `visit` once for each triangle whose box meets the triangle's.
  template <typename Visit>
  void ForEachNear(const PlaneTriangle& triangle, std::size_t query, Visit visit) {
    if (m_cells.empty()) return;
    ForEachCell(triangle, [&](const std::vector<std::size_t>& cell) {
      for (const std::size_t index : cell) {
        if (m_seenBy[index] == query) continue;
        m_seenBy[index] = query;
        if (m_triangles[index].BoxesOverlap(triangle)) visit(m_triangles[index]);
      }
    });
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  [[nodiscard]] int Column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - m_min.x) / m_cellWidth)), 0, m_side - 1);
  }
  [[nodiscard]] int Row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - m_min.y) / m_cellHeight)), 0, m_side - 1);
  }

  template <typename Visit>
  void ForEachCell(const PlaneTriangle& triangle, Visit visit) {
    for (int row = Row(triangle.Min().y); row <= Row(triangle.Max().y); ++row) {
      for (int column = Column(triangle.Min().x); column <= Column(triangle.Max().x); ++column) {
        visit(m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_side) +
                      static_cast<std::size_t>(column)]);
      }
    }
  }

  const std::vector<PlaneTriangle>& m_triangles;
  std::vector<std::vector<std::size_t>> m_cells;
  std::vector<std::size_t> m_seenBy;
  PlanPoint m_min;
  int m_side = 1;
  double m_cellWidth = 1.0;
  double m_cellHeight = 1.0;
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
    if (plane.IsSliver()) continue;
    planes.push_back(plane);
    places.push_back(place);
  }
  TriangleGrid grid(planes);
  for (std::size_t index = 0; index < planes.size(); ++index) {
    const PlaneTriangle& triangle = planes[index];
    std::optional<std::size_t> earlier;
    grid.ForEachNear(triangle, index, [&](const PlaneTriangle& near) {
      const auto nearIndex = static_cast<std::size_t>(&near - planes.data());
      if (nearIndex >= index || (earlier && *earlier <= nearIndex)) return;
      const double common = DoubleAreaOf(Intersection(triangle, near));
      if (common > kLeastOverlapShare * std::min(triangle.DoubleArea(), near.DoubleArea())) earlier = nearIndex;
    });
    if (earlier) return std::pair{places[*earlier], places[index]};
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
