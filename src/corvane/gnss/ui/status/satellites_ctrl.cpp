/*
 * Draws a sky plot with the zenith at the centre and the horizon on the rim. SetSatellites keeps a
 * copy of the output, and PlaceSatellites turns its angles into pixels for the current size, again
 * after each resize. The drawing list outlives single updates: satellites are hidden rather than
 * removed, so the stacking order made by use and by clicks persists. Its front is the top of the
 * stack, which is why painting walks it backwards. While the control is visible a timer runs for
 * the blinking outlines.
 */
#include "corvane/gnss/ui/status/satellites_ctrl.h"

#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QPainter>

#include "corvane/gnss/ui/survey/gnss_measuring_link.h"

namespace corvane {
namespace {

constexpr int kInset = 4;
// The least half size of an oval, which also sets how near a click must be to a satellite's place.
constexpr int kHalfOvalWidth = 13;
constexpr int kHalfOvalHeight = 7;
constexpr int kLabelMargin = 5;
// The zenith distance of the horizon, in radians.
constexpr double kQuarterTurn = std::numbers::pi / 2;

constexpr QColor kGridPen{200, 200, 255};
constexpr QColor kHorizonPen{0, 0, 128};
constexpr QColor kMaskPen{196, 0, 0};
constexpr QColor kUnusedFill{150, 150, 150};

/// The fill of a satellite in the solution, by its system.
QColor SystemColour(rtkSvSystem system) {
  switch (system) {
    case rtkSvSystem::Gps:
      return {150, 150, 255};
    case rtkSvSystem::Glonass:
      return {255, 64, 64};
    case rtkSvSystem::BeiDou:
      return {0, 255, 0};
    case rtkSvSystem::Qzss:
      return {255, 0, 255};
    case rtkSvSystem::Galileo:
      return {255, 255, 0};
    case rtkSvSystem::Sbas:
      return {0, 255, 255};
    case rtkSvSystem::CorrectionService:
      return {255, 170, 85};
    case rtkSvSystem::Irnss:
      return {128, 0, 255};
    default:
      // A system without its own colour looks grey even when used; only its black outline and text
      // then set it apart.
      return kUnusedFill;
  }
}

int Rounded(double value) {
  return static_cast<int>(value + 0.5);
}

/// The box round a place in which a satellite's oval lies, at its least width.
QRect BoxAbout(QPoint place, int halfWidth, int halfHeight) {
  return {place.x() - halfWidth, place.y() - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

}  // namespace

// Both angles are in radians and the distance from the centre grows evenly with the zenith
// distance. With radius 64, a satellite at a quarter of pi lies 32 pixels out. Direction 0 points
// right and grows anticlockwise, as y is subtracted because it runs downwards on screen. A
// satellite below the horizon lands outside the circle.
void CSvDrawingInfo::Set(const CSvInfo& satellite, int radius, QPoint centre) {
  const double fromCentre = radius * satellite.m_zenithDistance / kQuarterTurn;
  m_place = {centre.x() + static_cast<int>(std::cos(satellite.m_direction) * fromCentre),
             centre.y() - static_cast<int>(std::sin(satellite.m_direction) * fromCentre)};
  m_number = satellite.m_number;
  m_system = satellite.m_system;
  m_used = satellite.m_used;
  m_drawn = true;
}

void CSvDrawingList::HideAll() {
  // Run before each placing; Set then shows again those that are still in the output. The others
  // keep their position in the stack for their return.
  for (CSvDrawingInfo& item : m_items) item.m_drawn = false;
}

// A new satellite enters at the front if used, else at the back. A known one moves only when its
// use changes, so an order chosen by clicking survives ordinary updates.
void CSvDrawingList::UpdateSatellite(const CSvInfo& satellite, int radius, QPoint centre) {
  const auto found = std::ranges::find_if(m_items, [&](const CSvDrawingInfo& item) {
    return item.m_system == satellite.m_system && item.m_number == satellite.m_number;
  });
  if (found == m_items.end()) {
    CSvDrawingInfo item;
    item.Set(satellite, radius, centre);
    if (satellite.m_used) {
      m_items.push_front(item);
    } else {
      m_items.push_back(item);
    }
    return;
  }
  // Read before Set overwrites it. The splices below move the node within its own list, without
  // copying it.
  const bool wasUsed = found->m_used;
  found->Set(satellite, radius, centre);
  if (wasUsed && !satellite.m_used) m_items.splice(m_items.end(), m_items, found);
  if (!wasUsed && satellite.m_used) m_items.splice(m_items.begin(), m_items, found);
}

// Takes the last match, which is the lowest in the stack, so repeated clicks go round overlapping
// satellites: A, B, C becomes C, A, B and then B, C, A.
bool CSvDrawingList::BringToFront(const QRect& box) {
  auto lowest = m_items.end();
  for (auto item = m_items.begin(); item != m_items.end(); ++item) {
    if (box.contains(item->m_place)) lowest = item;
  }
  if (lowest == m_items.end()) return false;
  m_items.splice(m_items.begin(), m_items, lowest);
  return true;
}

// Centres the square by trimming the longer side equally at both ends. A client of 208 by 108 is
// 200 by 100 after the inset, and 50 comes off left and right. An odd difference leaves one side a
// pixel longer; the callers take the radius from the height.
QRect SkyPlotSquare(QSize client) {
  QRect square = QRect(QPoint(0, 0), client).adjusted(kInset, kInset, -kInset, -kInset);
  const int excess = (square.width() - square.height()) / 2;
  if (excess > 0) return square.adjusted(excess, 0, -excess, 0);
  return square.adjusted(0, -excess, 0, excess);
}

// The same even scale as the satellites' places: 0 degrees gives the horizon circle, 90 the
// centre. A height of 200 and a mask of 10 degrees give 88.9, cut to 88.
int ElevationMaskRadius(int squareHeight, int maskDegrees) {
  const double mask = maskDegrees * std::numbers::pi / 180;
  return static_cast<int>(squareHeight * (kQuarterTurn - mask) / 2 / kQuarterTurn);
}

CSatellitesCtrl::CSatellitesCtrl() : Window(this) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(120, 120);
  // Each tick flips m_blink between even and odd, which DrawSatellite shows as a thin or thick
  // outline.
  OnMessage(kMsgPreciseTick, [this] {
    ++m_blink;
    update();
  });
}

void CSatellitesCtrl::SetSatellites(const CRtkSvOutputData* satellites) {
  // Null keeps the last plot, whereas CSatStrengthCtrl empties itself.
  if (!satellites) return;
  // Copied before the test below, so that a later resize can place the satellites without new
  // output.
  m_satellites = *satellites;
  if (!DrawsSatellites()) return;
  PlaceSatellites();
  update();
}

void CSatellitesCtrl::PlaceSatellites() {
  const QRect square = SkyPlotSquare(size());
  m_drawing.HideAll();
  for (const CSvInfo& satellite : m_satellites.m_satellites) {
    m_drawing.UpdateSatellite(satellite, square.height() / 2, square.center());
  }
}

void CSatellitesCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Stored places are pixels of the old size. Qt repaints a resized widget by itself, so no update
  // is asked for.
  if (DrawsSatellites()) PlaceSatellites();
}

void CSatellitesCtrl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_timer.Start(this, kBlinkEvery);
}

