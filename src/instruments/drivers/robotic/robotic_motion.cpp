#include <algorithm>
#include <array>
#include <numbers>

#include "framework/angles.h"
#include "framework/system/tick_count.h"
#include "instruments/drivers/robotic/marlin_instrument_modes.h"
#include "instruments/drivers/robotic/robotic_instrument.h"
#include "instruments/logs.h"
#include "instruments/units.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr double kPi = std::numbers::pi;
constexpr int kScale = FICommands::kJoystickScale;

/// The Marlin joystick's ramp for each of the search page's turn speeds: every how many calls it speeds up, its
/// first limit and speed, and the divisor of the speed's rise.
struct RampSteps {
  int m_divisor;
  int m_firstLimit;
  int m_firstSpeed;
  int m_speedDivisor;
};
constexpr std::array kRampOfSpeed{RampSteps{10, 10, 1, 5}, RampSteps{5, 40, 30, 4}, RampSteps{3, 90, 60, 2},
                                  RampSteps{2, 120, 80, 2}};
constexpr int kFastestTurnSpeed = 3;
constexpr int kDefaultTurnSpeed = 2;
/// Past this many calls the ramp stays where it is.
constexpr int kLastRampCall = 800;
/// The Marlin joystick sends no more than one command in this time.
constexpr std::uint32_t kJoystickSpacingMs = 750;

/// The Q-Series joystick: its first rate and speed, every how many calls it speeds up, up to which call, and its
/// highest value.
constexpr int kQSeriesFirstRate = 20;
constexpr int kQSeriesFirstSpeed = 10;
constexpr int kQSeriesStepDivisor = 5;
constexpr int kQSeriesLastRampCall = 80;
constexpr int kQSeriesFastest = 100;

/// The Q-Series measurement mode that a stop must end as well.
constexpr int kScanStopAndGo = 6;
constexpr int kQSeriesTracking = 2;

/// A wide window is searched in the second way; one narrower than this ratio of width to height in the first.
constexpr double kWideWindowRatio = 1.8;
constexpr int kNarrowSearch = 1;
constexpr int kWideSearch = 2;
constexpr int kSearchForPrism = 2;
/// The search's range for a target that is near or far.
constexpr double kNearestRangedTarget = 0.01;
constexpr double kFarthestNearTarget = 250;
constexpr int kNearRange = 1;
constexpr int kFarRange = 3;
/// The Q-Series instrument takes the range only when its capability flags have this bit.
constexpr std::uint32_t kTakesSearchRange = 0x40;

const RampSteps& RampOf(int speed) {
  return kRampOfSpeed[speed >= 0 && speed <= kFastestTurnSpeed ? static_cast<std::size_t>(speed)
                                                               : static_cast<std::size_t>(kDefaultTurnSpeed)];
}

/// The rates of a joystick turn in `direction` up to `limit`. Turning down the zenith angle is a negative vertical
/// rate on face one and a positive one on face two.
std::pair<int, int> JoystickRates(InstTurn direction, int limit, bool faceOne) {
  const int up = std::min(kScale, limit / 2);
  const int down = std::max(-kScale, -(limit / 2));
  switch (direction) {
    case InstTurn::IncreaseHorizontal:
      return {std::min(kScale, limit), 0};
    case InstTurn::DecreaseHorizontal:
      return {std::max(-kScale, -limit), 0};
    case InstTurn::DecreaseZenith:
      return {0, faceOne ? down : up};
    case InstTurn::IncreaseZenith:
      return {0, faceOne ? up : down};
  }
  return {0, 0};
}

/// Packed degrees, or gons, to radians.
double RangeToRadians(double range, bool gons) {
  return gons ? range * kRadiansPerGon : DegreesToRadians(DmsToDegrees(range));
}

}  // namespace

bool CRoboticInstrument::SetCircle(double horizontalAngle) {
  if (!IsConnected()) return false;
  const RoboticDataRecord record = GetLatestDataRecord();
  // Without a record, its link lost before the instrument sent one, there is no angle to orient; nor in one whose
  // idle angle damage raised beyond the circle, which holds 0 in its place.
  if (record.m_noData) return false;
  if (record.m_idleAnglesDamaged) {
    RefuseReply(QStringLiteral("SNP data event with an idle angle beyond the full circle"));
    return false;
  }
  const double adjustment = GetCircleAdjustment();
  const double raw = mod2PI(record.m_idleHorizontalAngle - adjustment);
  StoreCircleAdjustment(horizontalAngle - raw);
  // The instrument's own circle is not set: the orientation is the program's alone, so it goes to disk at once, to
  // hold with the job's setup after the computer stopped without closing the program.
  if (!Section().SaveFile()) WriteTrafficLog("Failed to save the circle adjustment.");
  return true;
}

