#include <cmath>

#include "framework/system/tick_count.h"
#include "instruments/drivers/robotic/marlin_instrument_modes.h"
#include "instruments/drivers/robotic/robotic_instrument.h"
#include "instruments/logs.h"
#include "instruments/units.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// The words of the log for a data event whose angle the record holds as 0, beyond the full circle.
constexpr QLatin1StringView kDamagedAngles{"SNP data event with an angle beyond the full circle"};
constexpr auto kMarlinDataTimeout = 1000ms;
/// After data stayed away this long on a radio or Bluetooth link, the link is taken as lost.
constexpr std::uint32_t kSilenceBeforeReconnectMs = 10'000;
constexpr auto kBeforeReconnect = 1000ms;
constexpr auto kBetweenLockPasses = 10ms;
constexpr auto kAfterDistanceRestart = 1000ms;
constexpr auto kCompletionPoll = 1ms;
/// The target mode last sent before the instrument took any.
constexpr int kNoModeSent = -1;
/// How long the lost-prism sound keeps quiet while the instrument locks on again.
constexpr auto kLockSettle = 3000ms;
/// How long after a search its bookkeeping is kept.
constexpr std::uint32_t kSearchKeptMs = 3000;
/// For this long after the computer resumed, a reflectorless instrument measures angles only, so that its laser
/// does not fire before the surveyor sees the screen again.
constexpr std::uint32_t kLaserSafetyAfterResumeMs = 3000;

/// A target that moves more than this between two distances of one measurement stops it.
constexpr double kLargestMovement = 0.1;

/// The record's lock states that keep a shot waiting.
constexpr int kLockingOn = 1;
constexpr int kPrismLost = 2;

// The atmospheric correction's reference state, and its step.
constexpr double kZeroCelsius = 273.15;
constexpr double kReferenceKelvin = 293.15;
constexpr double kStandardPressure = 1013.25;
constexpr double kPpmStep = 1000;

/// Rounds half up to thousandths.
double RoundPpm(double value) {
  const double scaled = value * kPpmStep;
  const double whole = std::floor(scaled);
  return (scaled - whole >= 0.5 ? whole + 1 : whole) / kPpmStep;
}

}  // namespace

double CRoboticInstrument::AtmosphericPpm(double refraction, double celsius, double millibars) {
  const double atSea = refraction * kZeroCelsius / kReferenceKelvin;
  const double atSite = refraction * kZeroCelsius / kStandardPressure * millibars / (kZeroCelsius + celsius);
  return RoundPpm(atSea - atSite);
}

CRoboticInstrument::CRoboticInstrument(int brand, const QString& name, QStringList modelNames, FIDriver driver)
    : CInstrument(brand, name, std::move(modelNames)),
      m_commands(driver, *this),
      m_lastShotTick(GetTickCountNoWrap()),
      m_driver(driver) {}

CStatusData CRoboticInstrument::GetStatusMsgData() const {
  CStatusData status = CInstrument::GetStatusMsgData();
  if (IsConnected()) return status;
  status.SetStatusData_Status({});
  status.SetStatusData_BatteryStatus({});
  status.m_lockState = LockState::Undetermined;
  status.m_batteryLevel = CStatusData::kNoLevel;
  status.m_externalPowerLevel = CStatusData::kNoLevel;
  return status;
}

bool CRoboticInstrument::StartCommLogging() {
  SetTrafficLogging(true);
  return CInstrument::StartCommLogging();
}

bool CRoboticInstrument::EndCommLogging() {
  SetTrafficLogging(false);
  return CInstrument::EndCommLogging();
}

void CRoboticInstrument::Log(const QString& text) {
  WriteTrafficLog(text);
}

int CRoboticInstrument::SearchTargetMode() const {
  return TM_IM_PRISM;
}

std::chrono::milliseconds CRoboticInstrument::DataTimeout() const {
  return kMarlinDataTimeout;
}

bool CRoboticInstrument::SearchRangesInGons() const {
  return UsesGons();
}

std::optional<RoboticDataRecord> CRoboticInstrument::WaitForShotData(std::atomic<std::uint32_t>& firstFailure,
                                                                     const char* caller) {
  std::optional<RoboticDataRecord> record = WaitForNewData(DataTimeout());
  if (record) {
    firstFailure = 0;
    return record;
  }
  if (!IsMarlinDriver()) return {};
  const std::uint32_t now = GetTickCountNoWrap();
  if (firstFailure == 0) {
    firstFailure = now;
    return {};
  }
  if (IsOnWirelessLink() && now - firstFailure >= kSilenceBeforeReconnectMs) {
    firstFailure = 0;
    WriteTrafficLog("CCvMarlin::%s()   *********** no new shot data for 10 sec, calling OnLyraDisconnected()...",
                    QString::fromLatin1(caller));
    DropSilentLink();
    Clock::Sleep(kBeforeReconnect);
    WriteTrafficLog("CCvMarlin::%s()   *********** no new shot data for 10 sec, calling SmartConnect()...",
                    QString::fromLatin1(caller));
    (void)SmartConnect();
  }
  return {};
}

