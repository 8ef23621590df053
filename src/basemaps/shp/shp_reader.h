#pragma once

#include "basemaps/plugin/vector_plugin.h"

namespace basemaps {

/// Reads a shape file with its index beside it, finding both whatever the case of their names: points, multipoints
/// (as single points, which can be picked), lines and polygon rings, one polyline a part, on a layer named after the
/// file. A record that cannot be read makes the whole file damaged.
[[nodiscard]] bool ReadShapeFile(const QString& path, Drawing& drawing, VectorError& error);

/// Whether the projection file beside the shape file says that its coordinates are longitude and latitude; false
/// where there is none, as a drawing on a grid has.
[[nodiscard]] bool IsGeodeticShapeFile(const QString& path);

}  // namespace basemaps