void CSatellitesCtrl::hideEvent(QHideEvent* event) {
  m_timer.Stop();
  QWidget::hideEvent(event);
}

void CSatellitesCtrl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect square = SkyPlotSquare(size());
  DrawGrid(painter, square);
  if (!DrawsSatellites()) return;
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSizeF(6);
  painter.setFont(font);
  // Back to front, so the first item in the list is painted last and lies on top.
  for (auto item = m_drawing.Items().rbegin(); item != m_drawing.Items().rend(); ++item) {
    if (item->m_drawn) DrawSatellite(painter, *item);
  }
}

// Later parts cover earlier ones: the white disc comes first, the horizon circle goes over the
// ends of the direction lines, and the mask circle comes last.
void CSatellitesCtrl::DrawGrid(QPainter& painter, const QRect& square) const {
  const QPoint centre = square.center();
  const int radius = square.height() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(square);

  painter.setPen(QPen(kGridPen, 1));
  painter.setBrush(Qt::NoBrush);
  for (const int zenith : {30, 60}) {
    // A radius of 100 puts the rings at 33 and 67.
    const int ring = Rounded(zenith * radius / 90.0);
    painter.drawEllipse(centre, ring, ring);
  }
  // Each line is a full diameter, so six of them up to 150 degrees cover all twelve directions.
  for (int degrees = 0; degrees < 180; degrees += 30) {
    const double angle = degrees * std::numbers::pi / 180;
    const int dx = Rounded(std::cos(angle) * radius);
    const int dy = Rounded(std::sin(angle) * radius);
    painter.drawLine(centre.x() + dx, centre.y() - dy, centre.x() - dx, centre.y() + dy);
  }

  painter.setPen(QPen(kHorizonPen, 2));
  painter.drawEllipse(square);

  painter.setPen(QPen(kMaskPen, 1));
  // Asked of the active receiver on every paint, so a changed cutoff shows at the next blink.
  const int mask = ElevationMaskRadius(square.height(), rtkGetElevationCutoffAngle(ActiveReceiver()));
  // The inset that leaves the mask radius: a height of 200 and a radius of 88 move each side in by
  // 12.
  const int shrink = square.height() / 2 - mask;
  painter.drawEllipse(square.adjusted(shrink, shrink, -shrink, -shrink));
}

void CSatellitesCtrl::DrawSatellite(QPainter& painter, const CSvDrawingInfo& satellite) const {
  QColor fill = kUnusedFill;
  QColor outline = kUnusedFill;
  QColor text = Qt::white;
  int outlineWidth = 1;
  if (satellite.m_used) {
    outline = text = Qt::black;
    fill = SystemColour(satellite.m_system);
    // Only satellites in the solution blink.
    if (m_blink % 2 == 1) outlineWidth = 2;
  }
  const QString label = rtkGetSvString(satellite.m_system, satellite.m_number);
  const QSize labelSize = painter.fontMetrics().size(Qt::TextSingleLine, label);
  const int halfWidth = labelSize.width() / 2;
  const int halfHeight = labelSize.height() / 2;
  painter.setPen(QPen(outline, outlineWidth));
  painter.setBrush(fill);
  // A long label widens the oval: 20 pixels of text give a half width of 15 instead of 13. The
  // height stays fixed.
  painter.drawEllipse(BoxAbout(satellite.m_place, std::max(kHalfOvalWidth, halfWidth + kLabelMargin), kHalfOvalHeight));
  painter.setPen(text);
  painter.drawText(QRect(satellite.m_place - QPoint(halfWidth, halfHeight), labelSize), Qt::AlignCenter, label);
}

void CSatellitesCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The box lies round the click and is tested against the satellites' places. Without a hit the
  // order is unchanged and nothing is repainted.
  if (m_drawing.BringToFront(BoxAbout(event->position().toPoint(), kHalfOvalWidth, kHalfOvalHeight))) update();
}

}  // namespace corvane