bool CRoboticInstrument::Shoot(CShotData& shot) {
  shot.m_horizontalAngle = kUnset;
  shot.m_zenithAngle = kUnset;
  shot.m_slopeDistance = kUnset;
  if (!IsConnected()) return false;
  NoteShotStarted();
  // Only a joystick turn while this shot waits ends it; one that aimed the instrument before does not.
  m_joystickStopRequested = false;

  const std::optional<RoboticDataRecord> first = WaitForShotData(m_shootFirstFailure, "Shoot");
  if (!first) return false;

  const bool wantsDistance = shot.Wants(kShotDistances);
  const bool distanceOptional = shot.Wants(kShotDistanceOptional);
  // Angles of a robotic instrument that follows the prism must come from a measurement made for this shot.
  bool waitForCompletion =
      (wantsDistance && !distanceOptional) ||
      (first->m_workingMode != WM_MANUAL && shot.Wants(kShotAngles) && shot.Wants(kShotNewMeasurement));
  if (waitForCompletion) m_measurementCompleteEvent.reset();

  for (;;) {
    if (IsWaitCancelled()) return false;
    const std::optional<RoboticDataRecord> record = WaitForNewData(DataTimeout());
    if (!record) return false;

    if (record->m_lockState == kLockingOn) {
      HoldLostSoundFor(kLockSettle);
      Clock::Sleep(kBetweenLockPasses);
      continue;
    }
    if (record->m_lockState == kPrismLost) {
      OnTargetLost(record->m_lockState, record->m_measurementMode);
      Clock::Sleep(kBetweenLockPasses);
      continue;
    }

    CheckMeasurementProgress();

    if (!waitForCompletion) {
      if (record->m_newAngles ? record->m_anglesDamaged : record->m_newIdleAngles && record->m_idleAnglesDamaged) {
        RefuseReply(kDamagedAngles);
        return false;
      }
      const bool anglesTaken = record->m_newAngles || record->m_newIdleAngles;
      if (record->m_newAngles) {
        shot.m_horizontalAngle = record->m_horizontalAngle;
        shot.m_zenithAngle = record->m_zenithAngle;
      } else if (record->m_newIdleAngles) {
        shot.m_horizontalAngle = record->m_idleHorizontalAngle;
        shot.m_zenithAngle = record->m_idleZenithAngle;
      } else {
        WriteTrafficLog("New data, but no new angles or new idle angles!");
      }
      const bool hasDistance = record->m_newDistance || (!IsMarlinDriver() && HasRecentDistance());
      shot.m_slopeDistance = hasDistance ? record->m_slopeDistance : kUnset;
      // A shot without the angles it asked for is no shot, even though the instrument answered.
      return anglesTaken || !shot.Wants(kShotAngles) || shot.Wants(kShotAnglesOptional);
    }

    if (WaitForFirstEvent({&m_measurementCompleteEvent},
                          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kCompletionPoll)))) {
      const RoboticDataRecord completed = GetLastMeasurementRecord();
      if (completed.m_anglesDamaged) {
        RefuseReply(kDamagedAngles);
        return false;
      }
      shot.m_horizontalAngle = completed.m_horizontalAngle;
      shot.m_zenithAngle = completed.m_zenithAngle;
      shot.m_slopeDistance = completed.m_slopeDistance;
      if (wantsDistance && !distanceOptional && !completed.m_newDistance) {
        // Angles alone do not make this shot; the next measurement may bring the distance.
        m_measurementCompleteEvent.reset();
      } else {
        // A measurement of angles alone leaves the record with the distance of an earlier one, which is not this
        // shot's.
        if (!wantsDistance || !completed.m_newDistance) shot.m_slopeDistance = kUnset;
        return true;
      }
    }

    if (record->m_instrumentState == IMSTATE_IDLE && (wantsDistance || waitForCompletion)) {
      if (m_joystickStopRequested.exchange(false)) return false;
      if (!RestartMeasurement(*record, wantsDistance, waitForCompletion)) return false;
    }
    KeepSearchBookkeeping(*record);
  }
}

