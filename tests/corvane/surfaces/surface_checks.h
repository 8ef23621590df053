#pragma once

#include <cmath>

#include "corvane/surfaces/dtm.h"

// What the tests of imported surfaces measure of them.
namespace corvane {

/// The plan area that the surface's triangles cover, each counted once for every time it is held.
inline double PlanArea(const CDtm& surface) {
  double area = 0;
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    const auto& v = triangle.vertices;
    area += std::abs((v[1].easting - v[0].easting) * (v[2].northing - v[0].northing) -
                     (v[2].easting - v[0].easting) * (v[1].northing - v[0].northing)) /
            2;
  }
  return area;
}

}  // namespace corvane
