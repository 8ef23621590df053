#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/application.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{20685};
constexpr ControlId kUnitButton{2887};
constexpr ControlId kUnitLabel{2925};
constexpr ControlId kPad{2908};
constexpr ControlId kLeftArrow{3961};
constexpr ControlId kRightArrow{3959};
constexpr ControlId kUpArrow{374};
constexpr ControlId kDownArrow{3960};
constexpr ControlId kKnob{3958};

constexpr TextId kDistanceUnit{4391};
constexpr TextId kAngleUnit{4389};
constexpr TextId kTurnByAngle{4383};
constexpr TextId kTurnByOffset{4388};
constexpr TextId kTurnLeft{3959};
constexpr TextId kTurnRight{3871};
constexpr TextId kTurnUp{4384};
constexpr TextId kTurnDown{4386};
constexpr TextId kNoDistanceYet{4387};
constexpr TextId kWaitingTitle{15031};
constexpr TextId kWaitingText{4374};

constexpr double kSmallestOffset = 0.001;
constexpr auto kPoll = 10ms;
constexpr auto kShotPoll = 100ms;
constexpr auto kShotLimit = 5000ms;
constexpr int kProgressRange = 100;
constexpr int kHeldKeyTimer = 1;
constexpr double kGradsPerRadian = 200 / kPi;
/// Keeps tracking after a turn by itself.
constexpr InstCaps kTracksAfterTurn{82};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

/// Seen from the pole, the instrument's left is the surveyor's right.
VirtualKey SideKey(bool towardsLeft) {
  const bool fromRod = Can(InstCaps::OperatedFromRod);
  return towardsLeft == fromRod ? VirtualKey::Left : VirtualKey::Right;
}

/// False when the surveyor gave up waiting for the instrument's operation.
bool WaitForInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iWaitingForAsyncOp(instrument)) return true;
  CCancelDialog progress;
  progress.Create(LoadResourceString(kWaitingTitle), LoadResourceString(kWaitingText), false, 0, kProgressRange);
  while (iWaitingForAsyncOp(instrument)) {
    if (progress.PumpAndCheckClosed()) return false;
    Clock::Sleep(kPoll);
  }
  progress.Close();
  return true;
}

/// The live reading, once one taken after `tick` has come: one from before may show where the telescope pointed before
/// a turn by the pad, the joystick or the surveyor's hand.
bool FetchReadingAfter(std::uint32_t tick, CShotData& shot) {
  CShotData latest(shot.m_flags);
  if (!CCorvaneApp::GetShotDataContinuous(latest)) return false;
  if (static_cast<std::int32_t>(latest.m_timeStamp - tick) <= 0) return false;
  shot = latest;
  return true;
}

double ToDisplayAngle(double radians) {
  return GetSettings().GetAngleUnits() == AngleUnit::Gons ? radians * kGradsPerRadian : radians / kRadiansPerDegree;
}

}  // namespace

/// The aiming pad: a cross of scales with five marks each, the horizontal across and the vertical down. A tap on a
/// scale gives the offset at that place to the page; one beside both scales gives none.
class AimPad : public QWidget, public Window {
 public:
  /// How far beside its line a scale takes a tap, in pixels.
  static constexpr int kScaleBand = 24;

  explicit AimPad(CRemoteControlAim& page) : Window(this), m_page(page) { setMinimumSize(160, 120); }

  /// The values of the horizontal marks, and the labels of both scales.
  void SetMarks(const std::array<double, 5>& values, const std::array<QString, 5>& labels,
                const std::array<QString, 5>& halfLabels) {
    m_values = values;
    m_labels = labels;
    m_halfLabels = halfLabels;
    update();
  }

