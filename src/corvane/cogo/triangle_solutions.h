#pragma once

// A plane triangle from three of its sides and angles. Each angle lies opposite the side of the same letter; sides in
// metres, angles in radians.

#include <vector>

#include "corvane/core/plane_geometry.h"

namespace corvane {

class ResultLines;

/// Which three parts are known, in the order that they are given.
enum class TriangleParts {
  ThreeSides = 0,            ///< a, b, c
  TwoSidesAndIncluded = 1,   ///< a, C, b
  TwoAnglesAndIncluded = 2,  ///< A, c, B
  TwoAnglesAndOpposite = 3,  ///< A, B, a
  TwoSidesAndOpposite = 4,   ///< a, b, A: none, one or two triangles
};

/// Every triangle with those parts; none where they close no triangle.
[[nodiscard]] std::vector<Triangle> SolveTriangle(TriangleParts parts, double first, double second, double third);

/// The sides, angles and area of each solution, numbered where there are two.
void ReportTriangles(ResultLines& lines, const std::vector<Triangle>& solutions);

}  // namespace corvane
