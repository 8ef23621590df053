#include "corvane/controls/electronic_level_bubble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

#include "corvane/namespace.h"
#include "framework/text/resource_strings.h"
#include "instruments/units.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

/// The sizes of one kind of display, in pixels of its picture, and the largest tilt that it shows.
struct BubbleScale {
  int picture;
  int levelBubble;
  int outOfLevelBubble;
  double largestTilt;
  double levelRadius;
  /// While out of level the scale radius grows from `low` with the tilt, up to `high`.
  double low;
  double high;
  double start;
};

constexpr BubbleScale kCompact{64, 18, 8, 2.874396135265701, 12.5, 5.5, 7.8, 5.5};
constexpr BubbleScale kFull{105, 32, 16, 3.449275362318841, 20.5, 6, 10, 10};

constexpr TextId kNotLevel{7720};
/// What a level pole's line says of the receiver's own calibration of its bubble, for the two states that want the
/// surveyor's attention.
constexpr TextId kCalibrationDue{7730};
constexpr TextId kCalibrationRunOut{7731};
constexpr RxLevelBubbleCalibStatus kDueStatus{3};
constexpr RxLevelBubbleCalibStatus kRunOutStatus{4};

const QColor kLevelVial{0xd8, 0xf2, 0xc8};
const QColor kOutOfLevelVial{0xf8, 0xd0, 0xc8};
const QColor kLevelRing{0x1e, 0x7a, 0x3a};
const QColor kOutOfLevelRing{0xb0, 0x2a, 0x1a};
const QColor kRim{0x16, 0x2a, 0x44};

/// Whether the last display that was drawn was level: between the limits a display keeps that colour. All displays
/// share it, so that a screen that opens over another goes on from what the surveyor saw.
bool g_lastWasLevel = false;

const BubbleScale& ScaleOf(bool compact) {
  return compact ? kCompact : kFull;
}

/// The line under a level display: what the active receiver says of its bubble's calibration, empty when it is
/// good or the receiver cannot tell.
QString LevelText() {
  RxLevelBubbleCalibStatus status{};
  if (!rtkElectronicLevelBubbleCalibStatus(rtkGetInstrument({}), status)) return {};
  if (status == kDueStatus) return LoadResourceString(kCalibrationDue);
  if (status == kRunOutStatus) return LoadResourceString(kCalibrationRunOut);
  return {};
}

}  // namespace

C3dLevelBubbleCtrl::C3dLevelBubbleCtrl(bool compact)
    : C2dBubbleCtrl({ScaleOf(compact).picture, ScaleOf(compact).picture}), m_compact(compact) {}

void C3dLevelBubbleCtrl::SetTilt(double x, double y, const LevelBubbleReport& report) {
  m_tiltX = x;
  m_tiltY = y;
  Report(report);
  if (!IsSet(x) || !IsSet(y)) return;
  if (IsLevel()) {
    g_lastWasLevel = true;
  } else if (std::abs(x) > kOutOfLevelLimit || std::abs(y) > kOutOfLevelLimit) {
    g_lastWasLevel = false;
  }
}

bool C3dLevelBubbleCtrl::SetPoleTilt(const std::array<double, 2>& radians, const LevelBubbleReport& report) {
  const auto& [x, y] = radians;
  if (!IsSet(x) || !IsSet(y)) return false;
  SetTilt(x / instruments::kRadiansPerGon, y / instruments::kRadiansPerGon, report);
  return true;
}

void C3dLevelBubbleCtrl::Report(const LevelBubbleReport& report) const {
  const bool level = IsLevel();
  if (report.outOfLevel) *report.outOfLevel = !level;
  if (report.outOfLevelAt && !level) *report.outOfLevelAt = Clock::now();
  if (!report.text && !report.label) return;
  const QString text = level ? LevelText() : LoadResourceString(kNotLevel);
  if (report.text) *report.text = text;
  if (report.label) report.label->SetWindowText(text);
}

bool C3dLevelBubbleCtrl::IsLevel() const {
  return IsSet(m_tiltX) && IsSet(m_tiltY) && std::abs(m_tiltX) < kLevelLimit && std::abs(m_tiltY) < kLevelLimit;
}

bool C3dLevelBubbleCtrl::ShowsLevelVial() const {
  return g_lastWasLevel;
}

std::optional<QRect> C3dLevelBubbleCtrl::BubblePlace() const {
  if (!IsSet(m_tiltX) || !IsSet(m_tiltY)) return {};
  const BubbleScale& scale = ScaleOf(m_compact);
  const double x = std::clamp(m_tiltX, -scale.largestTilt, scale.largestTilt);
  const double y = std::clamp(m_tiltY, -scale.largestTilt, scale.largestTilt);
  const double largest = std::max(std::abs(x), std::abs(y));
  double direction = std::atan2(y, x) - std::numbers::pi / 2;
  if (direction < 0) direction += 2 * std::numbers::pi;

  double radius = scale.levelRadius;
  if (!g_lastWasLevel) {
    radius = scale.start;
    if (std::abs(scale.largestTilt - kLevelLimit) >= 1e-5) {
      radius += (scale.high - scale.low) / (scale.largestTilt - kLevelLimit) * (largest - kLevelLimit);
      radius = std::clamp(radius, scale.low, scale.high);
    }
  }
  const double offset = largest / kLevelLimit * std::trunc(radius);
  const int size = g_lastWasLevel ? scale.levelBubble : scale.outOfLevelBubble;
  const QPoint centre(static_cast<int>(std::sin(direction) * offset) + scale.picture / 2,
                      static_cast<int>(std::cos(direction) * offset) + scale.picture / 2);
  return QRect(centre - QPoint(size / 2, size / 2), QSize(size, size));
}

void C3dLevelBubbleCtrl::Draw(QPainter& painter) const {
  const BubbleScale& scale = ScaleOf(m_compact);
  const bool level = ShowsLevelVial();
  const QRectF vial(1, 1, scale.picture - 2, scale.picture - 2);
  painter.setPen(QPen(kRim, 2));
  painter.setBrush(level ? kLevelVial : kOutOfLevelVial);
  painter.drawEllipse(vial);

  // The ring that a bubble touches from inside at the level limit, on the vial's own scale, and a cross.
  const QColor ring = level ? kLevelRing : kOutOfLevelRing;
  painter.setPen(QPen(ring, 1));
  painter.setBrush(Qt::NoBrush);
  const double limitRadius = level ? std::trunc(scale.levelRadius) + scale.levelBubble / 2.0
                                   : std::trunc(scale.start) + scale.outOfLevelBubble / 2.0;
  const QPointF centre(scale.picture / 2.0, scale.picture / 2.0);
  painter.drawEllipse(centre, limitRadius, limitRadius);
  painter.drawLine(QPointF(vial.left(), centre.y()), QPointF(vial.right(), centre.y()));
  painter.drawLine(QPointF(centre.x(), vial.top()), QPointF(centre.x(), vial.bottom()));

  const std::optional<QRect> bubble = BubblePlace();
  if (!bubble || !m_showBubble) return;
  painter.setPen(QPen(ring, 2));
  painter.setBrush(Qt::white);
  painter.drawEllipse(*bubble);
}

}  // namespace corvane
