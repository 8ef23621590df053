/*
 * Draws electronic levels as a vial picture with a bubble picture on top, shifted by the tilt in
 * gons. The base class's paintEvent scales and centres the painter, then calls the derived Draw,
 * which works in the picture's own coordinates. Draw picks the fine or coarse pictures with IsFine
 * and gets the bubble's rectangle from BubblePlace, which uses the same test, so pictures and
 * scale change together. Setting a tilt doesn't repaint; Refresh must follow it.
 */
#include "instruments/ui/bubble_controls.h"

#include <algorithm>
#include <cmath>

#include <QIcon>
#include <QPainter>

#include "instruments/units.h"
#include "platform/ui/icons.h"

namespace instruments {
namespace {

constexpr IconId kCoarseRoundVial{5062};
constexpr IconId kFineRoundVial{5063};
constexpr IconId kFineRoundBubble{5064};
constexpr IconId kCoarseRoundBubble{5065};

constexpr double kLargestMagnification = 2.25;
constexpr double kFineLimitGons = 0.06;

// The tube is given lying down.
constexpr QSize kTubeSize{90, 33};
constexpr QSize kTubeBubbleSize{30, 23};
constexpr QSize kRoundVialSize{105, 114};
constexpr QSize kFineRoundBubbleSize{32, 32};
constexpr QSize kCoarseRoundBubbleSize{16, 16};

/// How far a tilt moves a bubble.
struct Sensitivity {
  // Holds the tilt within the largest one, turns it into radians and allows 26 pixels a division,
  // dropping the fraction. On the fine tube, 0.06 gon is 0.000942 radians or 0.654 of a division,
  // which gives 17 pixels. The coarse tube is three times less sensitive and gives 5 for the same
  // tilt, so the bubble jumps back towards the middle when the scale changes.
  [[nodiscard]] int Offset(double gons) const {
    constexpr int kPixelsPerDivision = 26;
    const double radians = std::clamp(gons, -m_largestTiltGons, m_largestTiltGons) * kRadiansPerGon;
    return static_cast<int>(radians / m_radiansPerDivision * kPixelsPerDivision);
  }

