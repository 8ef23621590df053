/*
 * Draws a clock face that shows the surveyor the way to a target, with an arrow hand and a line
 * hand, and in its fuller form icons, a scale bar and compass marks. The direction and distance
 * setters only store values, and Redraw brings them to the screen through paintEvent and DrawFace.
 * The fuller DrawFace sets the label band first, lets the base draw the face, and then picks a far
 * or a near view by the distance. Directions are radians and distances metres; lengths turn into
 * display units only for the scale bar and its label.
 */
#include "corvane/controls/stakeout/stakeout_direction.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "corvane/controls/stakeout/direction_geometry.h"
#include "corvane/core/units.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/compass_heading.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/ui/screen_metrics.h"
#include "instruments/instruments.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using namespace direction_face;

// Both hand lengths are fractions of the face's radius.
constexpr double kLineHandLength = 0.96;
constexpr double kArrowHandLength = 0.667;
// The arrowhead, in plain pixels: only a hand this long has one, and its base lies this far behind the tip.
constexpr double kLeastHeadedHand = 15;
constexpr double kHeadLength = 10;
constexpr double kHeadHalfWidth = 5;
// Only this height goes through Scaled(); the label band, bar height and gap below are used as
// plain pixels.
constexpr int kBandHeight = 14;
// The face's own layout in direction_geometry.cpp reserves the same 12 pixels through a separate
// constant. Change both together, or the icons' centre drifts from the face.
constexpr int kLabelBand = 12;
constexpr int kScaleBarHeight = 8;
constexpr int kLabelGap = 4;
// Of a label stood above the scale bar, the band below the face holds this much with the rose's ticks clear of it.
constexpr int kLabelBandHoldsOfAStackedLabel = 8;
// In metres. Beyond it DrawFace stops after the corner signals, and ScaleBarMetres answers 0.
constexpr double kLargestDistance = 1e8;

constexpr double kNearMetres = 3.0;
constexpr double kOnTargetMetres = 0.3;
constexpr double kNearDisplayUnits = 10;
constexpr double kOnTargetDisplayUnits = 1;

constexpr IconId kNorthMark{2010};
constexpr IconId kSouthMark{2011};
constexpr IconId kReferenceIcon{151};
constexpr IconId kRodIcon{283};
constexpr IconId kGnssRoverIcon{20746};
constexpr IconId kLockedIconSmall{20687};
constexpr IconId kLockedIconLarge{297};
constexpr IconId kTargetIcon{1759};
constexpr IconId kNearSignal{1778};
constexpr IconId kOnTargetSignal{190};

const QColor kScaleBarColour(255, 128, 64);
const QColor kRoseColour(192, 192, 192);

/// The scale label stands on the bar's bottom line to its right. Where it would run past the control's right edge
/// there, as millions of feet do beside a small face, it stands just above the bar from the bar's left, moved left as
/// far as it must to end within the control.
QRect PlaceScaleLabel(const QRect& bar, QSize text, int controlWidth) {
  // With a control 200 wide the bar ends at 100, so the label starts at 104. A text 60 wide ends
  // at 163 and stays; one 100 wide would end at 203 and goes above the bar.
  QRect label(QPoint(bar.right() + kLabelGap, bar.bottom() - text.height()), text);
  if (label.right() < controlWidth) return label;
  label.moveBottomLeft(QPoint(bar.left(), bar.top() - 1));
  if (label.right() >= controlWidth) label.moveRight(controlWidth - 1);
  if (label.left() < 0) label.moveLeft(0);
  return label;
}

bool IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

/// The surveyor looks from the rod toward the instrument, so the directions turn round.
bool LooksFromTheRod() {
  const CSettings& settings = GetSettings();
  // GNSS mode never turns the face. Otherwise the kind of instrument decides which setting counts,
  // and as the two are worded in opposite senses, one is negated.
  if (IsGnssMode()) return false;
  if (iGetCaps(iGetInstrument(), InstCaps::OperatedFromRod) != 0) return !settings.m_stake.referenceFromRodToGunRemote;
  return settings.m_stake.referenceFromGunToRodNonRemote;
}

void DrawIcon(QPainter& painter, IconId icon, QPoint topLeft, int size) {
  painter.drawPixmap(QRect(topLeft, QSize(size, size)), framework::LoadBitmapForScreen(icon, QSize(size, size)));
}

