/*
 * Draws a compass rose and runs the dialog that feeds it. A timer ticks the dialog, which reads
 * the controller's heading and passes it to the rose and to the text under its own control id.
 * Setting a heading merely stores it and asks for a repaint, and the painting derives every needle
 * angle from the stored value. When a reading fails, the text becomes dashes with a reason, while
 * the rose keeps its last heading.
 */
#include "corvane/map/ui/compass_view.h"

#include <cmath>
#include <numbers>

#include <QPainter>

#include "corvane/format/angle_format.h"
#include "corvane/format/controller_compass.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21385};
constexpr ControlId kRose{3995};
constexpr ControlId kHeading{3996};
constexpr ControlId kNoHeadingReason{3997};
constexpr TextId kCompassOff{7515};
constexpr TextId kNoSensorSupport{7524};
constexpr TextId kNoCompass{7530};
constexpr TextId kNoReading{7532};
constexpr auto kNoHeading = "---";
constexpr auto kReadInterval = std::chrono::milliseconds(200);
constexpr QChar kDegreeSign{0xB0};

constexpr QRgb kGreyBlue = qRgb(96, 96, 112);
constexpr QRgb kNorth = qRgb(255, 64, 64);
constexpr QRgb kFace = qRgb(192, 192, 224);
constexpr int kTicks = 32;
constexpr int kCaptionSpace = 14;
constexpr int kInset = 4;

/// A point of the rose at an angle counter-clockwise from the right and a radius.
QPointF OnRose(QPointF centre, double angle, double radius) {
  // Widget y grows downwards, so the sine is subtracted. The offsets are cut to whole pixels
  // towards the centre: at angle pi/2 and radius 50 the point lies exactly 50 above it.
  return {centre.x() + std::trunc(std::cos(angle) * radius), centre.y() - std::trunc(std::sin(angle) * radius)};
}

/// Whole degrees, as the heading shows.
QString WholeDegrees(double heading) {
  // The heading runs clockwise from north, while the formatter is given an angle counter-clockwise
  // from east: east is pi/2 as a heading and becomes 0.
  const QString text = FormatAzimuthDegrees(std::numbers::pi / 2 - heading);
  const qsizetype sign = text.indexOf(kDegreeSign);
  // Minutes and seconds after the sign are cut off, not rounded. Text without a degree sign is
  // shown whole.
  return sign < 0 ? text : text.left(sign + 1);
}

/// Why the compass gives no heading, in the surveyor's words.
QString ReasonFor(platform::CompassFault fault) {
  switch (fault) {
    case platform::CompassFault::NotSupported:
      return LoadResourceString(kNoSensorSupport);
    case platform::CompassFault::NoCompass:
      return LoadResourceString(kNoCompass);
    case platform::CompassFault::NoReading:
    // OnTick asks for a reason whenever the heading is missing, so even a fault of None has to
    // give a text.
    case platform::CompassFault::None:
      break;
  }
  return LoadResourceString(kNoReading);
}

}  // namespace