  /// The scales at the pad's present size: marks at equal steps, the vertical ones at half the value.
  [[nodiscard]] std::pair<AimScale, AimScale> Scales() const {
    AimScale across;
    AimScale down;
    for (std::size_t mark = 0; mark < m_values.size(); ++mark) {
      across[mark] = {MarkX(mark), m_values[mark]};
      down[mark] = {MarkY(mark), m_values[mark] / 2};
    }
    return {across, down};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kSurface));
    const int middleX = width() / 2;
    const int middleY = height() / 2;
    painter.fillRect(QRect(0, middleY - kScaleBand, width(), 2 * kScaleBand), QColor(kHighlightGround));
    painter.fillRect(QRect(middleX - kScaleBand, 0, 2 * kScaleBand, height()), QColor(kHighlightGround));
    painter.setPen(QPen(QColor(kOutline), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(kInk), 2));
    painter.drawLine(Margin(), middleY, width() - Margin(), middleY);
    painter.drawLine(middleX, Margin(), middleX, height() - Margin());
    for (std::size_t mark = 0; mark < m_values.size(); ++mark) {
      const int x = static_cast<int>(MarkX(mark));
      const int y = static_cast<int>(MarkY(mark));
      painter.drawLine(x, middleY - 6, x, middleY + 6);
      painter.drawLine(middleX - 6, y, middleX + 6, y);
      if (mark == 2) continue;
      painter.drawText(QRect(x - 30, middleY + 8, 60, 18), Qt::AlignCenter, m_labels[mark]);
      painter.drawText(QRect(middleX + 10, y - 9, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, m_halfLabels[mark]);
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    const auto [across, down] = Scales();
    const QPointF at = event->position();
    const bool onAcross = std::abs(at.y() - height() / 2.0) <= kScaleBand;
    const bool onDown = std::abs(at.x() - width() / 2.0) <= kScaleBand;
    m_page.AimByOffsets(onAcross ? -OffsetAtPosition(across, at.x()) : 0, onDown ? OffsetAtPosition(down, at.y()) : 0);
  }

 private:
  [[nodiscard]] int Margin() const { return 12; }
  [[nodiscard]] double MarkX(std::size_t mark) const {
    return Margin() + (width() - 2.0 * Margin()) * static_cast<double>(mark) / 4;
  }
  [[nodiscard]] double MarkY(std::size_t mark) const {
    return Margin() + (height() - 2.0 * Margin()) * static_cast<double>(mark) / 4;
  }

  CRemoteControlAim& m_page;
  std::array<double, 5> m_values{};
  std::array<QString, 5> m_labels;
  std::array<QString, 5> m_halfLabels;
};

/// The joystick's knob: pressed and dragged beyond its dead zone, it drives the instrument the way it is pulled.
class AimKnob : public QWidget, public Window {
 public:
  static constexpr int kSide = 64;
  static constexpr int kKnobRadius = 14;

  explicit AimKnob(CRemoteControlAim& page) : Window(this), m_page(page) { setFixedSize(kSide, kSide); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.setPen(QPen(QColor(kOutline), 1));
    painter.setBrush(QColor(kGround));
    painter.drawEllipse(centre, kSide / 2.0 - 1, kSide / 2.0 - 1);
    painter.setBrush(QColor(m_offset.isNull() ? kMutedInk : kHighlight));
    painter.drawEllipse(centre + m_offset, kKnobRadius, kKnobRadius);
  }
  void mousePressEvent(QMouseEvent* event) override {
    m_start = event->position().toPoint();
    m_page.PressKnob();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint moved = event->position().toPoint() - m_start;
    const int limit = CRemoteControlAim::kKnobDeadZone;
    m_offset = QPoint(std::clamp(moved.x(), -limit, limit), std::clamp(moved.y(), -limit, limit));
    update();
    m_page.DragKnob(moved.x(), moved.y());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    m_offset = {};
    update();
    m_page.EndPress();
  }

 private:
  CRemoteControlAim& m_page;
  QPoint m_start;
  QPoint m_offset;
};

CRemoteControlAim::CRemoteControlAim(CRemoteControl& dialog)
    : CEasyTabPage(kLayout),
      m_dialog(dialog),
      m_pad(std::make_unique<AimPad>(*this)),
      m_knob(std::make_unique<AimKnob>(*this)) {
  m_lastShot.Invalidate();
  m_unitButton.AddItem(LoadResourceString(kDistanceUnit), static_cast<int>(Unit::Distance));
  m_unitButton.AddItem(LoadResourceString(kAngleUnit), static_cast<int>(Unit::Angle));
  m_unitButton.SetSelectedId(static_cast<int>(Unit::Angle));
  OnMessage(kMsgOptionChanged, [this](Param, Param) {
    LayoutScales();
    return true;
  });
}

CRemoteControlAim::~CRemoteControlAim() = default;

void CRemoteControlAim::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_SimpleScrollButton(dx, kUnitButton, m_unitButton);
  DDX_Control(dx, kPad, *m_pad);
  DDX_Control(dx, kKnob, *m_knob);
}