int SmallIcon() {
  return framework::GetSmallIconSize().width();
}

int LargeIcon() {
  return framework::GetLargeIconSize().width();
}

}  // namespace

// The turn is settled here from the settings and the current instrument, so it reflects their
// state when the control is made.
CClockDirectionCtrl::CClockDirectionCtrl() : Window(this, WindowKind::Static), m_bTurned(LooksFromTheRod()) {
  SetArrowColor(QColor(255, 0, 0));
  SetLineColor(QColor(0, 0, 255));
  SetHeadingView(false);
  setMinimumSize(120, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int CClockDirectionCtrl::Scaled(double pixels) const {
  return static_cast<int>(pixels * framework::ScreenScaleFactor());
}

void CClockDirectionCtrl::SetHeadingView(bool on) {
  m_bHeadingView = on;
  // The band height is also a switch: at 0, SetDirectionsToReference leaves the directions
  // unrotated.
  m_nBandHeight = on ? Scaled(kBandHeight) : 0;
}

void CClockDirectionCtrl::SetDirections(double arrow, double line) {
  // Turning adds half a circle and wraps the sum: 4 radians becomes 7.14 and then 0.86.
  m_arrowDirection = m_bTurned ? mod2PI(arrow + kPi) : arrow;
  m_lineDirection = m_bTurned ? mod2PI(line + kPi) : line;
}

void CClockDirectionCtrl::SetDirectionsToReference(double arrow, double line, double reference, bool highlight,
                                                   bool flag) {
  // On a turned face the reference, highlight and flag are ignored, and the fields that hold them
  // keep their earlier values.
  if (m_bTurned) {
    SetDirections(arrow, line);
    return;
  }
  if (m_nBandHeight == 0) {
    m_arrowDirection = arrow;
    m_lineDirection = line;
    return;
  }
  // The raw line direction is kept so that the heading marks can find north as the shown line
  // minus the raw line. With a reference of 1.0, a line of 1.5 is shown at 0.5, which puts north
  // at -1.0.
  m_rawArrowDirection = arrow;
  m_rawLineDirection = line;
  m_arrowDirection = mod2PI(arrow - reference);
  m_lineDirection = mod2PI(line - reference);
  m_referenceDirection = reference;
  m_bHighlight = highlight;
  m_bFlag = flag;
}

void CClockDirectionCtrl::Redraw(bool /*recreateBuffer*/) {
  // Qt keeps the back buffer, so a repaint is all that a new drawing takes.
  update();
}

QRect CClockDirectionCtrl::FaceRect() const {
  // The result depends on the band fields, so these must be set before anything is placed by it.
  return direction_face::FaceRect(rect(), m_nBandHeight, m_bReserveLabelBand, m_nExtraLabelBand);
}

void CClockDirectionCtrl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawFace(painter, true);
}

void CClockDirectionCtrl::DrawFace(QPainter& painter, bool drawHands) {
  painter.fillRect(rect(), palette().window());
  const QRect face = FaceRect();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawEllipse(face);
  if (!drawHands) return;

  m_nFaceRadius = face.height() / 2;
  const QPoint centre = face.topLeft() + QPoint(face.width() / 2, face.height() / 2);
  if (m_bShowLineHand) {
    painter.setPen(QPen(m_lineColour, Scaled(1)));
    painter.drawLine(centre, PointAt(centre, m_lineDirection, kLineHandLength * m_nFaceRadius));
  }
  if (!m_bShowArrowHand) return;
  const QPoint tip = PointAt(centre, m_arrowDirection, kArrowHandLength * m_nFaceRadius);
  painter.setPen(QPen(m_arrowColour, Scaled(1)));
  painter.drawLine(centre, tip);
  const QLineF hand(centre, tip);
  if (hand.length() < kLeastHeadedHand) return;
  // The length check above has already ruled out a division by zero. These are the unit vectors
  // along and across the hand: for one 60 pixels long, the head's base lies 50 from the centre,
  // with a corner 5 to each side.
  const QPointF along = (QPointF(tip) - QPointF(centre)) / hand.length();
  const QPointF normal(-along.y(), along.x());
  const QPointF base = QPointF(centre) + along * (hand.length() - kHeadLength);
  painter.setPen(QPen(m_arrowColour, Scaled(2)));
  painter.setBrush(m_arrowColour);
  painter.drawPolygon(QPolygonF({QPointF(tip), base + normal * kHeadHalfWidth, base - normal * kHeadHalfWidth}));
}

// The large rover icon is copied from the small one, and members are initialised in the order of
// their declaration, so the small one must be declared first. The rover icons follow the operating
// mode at construction.
CStakeoutDirectionCtrl::CStakeoutDirectionCtrl()
    : m_northIcon(IsGridReversed() ? kSouthMark : kNorthMark),
      m_southIcon(IsGridReversed() ? kNorthMark : kSouthMark),
      m_referenceIconSmall(kReferenceIcon),
      m_referenceIconLarge(kReferenceIcon),
      m_roverIconSmall(IsGnssMode() ? kGnssRoverIcon : kRodIcon),
      m_roverIconLarge(m_roverIconSmall),
      m_roverLockedIconSmall(IsGnssMode() ? kGnssRoverIcon : kLockedIconSmall),
      m_roverLockedIconLarge(IsGnssMode() ? kGnssRoverIcon : kLockedIconLarge),
      m_targetIcon(kTargetIcon),
      m_nearIcon(kNearSignal),
      m_onTargetIcon(kOnTargetSignal),
      m_roseColour(kRoseColour) {
  // Both thresholds are held in metres, because the distances are compared in metres. When the
  // display unit is the foot, 10 units come to about 3.05 m.
  const bool metres = GetSettings().GetSurveyUnits() == DistanceUnit::Metres;
  m_nearThreshold = metres ? kNearMetres : DisplayDistanceToMeters(kNearDisplayUnits);
  m_onTargetThreshold = metres ? kOnTargetMetres : DisplayDistanceToMeters(kOnTargetDisplayUnits);
  m_labelFont = framework::CreateFontByName("Tahoma", QFont::Normal, framework::FontSize::Small).value_or(font());
  m_bReserveLabelBand = true;
}

void CStakeoutDirectionCtrl::SetReferenceIcons(IconId small, IconId large) {
  m_referenceIconSmall = small;
  m_referenceIconLarge = large;
}

void CStakeoutDirectionCtrl::SetRoverIcons(IconId small, IconId large) {
  m_roverIconSmall = small;
  m_roverIconLarge = large;
}

void CStakeoutDirectionCtrl::SetDistances(double referenceDistance, double distanceToTarget) {
  m_referenceDistance = referenceDistance;
  m_distanceToTarget = distanceToTarget;
}

void CStakeoutDirectionCtrl::SetCompassView(bool on) {
  // With the compass disabled the call changes nothing, not even when it is meant to turn the view
  // off.
  if (!GetSettings().m_compass.enabled) return;
  m_bCompassView = on;
  if (on) {
    // The compass view uses the same band as the heading view, which is why turning it off frees
    // the band only when the heading view is off too. While the band is there,
    // SetDirectionsToReference also measures from the reference.
    m_nBandHeight = Scaled(kBandHeight);
  } else if (!m_bHeadingView) {
    m_nBandHeight = 0;
  }
}

void CStakeoutDirectionCtrl::DrawFace(QPainter& painter, bool drawHands) {
  const double distance = m_distanceToTarget;
  // The hands vanish once the target is within the stakeout tolerance.
  const bool showHands = drawHands && IsValidDistance(distance) && distance > GetSettings().m_stake.tolerance;
  // This comes before the base draws, because FaceRect leaves out the extra band.
  m_nExtraLabelBand = StackedLabelBand(distance);
  CClockDirectionCtrl::DrawFace(painter, showHands);
  // Without hands the base leaves the radius as it was; the views below need it for this face.
  m_nFaceRadius = FaceRect().height() / 2;
  // Cleared so that a label is drawn only if DrawScaleBar places one in this pass.
  m_scaleLabel = {};

  // The band is added in full here and the two views take half of it off again. With height 212, a
  // band of 14 and no extra band, this gives 114, and they draw at 107, midway between the band
  // and the label. The heading marks use only the x.
  const QPoint centre(width() / 2, (height() - kLabelBand - m_nExtraLabelBand) / 2 + m_nBandHeight);
  DrawCornerSignals(painter);
  // A negative or huge distance has no views, marks or scale, only the face and such signals as
  // were due.
  if (distance < 0 || distance > kLargestDistance) return;
  if (distance >= m_nearThreshold) {
    DrawFarView(painter, centre);
  } else {
    DrawNearView(painter, centre);
  }
  DrawHeadingMarks(painter, centre);
  DrawScaleLabel(painter);
}

void CStakeoutDirectionCtrl::DrawCornerSignals(QPainter& painter) {
  if (!m_bShowCornerSignals) return;
  const auto signal = CornerSignalFor(m_distanceToTarget, m_nearThreshold, m_onTargetThreshold);
  if (!signal) return;
  const IconId icon = *signal == CornerSignal::OnTarget ? m_onTargetIcon : m_nearIcon;
  const int size = LargeIcon();
  const int bottom = height() - size - kLabelBand;
  DrawIcon(painter, icon, {0, m_nBandHeight}, size);
  DrawIcon(painter, icon, {0, bottom}, size);
  // In GNSS mode the top right corner is the receiver's.
  if (!IsGnssMode()) DrawIcon(painter, icon, {width() - size, m_nBandHeight}, size);
  DrawIcon(painter, icon, {width() - size, bottom}, size);
}

// The rover stays in the middle while the target moves in from the rim as the distance shrinks.
void CStakeoutDirectionCtrl::DrawFarView(QPainter& painter, QPoint centre) {
  // A reference distance of 0 puts the target on the rim.
  const double ratio = std::min(1.0, m_distanceToTarget / m_referenceDistance);
  // A negative reference distance gives a negative ratio, which also puts the target on the rim.
  const double shown = std::isnan(ratio) || ratio < 0 ? 1.0 : ratio;
  const int half = Scaled(SmallIcon() / 2.0);
  const int band = m_nBandHeight / 2;
  DrawIcon(painter, m_roverIconSmall, {centre.x() - half, centre.y() - half - band}, SmallIcon());
  // Half an icon is taken off the radius to keep the target's icon within the rim. With radius 80,
  // half 12 and a quarter of the reference distance left, the target stands 17 pixels out.
  const double reach = (m_nFaceRadius - half) * shown;
  const QPoint target(static_cast<int>(centre.x() + std::sin(m_arrowDirection) * reach - half),
                      static_cast<int>(centre.y() - std::cos(m_arrowDirection) * reach - half) - band);
  DrawIcon(painter, m_targetIcon, target, SmallIcon());
  // The rim stands for the greater of the two, since a target farther off than the reference
  // distance is held at the rim.
  DrawScaleBar(painter, std::max(m_referenceDistance, m_distanceToTarget));
}

// The roles change over from the far view: the target holds the middle and the rover moves around
// it. Within the on-target threshold the scale grows finer and the icons larger.
void CStakeoutDirectionCtrl::DrawNearView(QPainter& painter, QPoint centre) {
  const bool fine = m_distanceToTarget <= m_onTargetThreshold;
  const double threshold = fine ? m_onTargetThreshold : m_nearThreshold;
  const int half = Scaled(fine ? LargeIcon() / 2.0 : SmallIcon() / 2.0);
  const int size = 2 * half;
  const int band = m_nBandHeight / 2;
  const double ratio = m_distanceToTarget / threshold;
  // The arrow points from rover to target, so the rover lies the opposite way. At 1.5 m of a 3 m
  // threshold with the arrow at 12 o'clock, it stands halfway to the rim at 6 o'clock. The ratio
  // cannot pass 1, as the threshold is chosen to be at least the distance.
  const QPoint rover = PointAt(centre, mod2PI(m_arrowDirection + kPi), (m_nFaceRadius - half) * ratio);
  painter.setPen(QPen(m_arrowColour, Scaled(4)));
  painter.drawLine(centre - QPoint(0, band), rover - QPoint(0, band));
  painter.setPen(QPen(Qt::black, 1));
  DrawIcon(painter, m_targetIcon, {centre.x() - half, centre.y() - half - band}, size);
  const bool locked = IsRoverLocked();
  const IconId roverIcon = fine ? (locked ? m_roverLockedIconLarge : m_roverIconLarge)
                                : (locked ? m_roverLockedIconSmall : m_roverIconSmall);
  DrawIcon(painter, roverIcon, {rover.x() - half, rover.y() - half - band}, size);
  DrawScaleBar(painter, threshold);
}

bool CStakeoutDirectionCtrl::IsRoverLocked() const {
  if (IsGnssMode()) return false;
  const InstrumentHandle instrument = iGetInstrument();
  // The lock status is asked only of an instrument that reports the capability.
  return iGetCaps(instrument, InstCaps::AutoLock) != 0 && iGetAutoLockStatus(instrument);
}

// Must choose the same length as the far and near views pass to DrawScaleBar, because the label is
// measured from it before they run.
double CStakeoutDirectionCtrl::ScaleBarMetres(double distance) const {
  if (distance < 0 || distance > kLargestDistance) return 0;
  if (distance >= m_nearThreshold) return std::max(m_referenceDistance, distance);
  return distance <= m_onTargetThreshold ? m_onTargetThreshold : m_nearThreshold;
}

QString CStakeoutDirectionCtrl::ScaleLabelText(double metres) {
  const ScaleBar bar = ScaleBarFor(MetersToDisplayDistance(metres));
  return FormatNumber(bar.value, bar.decimals) + ' ' + GetDistanceUnitName();
}

int CStakeoutDirectionCtrl::StackedLabelBand(double distance) const {
  const double metres = ScaleBarMetres(distance);
  if (!(MetersToDisplayDistance(metres) > 0)) return 0;
  // The bar ends at the middle, so a label too wide for the half to its right stands above it.
  const QFontMetrics metrics(m_labelFont);
  const QSize text = metrics.size(Qt::TextSingleLine, ScaleLabelText(metres));
  // In a control 240 wide, a text of 100 ends at 224 and needs no extra band. One of 130 would end
  // at 254, so it is stacked, and if 14 high it takes 6 more pixels from the face.
  if (width() / 2 + kLabelGap + text.width() < width()) return 0;
  return std::max(0, text.height() - kLabelBandHoldsOfAStackedLabel);
}

void CStakeoutDirectionCtrl::DrawScaleBar(QPainter& painter, double metres) {
  const double shown = MetersToDisplayDistance(metres);
  // Turns away zero and NaN, and so guards the division below.
  if (!(shown > 0)) return;
  const ScaleBar bar = ScaleBarFor(shown);
  // The radius stands for the whole distance and the bar for its rounded part. For 347 units on a
  // radius of 80, the bar stands for 300 and is 69 pixels long.
  const int length = static_cast<int>(m_nFaceRadius * bar.value / shown);
  // Its outline's bottom line is the control's last row, so it stays whole.
  const QRect drawn(QPoint(width() / 2 - length, height() - kScaleBarHeight), QPoint(width() / 2, height() - 1));
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(kScaleBarColour);
  painter.drawRect(drawn);
  painter.setFont(m_labelFont);
  painter.setPen(Qt::black);
  m_scaleLabelText = ScaleLabelText(metres);
  m_scaleLabel = PlaceScaleLabel(drawn, painter.fontMetrics().size(Qt::TextSingleLine, m_scaleLabelText), width());
  painter.setBrush(Qt::NoBrush);
}

void CStakeoutDirectionCtrl::DrawScaleLabel(QPainter& painter) {
  // A rectangle reset by DrawFace counts as empty, so nothing is drawn when no bar was.
  if (m_scaleLabel.isEmpty()) return;
  // Drawn last, on the window's own colour, so that no icon on the rim runs through it.
  painter.fillRect(m_scaleLabel, palette().window());
  painter.setFont(m_labelFont);
  painter.setPen(Qt::black);
  painter.drawText(m_scaleLabel, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine, m_scaleLabelText);
}

void CStakeoutDirectionCtrl::DrawHeadingMarks(QPainter& painter, QPoint centre) {
  // The hook is optional and runs before any state is read here, so the marks show whatever it has
  // changed.
  if (m_beforeHeadingMarks) m_beforeHeadingMarks();
  const QRect face = FaceRect();
  const int radius = face.height() / 2;
  // The heading view takes precedence over the compass view. It also goes on to the top icon,
  // which the compass view leaves out by returning early.
  if (m_bHeadingView) {
    const QPoint faceCentre = face.center();
    // Moves the icon's corner up and left of the rim point so that the icon lies across the rim.
    // At scale 1, a 24-pixel icon gives 12 * 0.707 + 1, cut to 9.
    const int offset = static_cast<int>(std::sin(kPi / 4) * Scaled(SmallIcon() / 2.0) + 1);
    if (m_bShowLineHand) {
      const QPoint at(static_cast<int>(centre.x() + std::sin(m_lineDirection) * radius - offset),
                      static_cast<int>(face.top() + radius - std::cos(m_lineDirection) * radius - offset));
      DrawIcon(painter, m_referenceIconSmall, at, SmallIcon());
    }
    DrawForwardChevron(painter, faceCentre, radius);
    painter.setPen(QPen(m_roseColour, Scaled(1)));
    constexpr int kTicks = 8;
    for (int tick = 0; tick < kTicks; ++tick) {
      // Shown minus raw line direction is the angle of north on the face, so the eight ticks, 45
      // degrees apart, turn with the heading.
      const double angle = m_lineDirection + tick * kPi / 4 - m_rawLineDirection;
      painter.drawLine(PointAt(faceCentre, angle, radius + 2), PointAt(faceCentre, angle, radius - 5));
    }
    DrawNorthSouthMarks(painter, centre, face, m_lineDirection - m_rawLineDirection);
  } else if (m_bCompassView && GetSettings().m_compass.enabled) {
    // Without a rotation from the compass, no north and south marks are drawn.
    if (const std::optional<double> rotation = GetCompassRotation(GetSettings().m_compass, true)) {
      DrawNorthSouthMarks(painter, centre, face, *rotation);
    }
    return;
  }
  DrawTopIcon(painter, centre);
}

void CStakeoutDirectionCtrl::DrawForwardChevron(QPainter& painter, QPoint faceCentre, int radius) {
  // The tip reaches 15 scaled pixels past the rim, into the heading band. The sides stand 30
  // degrees to each side of 12 o'clock, and the notch at 6 lies just outside them.
  const int outer = radius + Scaled(15);
  const int side = radius + Scaled(4);
  const int inner = radius + Scaled(6);
  const QPolygon chevron({PointAt(faceCentre, 0, outer), PointAt(faceCentre, kPi / 6, side),
                          PointAt(faceCentre, 0, inner), PointAt(faceCentre, -kPi / 6, side),
                          PointAt(faceCentre, 0, outer)});
  if (m_bHighlight) {
    painter.setPen(QPen(m_arrowColour, Scaled(1)));
    painter.setBrush(QColor(255, 0, 0));
  } else {
    painter.setPen(QPen(m_roseColour, Scaled(1)));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawPolygon(chevron);
  painter.setBrush(Qt::NoBrush);
}

void CStakeoutDirectionCtrl::DrawNorthSouthMarks(QPainter& painter, QPoint centre, const QRect& face, double angle) {
  // Shifts each mark's corner so that its icon lies across the rim, as for the reference icon.
  const int offset = static_cast<int>(std::sin(kPi / 4) * Scaled(SmallIcon() / 2.0) + Scaled(1));
  const int radius = face.height() / 2;
  const auto markAt = [&](double direction) {
    return QPoint(static_cast<int>(centre.x() + std::sin(direction) * radius - offset),
                  static_cast<int>(face.top() + radius - std::cos(direction) * radius - offset));
  };
  DrawIcon(painter, m_northIcon, markAt(angle), SmallIcon());
  // South is placed half a circle from north, so one angle sets both marks.
  DrawIcon(painter, m_southIcon, markAt(angle + kPi), SmallIcon());
}

void CStakeoutDirectionCtrl::DrawTopIcon(QPainter& painter, QPoint centre) {
  // The icon goes with the line hand and is hidden with it.
  if (!m_bShowLineHand) return;
  const int x = centre.x() - Scaled(SmallIcon() / 2.0);
  // On a turned face the reference lies behind, so its icon moves to the bottom, just above the
  // label band.
  const int y = IsTurned() ? height() - kLabelBand - Scaled(SmallIcon()) : 0;
  DrawIcon(painter, m_referenceIconSmall, {x, y}, SmallIcon());
}

}  // namespace corvane
