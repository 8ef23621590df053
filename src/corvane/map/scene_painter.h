#pragma once

#include <functional>
#include <vector>

#include <QFontMetrics>
#include <QRegion>

#include "corvane/map/label_space.h"
#include "corvane/map/map_scene.h"

class QPainter;

namespace corvane {

/// Paints a layer of a scene, on any thread, into a picture that the caller owns. Label boxes of one group avoid one
/// another; without smart labels, labels go to the right and may overlap. A label that would run off the map on the
/// right goes to the left where it fits there.
class ScenePainter {
 public:
  ScenePainter(QPainter& painter, const MapScene& scene);

  /// False when `keepGoing` stopped it first; `keepGoing` is asked before every item.
  bool Paint(const SceneLayer& layer, const std::function<bool()>& keepGoing);

  /// Where each line of a point's label goes, beside the pixel, on a side where it stays on the map if there is one;
  /// empty when there are no lines, or when smart labels find both sides taken.
  [[nodiscard]] std::vector<QPoint> LayoutLabels(QPoint at, const QStringList& lines, const QFont& font, QRegion& box,
                                                 bool& leftSide);

 private:
  void PaintItem(const scene::Item& item);
  void PaintPoint(const scene::Point& point);
  void PaintLocation(const scene::Location& location);
  void PaintLabels(QPoint at, const QStringList& lines, const QFont& font, ColorRef textColour);
  void PaintLabelFrame(const QRegion& box, bool leftSide, ColorRef textColour);
  void PaintIcon(QPoint centre, IconId icon);
  void FillDot(QPoint at, ColorRef colour);

  [[nodiscard]] const QFontMetrics& MetricsOf(const QFont& font) const;
  void DrawLines(const std::vector<QPoint>& places, const QStringList& lines, const QFont& font);

  QPainter& m_painter;
  const MapScene& m_scene;
  QFontMetrics m_labelMetrics;
  QFontMetrics m_boldMetrics;
  LabelSpace m_labels;
  ColorRef m_labelBack = 0;
};

}  // namespace corvane
