#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "corvane/surfaces/delaunay_triangulation.h"
#include "corvane/surfaces/dtm_triangle.h"

// Checks of a triangulated network against closed-form geometry, shared by the triangulation's tests.
namespace corvane {

struct Point {
  double x;
  double y;
  double z = 100.0;
};

/// Twice the signed area, counter-clockwise positive, without any tolerance.
inline double ExactOrientation(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

/// How far d lies inside the circle through a, b, c (counter-clockwise), relative to the size of the figure.
inline double InCircle(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d) {
  const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  const double scale =
      std::pow(std::max({std::abs(adx), std::abs(ady), std::abs(bdx), std::abs(bdy), std::abs(cdx), std::abs(cdy)}), 4);
  return det / scale;
}

inline CDelaunayClass& Triangulate(CDelaunayClass& tin, const std::vector<Point>& points) {
  tin.SetOrientation(true);
  for (const Point& point : points) (void)tin.AddPoint(point.x, point.y, point.z);
  tin.Optimize();
  return tin;
}

inline bool HasEdge(const CDelaunayClass& tin, int v1, int v2) {
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CTriangle& triangle = tin.GetTriangle(t);
    for (int k = 0; k < 3; ++k) {
      if ((triangle.Vertex(k) == v1 && triangle.Vertex(k + 1) == v2) ||
          (triangle.Vertex(k) == v2 && triangle.Vertex(k + 1) == v1)) {
        return true;
      }
    }
  }
  return false;
}

inline bool IsBreakline(const CDelaunayClass& tin, int v1, int v2) {
  const auto& lines = tin.GetBreaklines();
  for (int i = 0; i < lines.GetSize(); ++i) {
    if ((lines[i].vertex1 == v1 && lines[i].vertex2 == v2) || (lines[i].vertex1 == v2 && lines[i].vertex2 == v1)) {
      return true;
    }
  }
  return false;
}

/// The triangles by their corners' positions, so that networks numbered differently can be compared.
using TriangleShape = std::array<std::pair<double, double>, 3>;
inline std::set<TriangleShape> Shapes(const CDelaunayClass& tin, bool outside = false) {
  std::set<TriangleShape> shapes;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CTriangle& triangle = tin.GetTriangle(t);
    if (triangle.outside != outside) continue;
    TriangleShape shape;
    for (int k = 0; k < 3; ++k) shape[k] = {tin.GetVertex(triangle.Vertex(k)).x, tin.GetVertex(triangle.Vertex(k)).y};
    std::ranges::sort(shape);
    shapes.insert(shape);
  }
  return shapes;
}

