#include "corvane/surfaces/surface_spread.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "corvane/format/distance_format.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kPointsFallApart{9492};
constexpr TextId kVolumesSpanTheGap{9493};

// A gap is told when it is this many times the spacing of the points...
constexpr double kGapAgainstSpacing = 100;
// ... and at least this wide: the parts of one site, or a road and its borrow pit, lie closer, while positions of
// another place, or a grid mistaken for another, lie tens to thousands of kilometres off.
constexpr double kLeastGapMetres = 5000;

struct Edge {
  double length = 0;
  int from = 0;
  int to = 0;
};

/// Each corner once, by its place; the triangles share corners by value.
class Corners {
 public:
  int IndexOf(const DtmVertex& corner) {
    const auto [entry, added] = m_index.try_emplace({corner.northing, corner.easting}, std::ssize(m_index));
    return entry->second;
  }
  [[nodiscard]] int Count() const { return static_cast<int>(m_index.size()); }

 private:
  std::map<std::pair<double, double>, int> m_index;
};

std::vector<Edge> EdgesOf(std::span<const DTM_TRIANGLE> triangles, Corners& corners) {
  std::vector<Edge> edges;
  edges.reserve(triangles.size() * 3);
  for (const DTM_TRIANGLE& triangle : triangles) {
    for (std::size_t i = 0; i < 3; ++i) {
      const DtmVertex& a = triangle.vertices[i];
      const DtmVertex& b = triangle.vertices[(i + 1) % 3];
      edges.push_back(
          {std::hypot(a.northing - b.northing, a.easting - b.easting), corners.IndexOf(a), corners.IndexOf(b)});
    }
  }
  return edges;
}

/// The lengths of the links of the shortest spanning tree, shortest first (Kruskal's method).
std::vector<double> SpanningTreeLinks(std::vector<Edge> edges, int cornerCount) {
  std::ranges::sort(edges, {}, &Edge::length);
  std::vector<int> parent(static_cast<std::size_t>(cornerCount));
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&parent](int corner) {
    while (parent[static_cast<std::size_t>(corner)] != corner) {
      corner = parent[static_cast<std::size_t>(corner)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(corner)])];
    }
    return corner;
  };
  std::vector<double> links;
  for (const Edge& edge : edges) {
    const int a = root(edge.from);
    const int b = root(edge.to);
    if (a == b) continue;
    parent[static_cast<std::size_t>(a)] = b;
    links.push_back(edge.length);
  }
  return links;
}

}  // namespace

std::optional<SurfaceGap> FindSurfaceGap(std::span<const DTM_TRIANGLE> triangles) {
  Corners corners;
  const std::vector<Edge> edges = EdgesOf(triangles, corners);
  const std::vector<double> links = SpanningTreeLinks(edges, corners.Count());
  if (links.empty()) return std::nullopt;
  const SurfaceGap found{.gap = links.back(), .spacing = links[links.size() / 2]};
  if (found.gap < kLeastGapMetres || found.gap < kGapAgainstSpacing * found.spacing) return std::nullopt;
  return found;
}

QString DescribeSurfaceGap(const CDtm& surface) {
  const std::optional<SurfaceGap> found = FindSurfaceGap(surface.GetTriangles());
  if (!found) return {};
  return FormatResourceStringValue(kPointsFallApart, surface.GetName(), FormatDistance(found->gap, {.withUnit = true}),
                                   FormatDistance(found->spacing, {.withUnit = true}));
}

QString DescribeSurfaceGapInResults(const CDtm& surface) {
  const std::optional<SurfaceGap> found = FindSurfaceGap(surface.GetTriangles());
  if (!found) return {};
  return FormatResourceStringValue(kVolumesSpanTheGap, surface.GetName(),
                                   FormatDistance(found->gap, {.withUnit = true}));
}

}  // namespace corvane