bool CRoboticInstrument::Stop() {
  if (!IsConnected()) return false;
  if (!m_commands.qxStop()) return false;
  const RoboticDataRecord record = GetLatestDataRecord();
  if (!IsMarlinDriver()) {
    m_autolockExpected = false;
    if (record.m_measurementMode == kScanStopAndGo) {
      if (qxSetInstrumentMode(WM_MANUAL, kQSeriesTracking, record.m_targetMode)) return true;
      WriteTrafficLog("Failed to stop MM_SCAN_STOP_AND_GO.");
      return false;
    }
  }
  if (record.m_workingMode != WM_MANUAL &&
      !qxSetInstrumentMode(WM_MANUAL, record.m_measurementMode, record.m_targetMode)) {
    WriteTrafficLog("Failed to stop autolock.");
    return false;
  }
  m_autolockExpected = false;
  return true;
}

bool CRoboticInstrument::StopOnConnecting(std::atomic<int>& instrumentState) {
  if (!m_commands.qxStop()) return false;
  int kept = instrumentState;
  if (kept != IMSTATE_CORRECTION) instrumentState.compare_exchange_strong(kept, IMSTATE_IDLE);
  return true;
}

bool CRoboticInstrument::ForeStopBeforeJoystickTurn() {
  m_joystickStopRequested = true;
  return Stop();
}

bool CRoboticInstrument::Turn(InstTurn direction, int speed, InstTurnStep /*step*/) {
  if (!IsConnected()) return false;
  return IsMarlinDriver() ? TurnMarlin(direction, speed != 0) : TurnQSeries(direction);
}

bool CRoboticInstrument::TurnMarlin(InstTurn direction, bool keepLaser) {
  const int setting = SearchSettings().m_joystickSpeed;
  const RampSteps& ramp = RampOf(setting);
  if (!m_ramp.m_limitInitialised) {
    m_ramp.m_limit = ramp.m_firstLimit;
    m_ramp.m_limitInitialised = true;
  }
  TurnSpeed counter = m_turnSpeed.Get();
  const int call = counter.m_step;
  const std::uint32_t now = GetTickCountNoWrap();
  if (call != 0 && m_ramp.m_lastSend != 0 && now - m_ramp.m_lastSend <= kJoystickSpacingMs) return true;

  int horizontal = 0;
  int vertical = 0;
  int speed = 0;
  if (call == 0) {
    const RoboticDataRecord record = GetLatestDataRecord();
    m_ramp.m_faceOne = record.m_idleZenithAngle >= 0 && record.m_idleZenithAngle < kPi;
    if (record.m_laserPointerOn && !keepLaser) (void)qxSetLaserPointer(false);
    if (record.m_instrumentState != IMSTATE_IDLE) (void)m_commands.qxStop();
    m_ramp.m_limit = ramp.m_firstLimit;
    speed = ramp.m_firstSpeed;
    if (setting == kFastestTurnSpeed) m_ramp.m_limit = speed = kScale;
    std::tie(horizontal, vertical) = JoystickRates(direction, m_ramp.m_limit, m_ramp.m_faceOne);
    if (!m_commands.qxJoystickTurn(horizontal, vertical, std::min(kScale, speed))) {
      (void)m_commands.qxStop();
      return false;
    }
  } else if (call % ramp.m_divisor == 0 && call <= kLastRampCall) {
    const int rise = (call + 1) / 10 + 1;
    switch (setting) {
      case 0:
        m_ramp.m_limit += rise;
        break;
      case 1:
        m_ramp.m_limit += rise * 10;
        break;
      case 2:
        m_ramp.m_limit += rise * 20;
        break;
      default:
        m_ramp.m_limit = kScale;
        break;
    }
    m_ramp.m_limit = std::min(kScale, m_ramp.m_limit);
    speed = setting == kFastestTurnSpeed ? kScale : call / ramp.m_speedDivisor + ramp.m_firstSpeed;
    std::tie(horizontal, vertical) = JoystickRates(direction, m_ramp.m_limit, m_ramp.m_faceOne);
    if (horizontal != m_ramp.m_horizontal || vertical != m_ramp.m_vertical || speed != m_ramp.m_speed) {
      if (!m_commands.qxJoystickTurn(horizontal, vertical, std::min(kScale, speed))) {
        (void)m_commands.qxStop();
        return false;
      }
      m_ramp.m_lastSend = GetTickCountNoWrap();
    }
  }
  m_ramp.m_horizontal = horizontal;
  m_ramp.m_vertical = vertical;
  m_ramp.m_speed = speed;
  ++counter.m_step;
  m_turnSpeed.Set(counter);
  return true;
}

