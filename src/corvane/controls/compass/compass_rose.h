#pragma once

#include <array>

#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QWidget>

#include "corvane/namespace.h"
#include "platform/ui/window.h"

namespace corvane {

/// Where each part of a compass rose lies in a client area, apart from any window. Pixels are truncated toward zero as
/// the drawing of the rose has always done, so that a rose of a given size looks the same wherever it is drawn.
struct CompassRoseLayout {
  enum Mark { North, South, West, East };

  QRect outerRing;
  QRect middleRing;
  QRect innerRing;
  QPoint centre;
  QLine northSouth;
  QLine westEast;
  std::array<QPolygon, 4> marks;  ///< By Mark: triangles pointing at the centre.
  std::array<QLine, 4> ticks;     ///< The diagonals between the marks.
  QPolygon needle;                ///< Stands straight up, whatever the heading.
  int tickWidth = 1;
};

/// The rose in the middle of a client area of that size, turned so that a mathematical angle `heading` (radians
/// counter-clockwise from east) points up: π/2 puts north at the top, 0 puts it at the left.
[[nodiscard]] CompassRoseLayout LayOutCompassRose(QSize client, double heading);

/// A compass rose turned to a heading, under a needle that always points to the top. The GNSS position view feeds it
/// the way that the receiver moves.
class CCompassCtrl : public QWidget, public Window {
 public:
  CCompassCtrl();

  /// A mathematical angle in radians. Always true.
  bool SetHeading(double heading);
  [[nodiscard]] double GetHeading() const { return m_heading; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double m_heading = 0.0;
};

}  // namespace corvane
