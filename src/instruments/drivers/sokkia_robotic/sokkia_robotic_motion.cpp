#include <cmath>

#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/sokkia/sokkia_replies.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"
#include "instruments/units.h"
#include "platform/text/format.h"

// Measuring with a Sokkia robotic instrument, and turning it.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kStreamStopTimeout = 2000ms;
constexpr auto kShotTimeout = 30'000ms;
constexpr auto kFreshLock = 1000ms;
constexpr int kLockedState = 5;
constexpr TextId kNotWithCable{1477};
/// The angles go out in ten-thousandths of the library's unit.
constexpr double kStepsPerUnit = 10'000;

}  // namespace

bool CSokkiaRobotic::Shoot(CShotData& shot) {
  if (m_joystickTurning) return false;
  if (!IsLinkAvailable() && !SmartConnect()) return false;
  if (!SendPendingSettings()) return false;
  ConfirmEdmModeInDoubt();

  const bool distance = shot.Wants(kShotSlopeDistance) && !shot.Wants(kShotDistanceOptional);
  bool switched = false;
  Clock::time_point start = Clock::now();
  if (distance && !HasFreshDistance()) {
    if (!StopStatusStream(kStreamStopTimeout)) return false;
    switched = true;
    // The first line of the new stream may come before the command has been acknowledged.
    start = Clock::now();
    if (!SendCommand("*ST3", false, false, false, 0ms, 0)) return false;
  } else if (!m_streamRunning && IsBatteryCheckDue()) {
    // An exchange that failed left the stream stopped, and no line would come for this shot. While the stream runs,
    // every line brings the battery, and asking for it would only hold the shot up.
    std::ignore = GetBatteryStatus();
  }

  const Deadline deadline(kShotTimeout);
  while (!IsCancelled() && !deadline.HasPassed()) {
    // A port that has closed, as when the cable comes out, streams no line however long it is waited for.
    if (!IsPortOpen()) break;
    const auto [values, stamp] = m_stream.Get();
    if (stamp >= start) {
      if (distance && !IsSet(values.m_slopeDistance)) break;
      shot.m_horizontalAngle = values.m_horizontalAngle;
      shot.m_zenithAngle = values.m_verticalAngle;
      if (shot.Wants(kShotSlopeDistance)) shot.m_slopeDistance = values.m_slopeDistance;
      return !switched || StartStatusStream(false);
    }
    Clock::Sleep(1ms);
  }
  if (switched) StartStatusStream(false);
  return false;
}