bool CRoboticInstrument::TurnQSeries(InstTurn direction) {
  TurnSpeed counter = m_turnSpeed.Get();
  const int call = counter.m_step;
  if (call > 0 && (call % kQSeriesStepDivisor != 0 || call > kQSeriesLastRampCall)) {
    ++counter.m_step;
    m_turnSpeed.Set(counter);
    return true;
  }
  const int rate = kQSeriesFirstRate + call;
  int horizontal = 0;
  int vertical = 0;
  switch (direction) {
    case InstTurn::IncreaseHorizontal:
      horizontal = std::min(rate, kQSeriesFastest);
      break;
    case InstTurn::DecreaseHorizontal:
      horizontal = std::max(-rate, -kQSeriesFastest);
      break;
    case InstTurn::DecreaseZenith:
      vertical = std::max(-(rate / 2), -kQSeriesFastest);
      break;
    case InstTurn::IncreaseZenith:
      vertical = std::min(rate / 2, kQSeriesFastest);
      break;
  }
  const int speed = std::min(kQSeriesFirstSpeed + call, kQSeriesFastest);
  if (!m_commands.qxJoystickTurn(horizontal, vertical, speed)) return false;
  ++counter.m_step;
  m_turnSpeed.Set(counter);
  return true;
}

bool CRoboticInstrument::TurnTo(double horizontalAngle, double zenithAngle, int laserMode) {
  if (!IsConnected()) return false;
  return IsMarlinDriver() ? TurnToMarlin(horizontalAngle, zenithAngle, laserMode)
                          : TurnToQSeries(horizontalAngle, zenithAngle, laserMode);
}

namespace {

constexpr int kLaserOffForTurn = 0;
constexpr int kLaserOnForTurn = 2;

}  // namespace

bool CRoboticInstrument::TurnToMarlin(double horizontalAngle, double zenithAngle, int laserMode) {
  const RoboticDataRecord record = GetLatestDataRecord();
  bool switchOnAfter = false;
  if (laserMode == kLaserOffForTurn) {
    switchOnAfter = qxSetLaserPointer(false) && record.m_laserPointerOn;
  } else if (laserMode == kLaserOnForTurn) {
    switchOnAfter = qxSetLaserPointer(true);
  }
  (void)m_commands.qxStop();
  const bool reached = m_commands.qxTurnTo(horizontalAngle, zenithAngle);
  if (switchOnAfter) (void)qxSetLaserPointer(true);
  return reached;
}

bool CRoboticInstrument::TurnToQSeries(double horizontalAngle, double zenithAngle, int laserMode) {
  const RoboticDataRecord record = GetLatestDataRecord();
  bool switchOnAfter = false;
  if (record.m_laserPointerOn && laserMode == kLaserOffForTurn) {
    switchOnAfter = qxSetLaserPointer(false);
  } else if (!record.m_laserPointerOn && laserMode == kLaserOnForTurn) {
    (void)qxSetLaserPointer(true);
  }
  // The instrument turns only once it has stopped what it did; the pointer switched off for the turn comes on again
  // either way.
  const bool reached = m_commands.qxStop() && m_commands.qxTurnTo(horizontalAngle, zenithAngle);
  if (switchOnAfter) (void)qxSetLaserPointer(true);
  return reached;
}

bool CRoboticInstrument::FlipScope() {
  if (!IsConnected()) return false;
  const RoboticDataRecord record = GetLatestDataRecord();
  const bool mustStop = !IsMarlinDriver() || record.m_instrumentState == IMSTATE_MEASURE;
  if (mustStop && !m_commands.qxStop()) return false;
  const bool switchOnAfter = record.m_laserPointerOn && qxSetLaserPointer(false);
  const bool changed = m_commands.qxChangeFace();
  // The pointer switched off for the face change comes on again whether or not the face changed.
  if (switchOnAfter) (void)qxSetLaserPointer(true);
  if (!changed) return false;
  if (IsMarlinDriver()) (void)m_commands.qxStop();
  return true;
}

bool CRoboticInstrument::ChangeFaceForCorrection(bool onlyIfFaceTwo) {
  constexpr auto kFaceChange = 6000ms;
  if (onlyIfFaceTwo && GetLatestDataRecord().m_idleZenithAngle < kPi) return true;
  // The collimation's own face change reports no result of its own; the instrument is given the time it takes.
  FIMessage request(F_SWITCH_FACE);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to change face for Correction.");
    return false;
  }
  Clock::Sleep(kFaceChange);
  return true;
}

