#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "geometry/polyline.h"

namespace basemaps {

/// A group of a drawing file: its code, which says what the value is, and the value as the file writes it.
struct DxfGroup {
  int code;
  QString value;
};

/// The outline of each boundary path of a hatch, from the hatch entity's groups, in the hatch's own plane at its
/// elevation: a polyline path with its bulges, or a path of edges of lines, arcs, elliptic arcs and splines, each
/// curved edge running on from where the path is. A path that ends before it says, an edge of no known kind or a
/// value that is no number is damage, which gives nothing.
[[nodiscard]] std::optional<std::vector<geometry::CPolyline>> HatchOutlines(std::span<const DxfGroup> groups,
                                                                            double elevation);

}  // namespace basemaps