bool CSokkiaRobotic::SearchWith(const QString& command) {
  bool found = false;
  {
    const CWaitCursor wait;
    // The status stream runs again whether or not the prism was found, so the angles keep coming.
    const bool replied = SendCommandWaitReply(command, true, true, 5000ms, 75'000ms, 0);
    found = StartStatusStream(false) && replied;
  }
  SetLastError(found ? InstError::None : InstError::SearchFailed);
  PlayFeedbackSound(found ? FeedbackSound::Success : FeedbackSound::Error);
  return found;
}

bool CSokkiaRobotic::Search(int /*option*/) {
  if (!IsLinkAvailable() || m_edmType != TargetTypes::Prism) return false;
  const auto [values, stamp] = m_stream.Get();
  if (values.m_tracking == kLockedState && Clock::now() - stamp < kFreshLock) {
    PlayFeedbackSound(FeedbackSound::Success);
    return true;
  }
  if (!StopStatusStream(kStreamStopTimeout)) return false;
  Clock::Sleep(1000ms);
  if (!SendSearchParameters(2)) {
    StartStatusStream(false);
    return false;
  }
  return SearchWith("*SJ000000");
}

bool CSokkiaRobotic::SearchAfterTurn() {
  if (!IsLinkAvailable() || m_edmType != TargetTypes::Prism) return false;
  Clock::Sleep(1000ms);
  if (!SendSearchParameters(2)) {
    StartStatusStream(false);
    return false;
  }
  return SendCommandWaitReply("*SJ000000", true, true, 5000ms, 75'000ms, 0);
}

bool CSokkiaRobotic::Track() {
  if (Settings().m_dcConnect == 1) {
    PlayFeedbackSound(FeedbackSound::Error);
    TellWhenFree(kNotWithCable);
    return false;
  }
  if (m_edmType != TargetTypes::Prism || !IsLinkAvailable() || !StopStatusStream(kStreamStopTimeout)) return false;
  Clock::Sleep(1000ms);
  if (!SendSearchParameters(2)) {
    StartStatusStream(false);
    return false;
  }
  return SearchWith("*SJ101000");
}

bool CSokkiaRobotic::Stop() {
  const CWaitCursor wait;
  if (!IsLinkAvailable()) return false;
  const bool turning = m_joystickTurning;
  bool restart = turning;
  if (!turning && IsTrackingEdmMode()) {
    if (!StopStatusStream(kStreamStopTimeout)) return false;
    restart = true;
  }
  if (!SendCommand("*R", false, false, true, 5000ms, 0)) {
    StartStatusStream(false);
    return false;
  }
  if (turning) Clock::Sleep(1000ms);
  m_joystickTurning = false;
  return !restart || StartStatusStream(false);
}

bool CSokkiaRobotic::StopJoystickTurn() {
  if (!SendCommand("*R", false, false, true, 5000ms, 0)) return false;
  // The telescope comes to rest before the stream reports where it points.
  Clock::Sleep(1000ms);
  m_joystickTurning = false;
  return true;
}

bool CSokkiaRobotic::Turn(InstTurn direction, int /*speed*/, InstTurnStep /*step*/) {
  if (!IsLinkAvailable()) return false;
  if (m_joystickTurning) return true;
  if (!StopStatusStream(kStreamStopTimeout)) return false;
  m_joystickTurning = true;

  const int speed = Settings().m_turnSpeed;
  const QString command = SokkiaJoystickCommand(direction, speed, speed);
  if (SendSearchParameters(0) && SendCommand(command, true, true, true, 2000ms, 0)) return true;
  m_joystickTurning = false;
  StartStatusStream(false);
  return false;
}

bool CSokkiaRobotic::TurnToAngles(double horizontalAngle, double zenithAngle, bool wasLocked) {
  if (!StopStatusStream(kStreamStopTimeout)) return false;
  const QString command = Format("*DHA%07.0lfVA%07.0lf", AngleUnitSteps(horizontalAngle), AngleUnitSteps(zenithAngle));
  if (!SendSearchParameters(0) || !SendCommandWaitReply(command, true, true, 5000ms, 20'000ms, 0) ||
      (wasLocked && !SearchAfterTurn())) {
    StartStatusStream(false);
    return false;
  }
  return StartStatusStream(false);
}

bool CSokkiaRobotic::TurnTo(double horizontalAngle, double zenithAngle, int /*option*/) {
  if (!IsLinkAvailable()) return false;
  const bool wasLocked = IsLocked();
  const CWaitCursor wait;
  Clock::Sleep(1000ms);
  return TurnToAngles(horizontalAngle, zenithAngle, wasLocked);
}

bool CSokkiaRobotic::FlipScope() {
  if (!IsLinkAvailable()) return false;
  const bool wasLocked = IsLocked();
  const CWaitCursor wait;
  if (!StartStatusStream(true)) return false;
  CShotData pointing(kShotAngles);
  if (!TakeShot(pointing)) return false;
  return TurnToAngles(pointing.m_horizontalAngle + kPi, kTwoPi - pointing.m_zenithAngle, wasLocked);
}

bool CSokkiaRobotic::SetCircle(double horizontalAngle) {
  if (!IsLinkAvailable() && !SmartConnect()) return false;
  const double value = AngleUnitSteps(horizontalAngle) / kStepsPerUnit;
  const bool wasLocked = IsLocked();
  if (!Stop()) return false;
  if (!StopStatusStream(kStreamStopTimeout)) {
    // Stopped on the prism it was locked to, the instrument finds it again rather than stay stopped by the setting.
    if (wasLocked) {
      SearchAfterTurn();
      StartStatusStream(false);
    }
    return false;
  }
  if (!SendSearchParameters(0)) {
    // Stopped on the prism it was locked to, the instrument finds it again rather than stay stopped by the setting.
    if (wasLocked) SearchAfterTurn();
    StartStatusStream(false);
    return false;
  }
  const bool set = SendCommand(Format("/Dc %.4lf", value), true, true, true, 10'000ms, 0);
  if (wasLocked) SearchAfterTurn();
  return StartStatusStream(false) && set;
}

bool CSokkiaRobotic::StartAutoLocAndWait() {
  while (!IsCancelled()) {
    // The lock is the stream's latest word on it: a stream that has stopped, as when the radio drops, leaves the lock
    // of before, which is no answer. The wait goes on until the instrument streams again.
    if (const auto [values, stamp] = m_stream.Get();
        values.m_tracking == kLockedState && Clock::now() - stamp < kFreshLock) {
      return true;
    }
    // A port that has closed, as when the cable comes out, streams no lock however long it is waited for. The wait
    // tells why it ended itself: the link's own handling of the closed port may come after the surveyor is told.
    if (!IsPortOpen()) {
      SetLastError(InstError::PortNotOpen);
      return false;
    }
    Clock::Sleep(1ms);
  }
  return false;
}

}  // namespace instruments