/// Checks what must hold of every network built by insertion: positive corners, mutual links, a closed hull that
/// follows the boundary edges, when `delaunay` every edge but a breakline or one toward an outside triangle locally
/// Delaunay, and, unbounded, 2n - 2 - h triangles.
inline void ExpectSoundNetwork(const CDelaunayClass& tin, bool delaunay = false) {
  const int triangles = tin.GetTriangleCount();
  int boundaryEdges = 0;
  const auto isBoundary = [&tin](int neighbour) { return neighbour < 0 || tin.GetTriangle(neighbour).outside; };
  for (int t = 0; t < triangles; ++t) {
    const CTriangle& triangle = tin.GetTriangle(t);
    const CTriVertex& a = tin.GetVertex(triangle.Vertex(0));
    const CTriVertex& b = tin.GetVertex(triangle.Vertex(1));
    const CTriVertex& c = tin.GetVertex(triangle.Vertex(2));
    ASSERT_GT(ExactOrientation(a, b, c), 0.0) << "triangle " << t;
    ASSERT_FALSE(triangle.deleted);
    for (int k = 0; k < 3; ++k) {
      const int neighbour = triangle.Neighbour(k);
      if (!triangle.outside && isBoundary(neighbour)) ++boundaryEdges;
      if (neighbour < 0) continue;
      const CTriangle& other = tin.GetTriangle(neighbour);
      const int back = other.EdgeToward(t);
      ASSERT_GE(back, 0) << "triangle " << t << " edge " << k;
      ASSERT_EQ(other.Vertex(back), triangle.Vertex(k + 1));
      ASSERT_EQ(other.Vertex(back + 1), triangle.Vertex(k));
      if (!delaunay || triangle.outside || other.outside ||
          IsBreakline(tin, triangle.Vertex(k), triangle.Vertex(k + 1)))
        continue;
      const CTriVertex& opposite = tin.GetVertex(other.Vertex(back + 2));
      EXPECT_LE(InCircle(a, b, c, opposite), 1e-9) << "triangle " << t << " edge " << k;
    }
  }
  const auto& hull = tin.GetHull();
  ASSERT_EQ(hull.GetSize(), boundaryEdges);
  for (int i = 0; i < hull.GetSize(); ++i) {
    const CHullVertex& entry = hull[i];
    const CTriangle& triangle = tin.GetTriangle(entry.triangle);
    EXPECT_EQ(triangle.Vertex(entry.edge), entry.vertex);
    EXPECT_TRUE(isBoundary(triangle.Neighbour(entry.edge)));
    EXPECT_EQ(triangle.Vertex(entry.edge + 1), hull[(i + 1) % hull.GetSize()].vertex);
  }
  if (!tin.IsBounded()) EXPECT_EQ(triangles, 2 * tin.GetVertexCount() - 2 - hull.GetSize());
}

inline void ExpectSoundDelaunayNetwork(const CDelaunayClass& tin) {
  ExpectSoundNetwork(tin, true);
}

/// The faces of a network as a surface keeps them, northing first, for the checks of surfaces.
inline std::vector<DTM_TRIANGLE> FacesOf(const CDelaunayClass& tin) {
  std::vector<DTM_TRIANGLE> faces;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CTriangle& triangle = tin.GetTriangle(t);
    if (triangle.outside) continue;
    DTM_TRIANGLE face;
    for (int k = 0; k < 3; ++k) {
      const CTriVertex& corner = tin.GetVertex(triangle.Vertex(k));
      face.vertices[static_cast<std::size_t>(k)] = {corner.y, corner.x, corner.z};
    }
    faces.push_back(face);
  }
  return faces;
}

/// The plan area of a face, in square metres.
inline double PlanArea(const DTM_TRIANGLE& triangle) {
  const auto& v = triangle.vertices;
  return std::abs((v[1].easting - v[0].easting) * (v[2].northing - v[0].northing) -
                  (v[2].easting - v[0].easting) * (v[1].northing - v[0].northing)) /
         2;
}

struct Hull {
  double area = 0;
  double perimeter = 0;
  double centroidX = 0;
  double centroidY = 0;
};

/// The plan area, perimeter and centroid of the convex hull of the positions (east, north), in metres, by the
/// monotone chain.
inline Hull ConvexHullOf(std::vector<std::pair<double, double>> points) {
  std::ranges::sort(points);
  const auto turn = [](const auto& o, const auto& a, const auto& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::vector<std::pair<double, double>> hull;
  // The lower half of the hull, then the upper.
  for (int half = 0; half < 2; ++half) {
    const std::size_t start = hull.size();
    for (const auto& point : points) {
      while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), point) <= 0) hull.pop_back();
      hull.push_back(point);
    }
    hull.pop_back();
    std::ranges::reverse(points);
  }
  Hull result;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const auto& [x1, y1] = hull[i];
    const auto& [x2, y2] = hull[(i + 1) % hull.size()];
    const double cross = x1 * y2 - x2 * y1;
    result.area += cross / 2;
    result.centroidX += (x1 + x2) * cross;
    result.centroidY += (y1 + y2) * cross;
    result.perimeter += std::hypot(x2 - x1, y2 - y1);
  }
  result.centroidX /= 6 * result.area;
  result.centroidY /= 6 * result.area;
  return result;
}

}  // namespace corvane