  double m_radiansPerDivision;
  double m_largestTiltGons;
};

constexpr Sensitivity kFineTube{0.00144, kFineLimitGons};
constexpr Sensitivity kCoarseTube{0.00432, 0.33};
constexpr Sensitivity kFineRound{0.0012, kFineLimitGons};
constexpr Sensitivity kCoarseRound{0.0036, 0.28};

QSize Oriented(QSize lying, Qt::Orientation orientation) {
  return orientation == Qt::Horizontal ? lying : lying.transposed();
}

// The offset counts from the centred position. In a lying tube of 90 by 33, a bubble of 30 by 23
// has its corner at (30, 5) when level.
QRect PlaceBubble(QSize vial, QSize bubble, QPoint offset) {
  return {QPoint(vial.width() / 2 - bubble.width() / 2, vial.height() / 2 - bubble.height() / 2) + offset, bubble};
}

/// Drawn in the device's own pixels, so that the picture is sharp however it is scaled.
void DrawPicture(QPainter& painter, platform::IconId picture, const QRect& place) {
  // The place must be mapped before the transform is reset. The restore afterwards brings the
  // scaling back for the next picture, as DrawVial draws two in a row.
  const QRect onDevice = painter.transform().mapRect(place);
  painter.save();
  painter.resetTransform();
  LoadIcon(picture).paint(&painter, onDevice);
  painter.restore();
}

}  // namespace

C2dBubbleCtrl::C2dBubbleCtrl(QSize pictureSize) : Window(this, WindowKind::Static), m_pictureSize(pictureSize) {
  setMinimumSize(pictureSize);
}

void C2dBubbleCtrl::paintEvent(QPaintEvent*) {
  // Limits the growth to 2.25 times the picture's size, then fits the picture with its proportions
  // kept. For a lying tube in a control of 180 by 100, the room is 180 by 74 and the fitted size
  // 180 by 66, so the scale is 2 and the picture starts 17 pixels down.
  const QSize room = size().boundedTo(m_pictureSize * kLargestMagnification);
  const QSizeF fitted = QSizeF(m_pictureSize).scaled(room, Qt::KeepAspectRatio);
  const double scale = fitted.width() / m_pictureSize.width();

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
  painter.scale(scale, scale);
  Draw(painter);
}

void C2dBubbleCtrl::DrawVial(QPainter& painter, platform::IconId vial, platform::IconId bubble,
                             std::optional<QRect> place) const {
  // The vial goes first, since the bubble has to lie on top of it.
  DrawPicture(painter, vial, QRect(QPoint(), m_pictureSize));
  if (m_showBubble && place) DrawPicture(painter, bubble, *place);
}

TubeBubbleCtrl::TubeBubbleCtrl(Qt::Orientation orientation, const Pictures& pictures)
    : C2dBubbleCtrl(Oriented(kTubeSize, orientation)), m_orientation(orientation), m_pictures(pictures) {}

bool TubeBubbleCtrl::IsFine() const {
  return std::abs(m_tilt) <= kFineLimitGons;
}

std::optional<QRect> TubeBubbleCtrl::BubblePlace() const {
  if (!IsSet(m_tilt)) return {};
  const int offset = (IsFine() ? kFineTube : kCoarseTube).Offset(m_tilt);
  return PlaceBubble(Oriented(kTubeSize, m_orientation), Oriented(kTubeBubbleSize, m_orientation),
                     m_orientation == Qt::Horizontal ? QPoint(-offset, 0) : QPoint(0, offset));
}

void TubeBubbleCtrl::Draw(QPainter& painter) const {
  DrawVial(painter, IsFine() ? m_pictures.m_fineVial : m_pictures.m_coarseVial,
           IsFine() ? m_pictures.m_fineBubble : m_pictures.m_coarseBubble, BubblePlace());
}

// The pictures are given in the order of Pictures: fine vial, coarse vial, fine bubble, coarse
// bubble. They share one type, so a wrong order would still compile.
CTrunnionBubbleCtrl::CTrunnionBubbleCtrl()
    : TubeBubbleCtrl(Qt::Horizontal, {IconId{5068}, IconId{5072}, IconId{5069}, IconId{5073}}) {}

CSightingBubbleCtrl::CSightingBubbleCtrl()
    : TubeBubbleCtrl(Qt::Vertical, {IconId{5066}, IconId{5071}, IconId{5067}, IconId{5070}}) {}

C3dLevelBubbleCtrl::C3dLevelBubbleCtrl() : C2dBubbleCtrl(kRoundVialSize) {}

// Both tilts must be under the limit, because the one bubble needs a single scale for its two
// directions. A tilt of exactly the limit is already coarse here, while on a tube it is still
// fine.
bool C3dLevelBubbleCtrl::IsFine() const {
  return std::abs(m_tilts.m_trunnion) < kFineLimitGons && std::abs(m_tilts.m_sighting) < kFineLimitGons;
}

std::optional<QRect> C3dLevelBubbleCtrl::BubblePlace() const {
  if (!IsSet(m_tilts.m_trunnion) || !IsSet(m_tilts.m_sighting)) return {};
  const Sensitivity& sensitivity = IsFine() ? kFineRound : kCoarseRound;
  // With both tilts at 0.03 gon the fine scale gives 10 pixels, which moves the bubble's corner
  // from (36, 41) to (26, 51).
  return PlaceBubble(kRoundVialSize, IsFine() ? kFineRoundBubbleSize : kCoarseRoundBubbleSize,
                     {-sensitivity.Offset(m_tilts.m_trunnion), sensitivity.Offset(m_tilts.m_sighting)});
}

void C3dLevelBubbleCtrl::Draw(QPainter& painter) const {
  DrawVial(painter, IsFine() ? kFineRoundVial : kCoarseRoundVial, IsFine() ? kFineRoundBubble : kCoarseRoundBubble,
           BubblePlace());
}

}  // namespace instruments
