#pragma once

// The area of a closed figure: a polyline, which may hold arcs, whose last vertex is joined back to its first.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPolyRecord;
class ResultLines;

/// The plan area and perimeter, each with its ground value where the job has a scale; false for a figure of fewer
/// than three vertices or of no area, which the report says. A figure whose sides cross is reported with a warning.
bool ReportFigureArea(ResultLines& lines, const CPolyRecord& figure);

/// The corners of the figure in order, each arc and spiral followed by points along it a metre apart or closer (in
/// 3 to 360 chords); elevations along a curve are taken in a straight grade between its ends.
[[nodiscard]] std::vector<CLocation> FigureOutline(const CPolyRecord& figure);

/// The area of the polygon in three dimensions, its vertices joined by straight sides and the last to the first:
/// half the length of the sum of the cross products of its triangles fanned by ear clipping, so that a figure that is
/// not convex is covered once. Vertices need elevations; nothing where one has none.
[[nodiscard]] std::optional<double> SlopedPolygonArea(const std::vector<CLocation>& vertices);

/// The part of the figure that lies inside the triangle, in plan: the figure clipped by each side of the triangle in
/// turn (Sutherland and Hodgman, 1974), which holds for any figure against a convex triangle.
[[nodiscard]] double PlanAreaInsideTriangle(const std::vector<CLocation>& figure, const CLocation& a,
                                            const CLocation& b, const CLocation& c);

/// A figure's area laid on a surface: the plan area that the surface covers, and the sloped area of the surface there.
struct DrapedArea {
  double plan = 0.0;
  double sloped = 0.0;
};

/// Each triangle's share of the figure, its plan area divided by the cosine of the triangle's slope. A triangle on
/// edge, with no plan area, adds nothing.
[[nodiscard]] DrapedArea DrapeOnTriangles(const std::vector<CLocation>& figure,
                                          std::span<const std::array<CLocation, 3>> triangles);

/// The plan area of the figure and its sloped area over its corners' elevations, or over the surface's triangles
/// where they are given; false when there is no sloped area to give, which the report says.
bool ReportSurfaceArea(ResultLines& lines, const CPolyRecord& figure,
                       std::optional<std::span<const std::array<CLocation, 3>>> surface);

}  // namespace corvane