bool CRoboticInstrument::RestartMeasurement(const RoboticDataRecord& record, bool wantsDistance,
                                            bool& waitForCompletion) {
  if (!IsMarlinDriver()) {
    WriteTrafficLog("Restarting measurements.");
    if (wantsDistance) {
      (void)m_commands.qxStartMeasurement(true);
      Clock::Sleep(kAfterDistanceRestart);
    } else {
      waitForCompletion = false;
    }
    return true;
  }
  // An instrument that has taken no mode on this connection measures in the one that it reports.
  const int sent = LastSentTargetMode();
  const int target = sent == kNoModeSent ? record.m_targetMode : sent;
  if (target == TM_IM_DR && record.m_requestStatus == TS_FAIL) {
    WriteTrafficLog("It is highly likely that signal reflected back is too strong.");
    return false;
  }
  if (target == TM_IM_PRISM || target == TM_IM_DR) {
    WriteTrafficLog("CCvMarlin::Shoot   Restarting measurements.");
    (void)m_commands.qxStartMeasurement(wantsDistance);
    if (wantsDistance) Clock::Sleep(kAfterDistanceRestart);
  }
  return true;
}

void CRoboticInstrument::KeepSearchBookkeeping(const RoboticDataRecord& record) {
  const std::uint32_t now = GetTickCountNoWrap();
  const std::uint32_t searchTime = m_searchTime;
  if (searchTime != 0 && now - searchTime >= kSearchKeptMs) {
    m_firstSearchStarted = false;
    m_secondSearchStarted = false;
    m_searchTime = 0;
    ForgetLockLoss();
    return;
  }
  if (SearchSettings().m_autoSearch && m_autolockExpected && IsLockLost() && !record.m_locked &&
      record.m_targetMode != TM_IM_DR) {
    PromptRelock();
  }
}

void CRoboticInstrument::CheckMeasurementProgress() {
  const RoboticDataRecord record = GetLatestDataRecord();
  if (record.m_measurementMode == MM_TRACKING || record.m_measurementComplete || !record.m_newDistance) return;
  if (!IsSet(m_referenceDistance)) {
    m_referenceDistance = record.m_slopeDistance;
    return;
  }
  const double movement = std::abs(record.m_slopeDistance - m_referenceDistance);
  if (movement <= kLargestMovement) return;
  WriteTrafficLog("CheckMeasurementProgress detected excessive movement: %lfm", movement);
  WriteTrafficLog(" - Shot data standard deviation: %lfm", GetDRStandardDeviation().value_or(0));
  WriteTrafficLog("Stopping measurement.");
  (void)m_commands.qxStop();
}

bool CRoboticInstrument::StartDistanceMeter() {
  if (!IsConnected()) return false;
  if (!IsMarlinDriver()) return m_commands.qxStartMeasurement(true);
  WriteTrafficLog("CCvMarlin::StartDistanceMeter()...");
  const std::uint32_t resumed = m_resumeTick;
  if (resumed != 0 && GetTickCountNoWrap() - resumed < kLaserSafetyAfterResumeMs &&
      GetEdmType() == TargetTypes::Reflectorless) {
    WriteTrafficLog("CCvMarlin::StartDistanceMeter()  needDistance = false for laser safety!\n");
    return m_commands.qxStartMeasurement(false);
  }
  return m_commands.qxStartMeasurement(true);
}

bool CRoboticInstrument::StopDistanceMeter() {
  if (!IsConnected()) return false;
  if (!IsMarlinDriver()) return m_commands.qxStop();
  const RoboticDataRecord record = GetLatestDataRecord();
  const bool stopped = Stop();
  if (stopped && (record.m_workingMode == WM_AUTOLOCK || record.m_workingMode == WM_SEARCHLOCK)) {
    if (!qxSetInstrumentMode(record.m_workingMode, MM_SINGLE, TM_IM_PRISM)) {
      WriteTrafficLog("Failed to stop distance meter and DR.");
      return false;
    }
  }
  return stopped;
}

bool CRoboticInstrument::IsDistanceMeterOn() {
  return IsConnected() && GetInstrumentState() == IMSTATE_MEASURE;
}

bool CRoboticInstrument::GetCurrentHorizontalAngle(double& horizontalAngle) {
  if (!IsConnected()) return false;
  // A record that holds no data yet, before the instrument's first or after a cancelled wait for it, reads no angle.
  if (const RoboticDataRecord record = GetLatestDataRecord(); !record.m_noData) {
    horizontalAngle = record.m_horizontalAngle;
  }
  return false;
}

}  // namespace instruments