CCompassDisplayCtrl::CCompassDisplayCtrl() : Window(this) {
  setMinimumSize(120, 140);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CCompassDisplayCtrl::SetHeading(double heading) {
  m_heading = heading;
  update();
}

// Reserves 18 pixels at the top and 4 on the other sides, then centres the largest square in what
// is left. A control of 120 by 140 leaves 112 by 118, so the rose is 112 wide with its corner at
// (4, 21). The space above is needed by the heading marker, whose tip stands 15 pixels outside the
// rose.
QRect CCompassDisplayCtrl::GetRoseRect() const {
  QRect area = rect().adjusted(kInset, kCaptionSpace + kInset, -kInset, -kInset);
  const int side = std::min(area.width(), area.height());
  return QRect(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
}

void CCompassDisplayCtrl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  Draw(painter);
}

void CCompassDisplayCtrl::Draw(QPainter& painter) {
  const QRect rose = GetRoseRect();
  const QPointF centre = QRectF(rose).center();
  const double radius = rose.width() / 2;
  double heading = m_heading;
  while (heading < 0) heading += 2 * std::numbers::pi;
  // Angles here run counter-clockwise from the right, so the needle turns against the device.
  // Facing east, a heading of pi/2, north comes out at pi and points left. The two base points lie
  // a quarter turn from it on either side.
  const double north = std::fmod(heading + std::numbers::pi / 2, 2 * std::numbers::pi);
  const double south = std::fmod(heading + 3 * std::numbers::pi / 2, 2 * std::numbers::pi);
  const double leftBase = std::fmod(heading, 2 * std::numbers::pi);
  const double rightBase = std::fmod(heading + std::numbers::pi, 2 * std::numbers::pi);

  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(kGreyBlue), 1));
  painter.setBrush(Qt::black);
  // The black disc goes first; the smaller face painted over it leaves a ring a twentieth of the
  // radius wide.
  painter.drawEllipse(centre, radius, radius);
  const double ring = std::trunc(radius * 0.05);
  painter.setBrush(QColor(kFace));
  painter.drawEllipse(centre, radius - ring, radius - ring);

  for (int tick = 0; tick < kTicks; ++tick) {
    const double angle = tick * 2 * std::numbers::pi / kTicks;
    const double outer = radius + 1 - ring;
    // The 32 ticks are 11.25 degrees apart. Every fourth, at 45 degrees, is longest and thickest,
    // the ones halfway between are medium, and the rest are short.
    const double inner = outer * (tick % 4 == 0 ? 0.7 : tick % 4 == 2 ? 0.8 : 0.9);
    const int width = tick % 4 == 0 ? 3 : tick % 4 == 2 ? 2 : 1;
    // A line one pixel wider goes underneath, so that the black tick shows a grey-blue edge.
    painter.setPen(QPen(QColor(kGreyBlue), width + 1));
    painter.drawLine(OnRose(centre, angle, outer), OnRose(centre, angle, inner));
    painter.setPen(QPen(Qt::black, width));
    painter.drawLine(OnRose(centre, angle, outer), OnRose(centre, angle, inner));
  }

  painter.setPen(QPen(Qt::black, 2));
  const QPointF left = OnRose(centre, leftBase, 0.1 * radius);
  const QPointF right = OnRose(centre, rightBase, 0.1 * radius);
  painter.setBrush(QColor(kNorth));
  // Both halves of the needle share the same base points, so they meet without a gap across the
  // centre.
  painter.drawPolygon(QPolygonF({OnRose(centre, north, 0.9 * radius), left, right}));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygonF({OnRose(centre, south, 0.9 * radius), left, right}));
  painter.setPen(QPen(Qt::black, 1));
  DrawHeadingMarker(painter, rose);
  painter.setBrush(Qt::NoBrush);
}

// An arrowhead above the rose that does not turn with the needle: it marks the direction the
// device faces. Its sides end 30 degrees either way of the top, and the notch at 6 pixels outside
// the rose keeps it clear of the edge.
void CCompassDisplayCtrl::DrawHeadingMarker(QPainter& painter, const QRect& rose) {
  const QPointF centre = QRectF(rose).center();
  const double half = rose.width() / 2.0;
  const double spread = std::numbers::pi / 6;
  painter.setBrush(QColor(kNorth));
  painter.drawPolygon(
      QPolygonF({QPointF(centre.x(), centre.y() - (half + 15)),
                 QPointF(centre.x() + std::sin(spread) * (half + 4), centre.y() - std::cos(spread) * (half + 4)),
                 QPointF(centre.x(), centre.y() - (half + 6)),
                 QPointF(centre.x() - std::sin(spread) * (half + 4), centre.y() - std::cos(spread) * (half + 4))}));
}

CViewCompassDlg::CViewCompassDlg(bool test) : CDialogCE(kLayout), m_test(test) {
  ShowOkButton();
  DisableEscape();
  OnMessage(framework::kMsgPreciseTick, [this] { OnTick(); });
}

void CViewCompassDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRose, m_rose);
}

void CViewCompassDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kHeading, kNoHeading);
  ShowDlgItem(kNoHeadingReason, false);
  // Started last, so that the dashes stand until the first tick replaces them.
  m_timer.Start(this, kReadInterval);
}

void CViewCompassDlg::OnTick() {
  // The setting is read again at every tick. If it is switched off while the view is open, the
  // last display simply stays.
  if (!GetSettings().m_compass.enabled && !m_test) return;
  const std::optional<double> heading = ReadControllerHeading();
  if (!heading) {
    SetDlgItemText(kHeading, kNoHeading);
    // The fault is asked for right after the failed reading that it explains.
    SetDlgItemText(kNoHeadingReason, ReasonFor(GetControllerCompassFault()));
    ShowDlgItem(kNoHeadingReason, true);
    return;
  }
  m_lastHeading = *heading;
  m_rose.SetHeading(*heading);
  SetDlgItemText(kHeading, WholeDegrees(*heading));
  ShowDlgItem(kNoHeadingReason, false);
}

void RunCompassView() {
  if (!GetSettings().m_compass.enabled) {
    MessageBoxById(kCompassOff);
    return;
  }
  CViewCompassDlg view;
  std::ignore = view.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
