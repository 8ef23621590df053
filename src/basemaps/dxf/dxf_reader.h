#pragma once

#include <QByteArray>

#include "basemaps/plugin/vector_plugin.h"

namespace basemaps {

/// Reads a text drawing exchange file: points, lines, polylines with their bulges, meshes, circles, arcs, ellipses,
/// splines, the outlines of solids, traces, faces and hatches, leaders, texts, paragraph texts, dimensions and block
/// inserts, each on its layer and in its own colour. Fills, infinite lines, images and solid models are passed over. A
/// file that is cut off, holds a pair that is not a group code and a value, a number that is no number or a spline
/// whose knots do not fit it, is damaged and gives nothing; so is one whose inserts would place more copies than any
/// real drawing does.
[[nodiscard]] bool ReadDxfDrawing(const QByteArray& text, Drawing& drawing, VectorError& error);
/// The same for the file at the path.
[[nodiscard]] bool ReadDxfFile(const QString& path, Drawing& drawing, VectorError& error);

}  // namespace basemaps