void CRemoteControlAim::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  BindArrow(kLeftArrow, VirtualKey::Left);
  BindArrow(kRightArrow, VirtualKey::Right);
  BindArrow(kUpArrow, VirtualKey::Up);
  BindArrow(kDownArrow, VirtualKey::Down);
  LayoutScales();
}

void CRemoteControlAim::BindArrow(ControlId arrow, VirtualKey key) {
  auto& button = Item<PushButton>(arrow);
  const auto side = [key] {
    if (key == VirtualKey::Left) return SideKey(true);
    return key == VirtualKey::Right ? SideKey(false) : key;
  };
  QObject::connect(&button, &QAbstractButton::pressed, &button, [this, side] { PressArrow(side()); });
  QObject::connect(&button, &QAbstractButton::released, &button, [this] { EndPress(); });
}

bool CRemoteControlAim::PreTranslateMessage(const KeyEvent& key) {
  return m_dialog.HandleJoystickKey(key) || CEasyTabPage::PreTranslateMessage(key);
}

CRemoteControlAim::Unit CRemoteControlAim::GetUnit() const {
  const int chosen = m_unitButton.GetCurrentItemId();
  return chosen == static_cast<int>(Unit::Distance) ? Unit::Distance : Unit::Angle;
}

void CRemoteControlAim::LayoutScales() {
  if (!IsWindow()) return;
  const bool angles = GetUnit() == Unit::Angle;
  SetDlgItemText(kUnitLabel, angles ? GetAngleUnitName(true) : GetDistanceUnitName());
  std::array<double, 5> values{};
  const bool feet = GetSettings().GetSurveyUnits() != DistanceUnit::Metres;
  for (std::size_t mark = 0; mark < values.size(); ++mark) {
    values[mark] = angles ? kAimAngleMarks[mark]
                   : feet ? DisplayDistanceToMeters(kAimFootMarks[mark])
                          : kAimDistanceMarks[mark];
  }
  const auto label = [&](double value) {
    return FormatNumber(angles ? ToDisplayAngle(std::abs(value)) : MetersToDisplayDistance(std::abs(value)), 0);
  };
  std::array<QString, 5> labels;
  std::array<QString, 5> halfLabels;
  for (std::size_t mark = 0; mark < values.size(); ++mark) {
    labels[mark] = label(values[mark]);
    halfLabels[mark] = label(values[mark] / 2);
  }
  m_pad->SetMarks(values, labels, halfLabels);
  DriveKnob();
}

std::optional<VirtualKey> CRemoteControlAim::KnobKey(int dx, int dy) {
  if (dx > kKnobDeadZone && std::abs(dy) < dx) return SideKey(false);
  if (dx < -kKnobDeadZone && std::abs(dy) < -dx) return SideKey(true);
  if (dy > kKnobDeadZone && std::abs(dx) < dy) return VirtualKey::Down;
  if (dy < -kKnobDeadZone && std::abs(dx) < -dy) return VirtualKey::Up;
  return std::nullopt;
}

void CRemoteControlAim::PressArrow(VirtualKey key) {
  m_press = Press::Pressed;
  m_currentKey = key;
  SetTimer(kHeldKeyTimer, RemoteControlCycle::kPeriod, [this] { RepeatHeldKey(); });
  DriveKnob();
}

void CRemoteControlAim::PressKnob() {
  m_press = Press::Pressed;
  m_currentKey.reset();
  SetTimer(kHeldKeyTimer, RemoteControlCycle::kPeriod, [this] { RepeatHeldKey(); });
}

void CRemoteControlAim::DragKnob(int dx, int dy) {
  if (m_press == Press::Pressed && (std::abs(dx) > kKnobDeadZone || std::abs(dy) > kKnobDeadZone)) {
    m_press = Press::Driving;
    m_lastKeySent.reset();
  }
  if (m_press != Press::Driving) return;
  m_currentKey = KnobKey(dx, dy);
  DriveKnob();
}

void CRemoteControlAim::EndPress() {
  KillTimer(kHeldKeyTimer);
  if (m_press == Press::None) return;
  m_press = Press::None;
  m_currentKey.reset();
  m_lastKeySent.reset();
  std::ignore = m_dialog.HandleJoystickKey(false, VirtualKey::None);
}

