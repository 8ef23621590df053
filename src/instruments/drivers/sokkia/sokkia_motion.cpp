#include <array>
#include <cmath>

#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/units.h"
#include "platform/text/format.h"

// Setting the circle and driving the motors of Sokkia total stations.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kAck = 0x06;
constexpr int kSpeedCodeOffset = 11;
constexpr TextId kCircleNotSet{1006};

}  // namespace

std::optional<double> CSokkia::AngleValue(double radians) const {
  if (!IsSet(radians)) return {};
  constexpr double kStepsPerUnit = 10'000;
  return AngleUnitSteps(radians) / kStepsPerUnit;
}

QString CSokkia::PositionCommand(double horizontalAngle, double zenithAngle) const {
  constexpr double kWireScale = 10'000;
  return Format("*DHA%07.0lfVA%07.0lf", std::round(AngleValue(horizontalAngle).value_or(0) * kWireScale),
                std::round(AngleValue(zenithAngle).value_or(0) * kWireScale));
}

bool CSokkia::SetCircle(double horizontalAngle) {
  if (Model() < kBasic || Model() > kEa) return false;
  const auto value = AngleValue(horizontalAngle);
  ForgetQuickShotValues();
  if (value && SendCommand(Format("/Dc %.4lf", *value), true, true, "\r\n", QString(QChar(kAck)), true, 3000ms, 2)) {
    return true;
  }
  if ((Model() == kBasic || Model() == kMotorised) && Settings().m_motors != SokkiaMotors::Checksummed) {
    TellWhenFree(kCircleNotSet, MessageStyle::Warning);
  }
  return false;
}

bool CSokkia::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if ((Model() != kBasic && Model() != kMotorised) || Settings().m_motors == SokkiaMotors::Off) return false;
  const CWaitCursor wait;
  ForgetQuickShotValues();
  Clock::Sleep(1000ms);
  StopTracking();
  return SendPositionCommand(PositionCommand(horizontalAngle, zenithAngle), 20'000ms);
}

bool CSokkia::FlipScope() {
  if ((Model() != kBasic && Model() != kMotorised) || Settings().m_motors == SokkiaMotors::Off) return false;
  {
    const CWaitCursor wait;
    StopTracking();
    Clock::Sleep(1000ms);
  }
  CShotData pointing(kShotAngles);
  if (!TakeShot(pointing)) return false;
  ForgetQuickShotValues();
  const double horizontal = mod2PI(pointing.m_horizontalAngle + kPi);
  const double zenith = mod2PI(kTwoPi - pointing.m_zenithAngle);
  const CWaitCursor wait;
  return SendPositionCommand(PositionCommand(horizontal, zenith), 20'000ms);
}

bool CSokkia::Turn(InstTurn direction, int /*speed*/, InstTurnStep /*step*/) {
  if (!Has(InstCaps::CanTurn)) return false;
  ForgetQuickShotValues();
  StopTracking();
  const SokkiaSettings settings = Settings();
  const int horizontal = settings.m_horizontalSpeed + kSpeedCodeOffset;
  const int vertical = settings.m_verticalSpeed + kSpeedCodeOffset;
  const QString command = SokkiaJoystickCommand(direction, horizontal, vertical);
  m_joystick = true;
  // Its acknowledgement is not awaited, but a turn that never left the port, its cable pulled, did not start.
  return SendCommand(command, true, true, "\r\n", QString(QChar(kAck)), false, 2000ms, 0);
}

bool CSokkia::Stop() {
  if (m_joystick) {
    SendCommand("*R", false, false, "\r\n", {}, true, 5000ms, 0);
    // A stop that never reached the instrument, its cable pulled, leaves it turning: the next stop stops the turn.
    m_joystick = !IsPortOpen();
  } else {
    StopTracking();
  }
  // Its answers are not looked at, but a stop that never left the port, its cable pulled, is reported, as the
  // instrument goes on.
  return IsPortOpen();
}

bool CSokkia::Search(int /*option*/) {
  if (!IsMotorisedLink()) return false;
  ForgetQuickShotValues();
  StopTracking();
  Clock::Sleep(1000ms);
  const CWaitCursor wait;
  QString reply;
  const bool found = SendMotorCommand("*SJ000000", reply, 5000ms, 75'000ms, 5);
  SetLastError(found ? InstError::None : InstError::SearchFailed);
  return found;
}

bool CSokkia::Track() {
  if (!IsMotorisedLink()) return false;
  ForgetQuickShotValues();
  StopTracking();
  Clock::Sleep(1000ms);
  const CWaitCursor wait;
  QString reply;
  const bool locked = SendMotorCommand("*SJ000000", reply, 5000ms, 75'000ms, 5);
  if (locked) PlayFeedbackSound(FeedbackSound::Success);
  return locked;
}

}  // namespace instruments
