/*
 * Computes the geometry of a compass rose for a given size and heading, and paints it in a widget.
 * SetHeading stores the angle and asks for a repaint; paintEvent then hands the widget's size and
 * that angle to LayOutCompassRose and draws the shapes that come back. The layout is built with
 * north at the top, and its lines, marks and ticks are then turned about the centre, while the
 * rings and the needle stay put. It is worked out afresh at each paint, so nothing has to be kept
 * in step with the widget's size.
 */
#include "corvane/controls/compass/compass_rose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

namespace corvane {
namespace {

constexpr double kCos45 = 0.7071067811865476;
/// The rose's sizes are shares of its base length.
constexpr double kMarkShare = 7.5;
// Integer shares divide in whole pixels, so a base of 70 gives 70 / 15 = 4, while kMarkShare is a
// double and keeps the fraction until the result is truncated.
constexpr int kMiddleRingShare = 15;
constexpr int kMarkWidthShare = 10;
constexpr int kShortestNeedle = 10;

constexpr QRgb kRingPen = qRgb(100, 100, 100);
constexpr QRgb kRingFace = qRgb(220, 220, 220);
constexpr QRgb kNorthMark = qRgb(255, 255, 0);
constexpr QRgb kNeedle = qRgb(255, 0, 0);
constexpr QRgb kNeedleEdge = qRgb(7, 0, 0);

int Truncated(double value) {
  return static_cast<int>(std::trunc(value));
}

/// Turns an offset from the centre by an angle, truncating each product as the rose has always been drawn.
QPoint Turned(QPoint centre, QPoint point, double angle) {
  const QPoint offset = point - centre;
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  // With y growing downwards, a positive angle turns clockwise on screen. The products are cut one
  // by one: the offset (1, 1) turned by 45 degrees gets y = 0 + 0 = 0, where cutting the sum 1.41
  // would give 1.
  return centre + QPoint(Truncated(offset.x() * cos) - Truncated(offset.y() * sin),
                         Truncated(offset.x() * sin) + Truncated(offset.y() * cos));
}

QPolygon TurnedAll(QPoint centre, const QPolygon& points, double angle) {
  QPolygon turned;
  for (const QPoint& point : points) turned << Turned(centre, point, angle);
  return turned;
}

QLine TurnedLine(QPoint centre, QLine line, double angle) {
  return {Turned(centre, line.p1(), angle), Turned(centre, line.p2(), angle)};
}

QPolygon Needle(QPoint centre, int length) {
  // The tip lies a full length above the centre and the tail half a length below. A length of 61
  // gives half 30, wing 20 and stem 7.
  const int half = length / 2;
  const int wing = length / 3;
  const int stem = length / 8;
  return QPolygon({QPoint(0, -length), QPoint(wing, -half), QPoint(stem, -half), QPoint(stem, half),
                   QPoint(-stem, half), QPoint(-stem, -half), QPoint(-wing, -half)})
      .translated(centre);
}

}  // namespace

CompassRoseLayout LayOutCompassRose(QSize client, double heading) {
  // Magnitudes are used, so a default QSize of -1 by -1 is laid out as 1 by 1.
  const int side = std::min(std::abs(client.width()), std::abs(client.height()));
  const int left = (std::abs(client.width()) - side) / 2;
  const int top = (std::abs(client.height()) - side) / 2;
  // For a client of 200 by 200, base is trunc(70.71) = 70, half is trunc(98.99) = 98 and inset is
  // trunc(9.33) = 9, which puts the centre at (98, 98).
  const int base = Truncated(kCos45 * (side / 2));
  // The leading 2.0 makes the whole product a double, so squaring a large base cannot overflow an
  // int.
  const int half = Truncated(std::sqrt(2.0 * base * base));
  const int inset = Truncated(base / kMarkShare);

  CompassRoseLayout rose;
  rose.outerRing = QRect(QPoint(left, top), QSize(2 * half, 2 * half));
  rose.centre = QPoint(left + half, top + half);
  const int middleInset = base / kMiddleRingShare;
  rose.middleRing = rose.outerRing.adjusted(middleInset, middleInset, -middleInset, -middleInset);
  rose.innerRing = rose.outerRing.adjusted(inset, inset, -inset, -inset);
  // A base below 8 gives an inset of 0, and the ticks still need a width.
  rose.tickWidth = std::max(1, inset);

  const QPoint centre = rose.centre;
  const QPoint north(centre.x(), centre.y() - half);
  const QPoint south(centre.x(), centre.y() + half);
  const QPoint west(centre.x() - half, centre.y());
  const QPoint east(centre.x() + half, centre.y());

  // The marks stand on the inner ring and point at the centre.
  const QPoint corner = rose.innerRing.topLeft() - centre;
  // Half the diagonal of the square around the inner ring; times kCos45 it gives half the side,
  // which is the ring's radius.
  const double toCorner = std::hypot(corner.x(), corner.y());
  const int innerRadius = Truncated(toCorner * kCos45);
  const int fromEdge = half - innerRadius;
  // The division comes first, so the half width grows in steps of 2: bases 70 to 79 all give 14.
  const int markHalfWidth = 2 * (base / kMarkWidthShare);
  const int depth = Truncated(2 * base / kMarkShare);
  rose.marks[CompassRoseLayout::North] =
      QPolygon({north + QPoint(-markHalfWidth, fromEdge), north + QPoint(markHalfWidth, fromEdge),
                north + QPoint(0, fromEdge + depth)});
  rose.marks[CompassRoseLayout::South] =
      QPolygon({south + QPoint(-markHalfWidth, -fromEdge), south + QPoint(markHalfWidth, -fromEdge),
                south + QPoint(0, -fromEdge - depth)});
  rose.marks[CompassRoseLayout::West] =
      QPolygon({west + QPoint(fromEdge, -markHalfWidth), west + QPoint(fromEdge, markHalfWidth),
                west + QPoint(fromEdge + depth, 0)});
  rose.marks[CompassRoseLayout::East] =
      QPolygon({east + QPoint(-fromEdge, markHalfWidth), east + QPoint(-fromEdge, -markHalfWidth),
                east + QPoint(-fromEdge - depth, 0)});

  const double outerTick = toCorner * kCos45;
  const double innerTick = outerTick - base / kMarkShare;
  constexpr double kPi = std::numbers::pi;
  // Sine gives x and cosine gives y, so these angles start from straight down. Before the turn the
  // ticks lie top right, top left, bottom right and bottom left.
  const std::array<double, 4> diagonals = {3 * kPi / 4, 5 * kPi / 4, kPi / 4, -kPi / 4};
  for (std::size_t tick = 0; tick < diagonals.size(); ++tick) {
    const auto at = [&](double radius) {
      return centre +
             QPoint(Truncated(radius * std::sin(diagonals[tick])), Truncated(radius * std::cos(diagonals[tick])));
    };
    rose.ticks[tick] = QLine(at(innerTick), at(outerTick));
  }

  // Turned so that the heading points up.
  const double turn = heading + 3 * kPi / 2;
  // With a heading of 0 the turn is 270 degrees, which takes east's offset (98, 0) to (0, -98),
  // the top. Everything that turns must be complete by here.
  rose.northSouth = TurnedLine(centre, QLine(north, south), turn);
  rose.westEast = TurnedLine(centre, QLine(west, east), turn);
  for (QPolygon& mark : rose.marks) mark = TurnedAll(centre, mark, turn);
  for (QLine& tick : rose.ticks) tick = TurnedLine(centre, tick, turn);

  const int longest = base - inset;
  // Built after the turn, so the heading does not move it. Base 70 and inset 9 give a length of
  // 61; a tiny client still gets the shortest needle.
  rose.needle = Needle(centre, longest > kShortestNeedle - 1 ? std::min(longest, 2 * half) : kShortestNeedle);
  return rose;
}

CCompassCtrl::CCompassCtrl() : Window(this) {
  // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool CCompassCtrl::SetHeading(double heading) {
  m_heading = heading;
  update();
  return true;
}

void CCompassCtrl::paintEvent(QPaintEvent* /*event*/) {
  const CompassRoseLayout rose = LayOutCompassRose(size(), m_heading);
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  painter.setRenderHint(QPainter::Antialiasing);

  painter.setPen(QPen(QColor(kRingPen), 1));
  painter.setBrush(QColor(kRingFace));
  // The discs go from largest to smallest, each covering the middle of the one before. At base 70
  // that leaves a grey band about 4 pixels wide and a black one about 5 wide around the white
  // face.
  painter.drawEllipse(rose.outerRing);
  painter.setBrush(Qt::black);
  painter.drawEllipse(rose.middleRing);
  painter.setBrush(Qt::white);
  painter.drawEllipse(rose.innerRing);

  painter.setPen(Qt::black);
  painter.drawLine(rose.northSouth);
  painter.drawLine(rose.westEast);
  painter.setBrush(QColor(kNorthMark));
  painter.drawPolygon(rose.marks[CompassRoseLayout::North]);
  painter.setBrush(Qt::black);
  for (const auto mark : {CompassRoseLayout::South, CompassRoseLayout::West, CompassRoseLayout::East}) {
    painter.drawPolygon(rose.marks[mark]);
  }
  painter.setPen(QPen(Qt::black, rose.tickWidth));
  for (const QLine& tick : rose.ticks) painter.drawLine(tick);

  // The needle comes last so that it lies over the lines and marks.
  painter.setPen(QPen(QColor(kNeedleEdge), 1));
  painter.setBrush(QColor(kNeedle));
  painter.drawPolygon(rose.needle);
}

}  // namespace corvane