bool CRoboticInstrument::Search(int /*option*/) {
  if (!IsConnected()) return false;
  if (IsMarlinDriver()) WriteTrafficLog("CCvMarlin::Search");
  if (GetInstrumentState() == IMSTATE_MEASURE && !m_commands.qxStop()) return false;
  const RoboticDataRecord record = GetLatestDataRecord();
  if (record.m_laserPointerOn && !qxSetLaserPointer(false)) return false;

  const RoboticSearchSettings settings = SearchSettings();
  bool changed = false;
  int target = record.m_targetMode;
  if (target != SearchTargetMode()) {
    target = SearchTargetMode();
    changed = true;
  }
  int working = record.m_workingMode;
  if (working != WM_AUTOLOCK && working != WM_SEARCHLOCK) {
    working = settings.m_snapToTarget ? WM_AUTOLOCK : WM_SEARCHLOCK;
    // Searching takes over from whatever the instrument did.
    if (working == WM_SEARCHLOCK) (void)m_commands.qxStop();
    changed = true;
  }
  if (changed && !qxSetInstrumentMode(working, record.m_measurementMode, target)) {
    WriteTrafficLog("Failed to set instrument mode.");
    return false;
  }
  if (working == WM_AUTOLOCK) m_autolockExpected = true;

  const bool gons = IsMarlinDriver() && SearchRangesInGons();
  const double vertical = RangeToRadians(settings.m_verticalRange, gons);
  const double horizontal = RangeToRadians(settings.m_horizontalRange, gons);
  if (!m_commands.qxSetSearchWindow(mod2PI(record.m_idleZenithAngle - vertical / 2),
                                    mod2PI(record.m_idleZenithAngle + vertical / 2),
                                    mod2PI(record.m_idleHorizontalAngle - horizontal / 2),
                                    mod2PI(record.m_idleHorizontalAngle + horizontal / 2))) {
    return false;
  }
  if (!IsMarlinDriver()) m_autolockExpected = true;

  // The window's shape is judged in degrees, whichever unit the ranges are in.
  const double heightDegrees = DmsToDegrees(settings.m_verticalRange);
  const bool wide = heightDegrees <= 0 || DmsToDegrees(settings.m_horizontalRange) / heightDegrees >= kWideWindowRatio;
  const int kind = IsMarlinDriver() && !wide ? kNarrowSearch : kWideSearch;

  const double distance = LastKnownTargetDistance();
  const bool known = IsSet(distance);
  std::optional<int> range;
  if (IsMarlinDriver()) {
    if (known && distance > kFarthestNearTarget) {
      range = kFarRange;
    } else if (known && distance >= kNearestRangedTarget) {
      range = kNearRange;
    }
  } else if ((GetCapabilities().capabilityFlags & kTakesSearchRange) != 0) {
    range = known && distance > kFarthestNearTarget ? kFarRange : kNearRange;
  }
  if (!m_commands.qxSearch(kind, kSearchForPrism, range)) return false;

  m_autolockExpected = true;
  if (m_firstSearchStarted) {
    if (m_secondSearchStarted) {
      m_searchTime = GetTickCountNoWrap();
    } else {
      m_secondSearchStarted = true;
    }
  }
  return true;
}

bool CRoboticInstrument::Track() {
  if (!IsConnected()) return false;
  const RoboticDataRecord record = GetLatestDataRecord();
  if (!SearchSettings().m_snapToTarget) return Search(0);
  if (IsMarlinDriver() && record.m_workingMode == WM_AUTOLOCK) {
    m_autolockExpected = true;
    return true;
  }
  const bool measuring = record.m_instrumentState == IMSTATE_MEASURE;
  const bool stopFirst = measuring && (!IsMarlinDriver() || m_commands.IsMorwickModel());
  if (stopFirst && !m_commands.qxStop()) return false;
  const int target = IsMarlinDriver() ? TM_IM_PRISM : SearchTargetMode();
  if (!qxSetInstrumentMode(WM_AUTOLOCK, record.m_measurementMode, target)) {
    WriteTrafficLog("Failed to start tracking.");
    return false;
  }
  m_autolockExpected = true;
  ForgetLockLoss();
  m_searchTime = GetTickCountNoWrap();
  return true;
}

bool CRoboticInstrument::StartAutoLocAndWait() {
  constexpr auto kLockPoll = 100ms;
  if (!IsConnected()) return false;
  for (;;) {
    if (IsMarlinDriver()) WriteTrafficLog("---------Waiting for LockNGo...");
    if (GetLatestDataRecord().m_locked) return true;
    Clock::Sleep(kLockPoll);
    if (IsWaitCancelled()) return false;
    // A link that is gone brings no lock: the wait ends with it, the instrument reported as its loss left it.
    if (LinkGoneEvent().isSet()) return false;
  }
}

}  // namespace instruments