void CRemoteControlAim::DriveKnob() {
  // A command has the instrument, as a held turn does until its box is closed: a key now would start another one
  // inside it, at every move of the knob.
  if (m_dialog.IsRunningCommand()) return;
  if (m_press == Press::Pressed && m_currentKey) m_press = Press::Driving;
  if (m_press != Press::Driving) return;
  if (!m_currentKey) {
    std::ignore = m_dialog.HandleJoystickKey(false, VirtualKey::None);
    m_lastKeySent.reset();
    return;
  }
  if (m_lastKeySent && *m_lastKeySent != *m_currentKey) std::ignore = m_dialog.HandleJoystickKey(false, *m_lastKeySent);
  std::ignore = m_dialog.HandleJoystickKey(true, *m_currentKey);
  m_lastKeySent = m_currentKey;
}

void CRemoteControlAim::RepeatHeldKey() {
  // A turn of an instrument that turns in steps holds the live values back, and with them the cycle that lays the page
  // out: the held arrow or knob goes on as a held arrow key repeats, or the instrument would take only its first step.
  // While the cycle runs it drives the turn itself.
  if (!m_dialog.GetCycle().IsRunning()) DriveKnob();
}

std::optional<QString> CRemoteControlAim::DescribeTurn(double& horizontal, double& vertical) const {
  const auto direction = [](double angle, TextId negative, TextId positive) {
    return LoadResourceString(angle < 0 ? negative : positive) + "  ";
  };
  // The horizontal offset is the tapped place's value negated, so a positive one was tapped left of the middle and
  // turns the aim to the left as the surveyor sees it, from the pole or from the instrument alike.
  if (GetUnit() == Unit::Angle) {
    QString text = LoadResourceString(kTurnByAngle) + "\n";
    if (std::abs(horizontal) >= kOneArcSecond)
      text += direction(horizontal, kTurnRight, kTurnLeft) + FormatAngleDefault(std::abs(horizontal)) + "\n";
    if (std::abs(vertical) >= kOneArcSecond)
      text += direction(vertical, kTurnUp, kTurnDown) + FormatAngleDefault(std::abs(vertical));
    return text;
  }
  const double range = m_lastShot.m_reducedSlopeDistance;
  if (!IsSet(range) || range <= 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kNoDistanceYet);
    return std::nullopt;
  }
  QString text = LoadResourceString(kTurnByOffset) + "\n";
  const auto part = [&](double& offset, TextId negative, TextId positive) {
    if (std::abs(offset) < kSmallestOffset) {
      offset = 0;
      return QString();
    }
    const double angle = OffsetToAngle(offset, range);
    const QString line = direction(offset, negative, positive) +
                         FormatDistanceWithUnit(std::abs(offset), UnitText::JobUnit) + "  (" +
                         FormatAngleDefault(std::abs(angle)) + ")";
    offset = angle;
    return line;
  };
  text += part(horizontal, kTurnRight, kTurnLeft) + "\n";
  text += part(vertical, kTurnUp, kTurnDown);
  return text;
}

void CRemoteControlAim::AimByOffsets(double horizontal, double vertical) {
  if (std::abs(horizontal) < kOneArcSecond && std::abs(vertical) < kOneArcSecond) return;
  const std::optional<QString> message = DescribeTurn(horizontal, vertical);
  if (!message || !WaitForInstrument()) return;
  // The tap is the surveyor's next command: live readings held back after a search come again, as the turn needs one.
  m_dialog.ResumeUpdates(false);

  const InstrumentHandle instrument = iGetInstrument();
  const CWaitDialog wait(*message);
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iStop(instrument);
  const std::uint32_t stopped = GetTickCountNoWrap();
  CShotData pointing(kShotAngles);
  const Deadline deadline(kShotLimit);
  bool havePointing = false;
  while (!(havePointing = FetchReadingAfter(stopped, pointing)) && !deadline.HasPassed()) {
    Clock::Sleep(kShotPoll);
  }
  if (!havePointing) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  const double circle = Can(InstCaps::OperatedFromRod) ? pointing.m_horizontalAngle + horizontal
                                                       : pointing.m_horizontalAngle - horizontal;
  const bool turned = iTurnTo(instrument, mod2PI(circle), mod2PI(pointing.m_zenithAngle + vertical), 0);
  while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kPoll);
  if (turned && m_dialog.Job().Setup().GetCurrentTargetType() == TargetTypes::Prism && !Can(kTracksAfterTurn)) {
    // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
    std::ignore = iTrack(instrument);
  }
}

}  // namespace corvane
