#pragma once

#include <map>
#include <variant>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QStringList>

#include "corvane/namespace.h"
#include "platform/color.h"
#include "platform/resource_ids.h"

// What a map's render thread draws: values copied from the job and the previews on the user-interface thread, in
// pixels, so that the thread reads nothing that the job could change or destroy meanwhile.
namespace corvane {

using platform::ColorRef;

namespace scene {

/// A line through the points, at a width in pixels.
struct Stroke {
  QPolygon points;
  ColorRef colour = 0;
  int width = 1;
};

/// A filled triangle, such as an arrow head.
struct Fill {
  QPolygon polygon;
  ColorRef colour = 0;
};

/// The outline of an ellipse in a one-pixel pen.
struct Ellipse {
  QRect rect;
  ColorRef colour = 0;
};

/// An icon centred on a pixel, at the small icon size.
struct Icon {
  QPoint centre;
  IconId icon{0};
};

/// A point: its dot or symbol, then its label lines placed beside it.
struct Point {
  QPoint at;
  ColorRef colour = 0;
  bool bold = false;
  IconId symbol{0};    ///< none: a dot
  QStringList labels;  ///< empty when its grid cell was taken already
};

/// A preview location: a dot, its icon, then its labels, then the icon again on top.
struct Location {
  QPoint at;
  IconId icon{0};
  QStringList labels;
};

/// Starts a new group whose labels avoid one another.
struct ResetLabels {
  ColorRef labelBack = 0;
};

using Item = std::variant<Stroke, Fill, Ellipse, Icon, Point, Location, ResetLabels>;

}  // namespace scene

/// One layer's drawing, in order. The storage of a large layer is kept when it goes, for the next layer made with
/// `Recycled`: a redraw of a large job makes a layer as large as the last, and memory fresh from the system cost it
/// more than copying the points into it. Any thread may make or end a layer.
struct SceneLayer {
  SceneLayer() = default;
  SceneLayer(const SceneLayer&) = default;
  SceneLayer(SceneLayer&&) noexcept = default;
  SceneLayer& operator=(const SceneLayer&) = default;
  SceneLayer& operator=(SceneLayer&& other) noexcept;
  ~SceneLayer();

  /// An empty layer in the storage that the largest layer ended since left, if any.
  [[nodiscard]] static SceneLayer Recycled();
  /// Gives the kept storage back to the system, once no map is left to draw another layer as large.
  static void ReleaseKept();

  std::vector<scene::Item> items;
};

/// All that a render needs.
struct MapScene {
  QSize size;  ///< of the layers, in pixels
  qreal pixelRatio = 1.0;
  QRect mapRect;
  bool smartLabels = true;
  QFont labelFont;
  QFont boldLabelFont;
  std::map<IconId, QImage> icons;  ///< every icon that the layers name, drawn at the small icon size
  bool drawRecords = false;        ///< the records layer is to be drawn afresh
  bool drawPreview = false;
  SceneLayer records;
  SceneLayer preview;
};

}  // namespace corvane
