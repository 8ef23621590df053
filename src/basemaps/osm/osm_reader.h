#pragma once

#include <QByteArray>

#include "basemaps/plugin/vector_plugin.h"

namespace basemaps {

/// Reads a street-map XML file: each way becomes a polyline and each tagged node a point, in longitude (x) and
/// latitude (y) degrees, on the layer of its main tag. A way's nodes that the file lacks are passed over. A file that
/// is not well formed, is no street map, holds a position that is no position, or gives two nodes one id, is damaged.
[[nodiscard]] bool ReadOsmDrawing(const QByteArray& text, Drawing& drawing, VectorError& error);
[[nodiscard]] bool ReadOsmFile(const QString& path, Drawing& drawing, VectorError& error);

}  // namespace basemaps
