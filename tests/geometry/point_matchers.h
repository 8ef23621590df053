/*
 * Lets tests compare points within 1e-9 and print their coordinates when a comparison fails.
 */
#pragma once

#include <vector>

#include "geometry/polyline.h"
#include "support/test_kit.h"

namespace geometry {

inline void PrintTo(const CPoint2D& point, std::ostream* stream) {
  *stream << '(' << point.x() << ", " << point.y() << ')';
}

MATCHER_P2(IsAt, x, y, "") {
  return arg.GetDistance(CPoint2D(x, y)) < 1e-9;
}

inline void ExpectVertices(const CPolyline& polyline, const std::vector<CPoint2D>& expected) {
  // A count mismatch returns from here, so the loop cannot read past the expected points.
  ASSERT_EQ(polyline.GetNumPoints(), std::ssize(expected));
  for (int i = 0; i < polyline.GetNumPoints(); ++i) {
    EXPECT_THAT(polyline.GetPoint(i).Plan(), IsAt(expected[i].x(), expected[i].y())) << "vertex " << i;
  }
}

}  // namespace geometry
