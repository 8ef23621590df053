#pragma once

#include <QByteArray>

#include "basemaps/plugin/vector_plugin.h"

namespace basemaps {

/// Reads a design file of version 7: lines, line strings, shapes, arcs, ellipses and texts, in master units, each
/// on the layer of its level number. A line of no length is a point. A file of version
/// 8, or one that is cut off or whose elements do not add up, is not understood.
[[nodiscard]] bool ReadDgnDrawing(const QByteArray& bytes, Drawing& drawing, VectorError& error);
[[nodiscard]] bool ReadDgnFile(const QString& path, Drawing& drawing, VectorError& error);

}  // namespace basemaps
