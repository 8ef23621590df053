/*
 * Turns each data record from the instrument into the status, power and shot readings that the
 * rest of the library sees. OnDataEvent and OnCompactDataEvent decode a message and give the
 * record to OnDataRecord, which compares it with the previous state, updates the status, stores it
 * under m_dataLock and then wakes the waiters. On the reading side, GetLatestDataRecord and
 * WaitForNewData copy the stored record out under the same lock. The order inside OnDataRecord
 * matters: the comparisons need the old m_instrumentState and m_currentRecord, and a woken waiter
 * must find the new record already stored.
 */
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/packetlink/fi_message.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kOverTilt{1561};
constexpr TextId kMeasuring{1513};
constexpr TextId kTurning{1578};
constexpr TextId kLevelling{1550};
constexpr TextId kSearching{1562};
constexpr TextId kLockedOn{1521};
constexpr TextId kIdle{1514};
constexpr TextId kLockedCoarse{1577};
constexpr TextId kTargetLost{1520};
constexpr TextId kLocked{1132};
constexpr TextId kExternalPower{1504};
constexpr TextId kBatteryPercent{1543};

constexpr auto kOverTiltMessageInterval = 30'000ms;
// The lowest tilt levels that count as over-tilt. Level 2 is over-tilt with the compensator on and
// still in range with it off.
constexpr int kOverTiltLevel = 3;
constexpr int kOverTiltLevelWithCompensator = 2;
constexpr int kCompensatorOn = 1;
constexpr int kStandbyWorkingMode = 1;
constexpr int kOnExternalPower = 1;
constexpr int kFullBattery = 100;
constexpr int kBatteryLow = 10;
constexpr int kBatteryVeryLow = 6;
constexpr auto kNewDataPulse = 1ms;
/// After a search the instrument is given this long to lock on before a lost prism sounds.
constexpr std::uint32_t kQuietAfterSearchMs = 3000;

// A lost prism is reported as Predicting, which keeps it apart from the NotLocked set when no lock
// was expected or the instrument turns, searches or stands by.
constexpr LockState kLockLost = LockState::Predicting;

/// Across the library, what was last announced of the power, so that each change is posted once.
std::atomic<int> g_lastBattery = -1;
std::atomic<int> g_lastExternalPower = 2;

std::chrono::milliseconds Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

}  // namespace

// Without a lock argument the lock state stays as it was; the measuring and levelling texts rely
// on that.
void CCvMarlin::SetStatus(const QString& text, std::optional<LockState> lock) {
  m_status.Update([&](CStatusData& status) {
    status.SetStatusData_Status(text);
    if (lock) status.m_lockState = *lock;
  });
}

// Takes the previous state from m_instrumentState and does not store the new one, so it must run
// before OnDataRecord overwrites that field.
void CCvMarlin::NoteInstrumentStateChange(int state) {
  const int previous = m_instrumentState;
  if (state == previous) return;
  WriteTrafficLog("Instrument state changed from %s to %s.", StateName(previous), StateName(state));
  const std::uint32_t now = GetTickCountNoWrap();
  // The instrument comes to rest after a search or a turn: the lost prism does not sound at once.
  if (previous == IMSTATE_SEARCHING && state == IMSTATE_IDLE) m_lostSoundTick = now + kQuietAfterSearchMs;
  // Both ends of a turn are stamped: entering IMSTATE_POSITION from any other state, and leaving
  // it for IMSTATE_IDLE. Leaving it for another state, such as IMSTATE_SEARCHING, stamps nothing.
  if ((previous == IMSTATE_POSITION && state == IMSTATE_IDLE) || state == IMSTATE_POSITION) m_positioningTick = now;
}

// The tilt state follows every record, but the message needs more: the compensator on, no long
// command under way, and more than 30 s since the last one.
void CCvMarlin::ShowOverTilt(const RoboticDataRecord& record) {
  const bool compensatorOn = m_compensatorState == kCompensatorOn;
  const int threshold = compensatorOn ? kOverTiltLevelWithCompensator : kOverTiltLevel;
  if (record.m_tiltLevel < threshold) {
    m_status.Update([](CStatusData& status) { status.m_tiltState = TiltState::InRange; });
    return;
  }
  SetStatus(LoadResourceString(kOverTilt));
  m_status.Update([](CStatusData& status) { status.m_tiltState = TiltState::OutOfRange; });
  if (!compensatorOn || IsLongCommandActive()) return;
  const std::chrono::milliseconds now = Now();
  if (m_overTiltMessageTick && now - *m_overTiltMessageTick <= kOverTiltMessageInterval) return;
  // The tick is taken even when the open level screen holds the message back. If that screen
  // closes 10 s later, a tilt that persists is announced only once the 30 s are over.
  m_overTiltMessageTick = now;
  if (GetLibrarySettings().m_levelScreenOpen) {
    WriteTrafficLog("Instrument is over-tilt & level bubble is already up and we're NOT posting the auto message.");
  } else {
    WriteTrafficLog("Instrument is over-tilt and we're posting the auto message.");
    PostInstrumentMessage(InstrumentEvent::OverTilt, Param(0));
  }
}

void CCvMarlin::ShowStatusOfState(const RoboticDataRecord& record) {
  const bool following = m_autolockExpected;
  switch (record.m_instrumentState) {
    case IMSTATE_MEASURE:
      if (following) {
        ShowMeasuringLockStatus(record);
      } else {
        SetStatus(LoadResourceString(kMeasuring));
      }
      break;
    case IMSTATE_POSITION:
    case IMSTATE_JOYSTICK:
      SetStatus(LoadResourceString(kTurning), LockState::NotLocked);
      break;
    case IMSTATE_BALANCING:
      SetStatus(LoadResourceString(kLevelling));
      break;
    case IMSTATE_SEARCHING:
      SetStatus(LoadResourceString(kSearching), LockState::NotLocked);
      break;
    case IMSTATE_LOCKED:
      SetStatus(LoadResourceString(kLockedOn), LockState::Locked);
      // The error is set before the message is posted, so that a receiver reading the last error
      // on CriticalError finds this one.
      SetLastError(InstError::AnnouncedByDriver);
      PostInstrumentMessage(InstrumentEvent::CriticalError, Param(0));
      break;
    default:
      ShowStatusOfLock(record, following);
      break;
  }
  // Comes after the switch so that m_locked has the last word: a record in IMSTATE_SEARCHING with
  // m_locked set is first shown as NotLocked and ends as Locked.
  if (record.m_locked) {
    SetStatus(LoadResourceString(kLocked), LockState::Locked);
    OnTargetLocked();
  } else if (following) {
    ShowTargetLostStatus();
    OnTargetLost(record.m_lockState, record.m_measurementMode);
  }
}

// Serves idle and the other states that have no case of their own in ShowStatusOfState. In standby
// the lock state of the record is ignored and the feedback is cleared, which also takes the lock
// bar off the face-two display.
void CCvMarlin::ShowStatusOfLock(const RoboticDataRecord& record, bool following) {
  if (record.m_workingMode == kStandbyWorkingMode) {
    if (record.m_instrumentState == IMSTATE_IDLE) SetStatus(LoadResourceString(kIdle));
    m_status.Update([](CStatusData& status) { status.m_lockState = LockState::NotLocked; });
    m_previousLockFeedback = m_lockFeedback.load();
    m_lockFeedback = LockFeedback::None;
    return;
  }
  switch (record.m_lockState) {
    case RoboticDataRecord::kLockedCoarse:
      SetStatus(LoadResourceString(kLockedCoarse), LockState::Locked);
      m_lockFeedback = LockFeedback::Locked;
      // Zero means that no loss is noted, so the next NoteLockLost can take a fresh stamp.
      m_lockLostStamp = 0;
      break;
    case RoboticDataRecord::kTargetLost:
      NoteLockLost();
      SetStatus(LoadResourceString(kTargetLost), kLockLost);
      OnTargetLost(record.m_lockState, record.m_measurementMode);
      break;
    default:
      ShowLockStatus(record);
      if (record.m_lockState == RoboticDataRecord::kLockedFine) {
        m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Locked; });
        OnTargetLocked();
      } else if (record.m_lockState == RoboticDataRecord::kNoLock) {
        // The same kNoLock reads as a loss when a lock was expected, and as plain NotLocked when
        // none was.
        m_status.Update(
            [following](CStatusData& status) { status.m_lockState = following ? kLockLost : LockState::NotLocked; });
        if (following) OnTargetLost(record.m_lockState, record.m_measurementMode);
      }
      break;
  }
}

// Keeps the time of the first loss only, because the exchange succeeds just while the stamp is 0.
// With losses noted at ticks 5000, 5200 and 5400 the stamp stays 5000 until it is set back to 0.
void CCvMarlin::NoteLockLost() {
  std::uint32_t none = 0;
  m_lockLostStamp.compare_exchange_strong(none, GetTickCountNoWrap());
}

// External power takes precedence over whatever battery level the record carries. The battery
// warnings and the StatusChanged message are separate: the first follow thresholds, the second any
// change of the values.
void CCvMarlin::ShowPower(const RoboticDataRecord& record) {
  const bool external = record.m_externalPower == kOnExternalPower;
  if (external) {
    m_status.Update([](CStatusData& status) {
      status.m_batteryLevel = kFullBattery;
      status.m_externalPowerLevel = kFullBattery;
      status.SetStatusData_BatteryStatus(LoadResourceString(kExternalPower));
    });
    // Back on battery, the warnings start afresh.
    m_batteryWarningLevel = 0;
  } else if (record.m_batteryLevel > kFullBattery) {
    // A charge beyond 100 % is a record damaged or no instrument's: the battery shown stays as it was.
    WriteTrafficLog("SNP IM: WARNING: Battery of %d %% is no charge", record.m_batteryLevel);
  } else if (IsConnected()) {
    const int level = record.m_batteryLevel;
    m_status.Update([level](CStatusData& status) {
      status.m_batteryLevel = level;
      status.m_externalPowerLevel = 0;
      status.SetStatusData_BatteryStatus(Format(LoadResourceString(kBatteryPercent), level));
    });
    // Each warning comes once on the way down: 9 % posts and sets level 1, 5 % posts again and
    // sets level 2, 4 % then posts nothing. A drop from 50 % straight to 5 % gives only the
    // second. A rise to 8 % does not rearm them; 10 % or more does.
    if (level < kBatteryVeryLow && m_batteryWarningLevel < 2) {
      m_batteryWarningLevel = 2;
      PostInstrumentMessage(InstrumentEvent::BatteryLow, Param(level));
    } else if (level < kBatteryLow && m_batteryWarningLevel < 1) {
      m_batteryWarningLevel = 1;
      PostInstrumentMessage(InstrumentEvent::BatteryLow, Param(level));
    } else if (level >= kBatteryLow) {
      m_batteryWarningLevel = 0;
    }
  }

  // Without a connection or external power the battery counts as -1, so that losing the link is a
  // change too.
  const int battery = external ? kFullBattery : IsConnected() ? record.m_batteryLevel : -1;
  // Both exchanges stand before the comparison, so that both new values are stored even when the
  // first alone already differs.
  const int lastBattery = g_lastBattery.exchange(battery);
  const int lastExternal = g_lastExternalPower.exchange(record.m_externalPower);
  if (battery != lastBattery || record.m_externalPower != lastExternal) {
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
  }
}

// A record can bring a new distance with its angles, or idle angles alone; the distance wins if
// both are flagged, and the damage flag checked is the one of the angles that will be used.
void CCvMarlin::HandOverShot(const RoboticDataRecord& record) {
  if (!record.m_newDistance && !record.m_newIdleAngles) return;
  // An angle that stands as 0 for one beyond the circle is no reading to hand over.
  if (record.m_newDistance ? record.m_anglesDamaged : record.m_idleAnglesDamaged) return;
  // DrawFace2Display treats the distance as current for 5000 ms from this tick.
  if (record.m_newDistance) m_lastDistanceTick = Now().count();
  CShotData shot(kShotEverything);
  if (record.m_newDistance) {
    shot.m_horizontalAngle = record.m_horizontalAngle;
    shot.m_zenithAngle = record.m_zenithAngle;
    shot.m_slopeDistance = record.m_slopeDistance;
  } else {
    shot.m_horizontalAngle = record.m_idleHorizontalAngle;
    shot.m_zenithAngle = record.m_idleZenithAngle;
  }
  // A distance beyond what any instrument measures, as a damaged count gives, is no reading for the live rows either.
  if (!shot.HoldsMeasurableValues()) {
    WriteTrafficLog("SNP IM: WARNING: Distance of %lf m is no measurement", shot.m_slopeDistance);
    return;
  }
  // The shot is stored before the message goes out, so that its receiver finds this shot and not
  // the one before.
  SetShotMsgData(shot);
  PostInstrumentMessage(InstrumentEvent::ShotDelivered, Param(0));
}

// Must run before OnDataRecord, which replaces the record compared with here; afterwards no
// difference would be left to find.
void CCvMarlin::TraceDataEvent(const FIMessage& message, const RoboticDataRecord& record) const {
  // The events come several times a second; once connected only those that change something are worth a line.
  if (IsConnected() && !DiffersFrom(record, CurrentRecord())) return;
  WriteTrafficLog(TrafficDump(FIDirection::Received, kDriverAddress, kInstrumentFI, message));
}

void CCvMarlin::OnDataEvent(const FIMessage& message) {
  const std::optional<RoboticDataRecord> record = ReadDataEvent(message, GetCircleAdjustment(), FIDriver::Marlin);
  if (!record) return;
  if (record->m_lockState == RoboticDataRecord::kNoLock) NoteLockLost();
  TraceDataEvent(message, *record);
  OnDataRecord(*record);
}

void CCvMarlin::OnCompactDataEvent(const FIMessage& message) {
  const std::optional<RoboticDataRecord> record =
      ReadCompactDataEvent(message, GetCircleAdjustment(), FIDriver::Marlin);
  if (!record) return;
  // In a compact event anything but a fine lock notes a loss. A coarse lock does so too, until
  // ShowStatusOfLock sets the stamp back to 0. In the full event only kNoLock does it at this
  // point; kTargetLost follows in ShowStatusOfLock.
  if (record->m_lockState != RoboticDataRecord::kLockedFine) NoteLockLost();
  TraceDataEvent(message, *record);
  OnDataRecord(*record);
}

void CCvMarlin::OnDataRecord(RoboticDataRecord record) {
  NoteInstrumentStateChange(record.m_instrumentState);
  ShowOverTilt(record);
  ShowStatusOfState(record);
  ShowPower(record);

  int previousTargetMode = 0;
  {
    const std::scoped_lock lock(m_dataLock);
    // Read while m_currentRecord is still the previous record. The lock is released before the
    // message is posted.
    previousTargetMode = m_currentRecord.m_targetMode;
  }
  if (record.m_targetMode != previousTargetMode && !IsConnecting()) {
    const TargetTypes target =
        record.m_targetMode == kReflectorlessTargetMode ? TargetTypes::Reflectorless : TargetTypes::Prism;
    PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(static_cast<int>(target)));
  }

  // From here on GetLatestDataRecord no longer waits for a first record.
  record.m_noData = false;
  {
    const std::scoped_lock lock(m_dataLock);
    m_currentRecord = record;
    // Kept apart, so that the angle records that follow do not overwrite the last completed
    // measurement.
    if (record.m_measurementComplete) m_measurementRecord = record;
  }
  m_instrumentState = record.m_instrumentState;
  if (record.m_instrumentState != IMSTATE_MEASURE) m_referenceDistance = kUnset;
  // Any request status other than TS_IN_PROGRESS ends the long command, whatever its outcome. The
  // record is already stored, so the woken command can read it.
  if (IsLongCommandActive() && record.m_requestStatus != TS_IN_PROGRESS) m_longCommandResult.set();

  // A shot that wakes with the new record looks at once whether it completed a measurement, so that is settled
  // first.
  if (record.m_measurementComplete) {
    m_measurementCompleteEvent.set();
  } else {
    m_measurementCompleteEvent.reset();
  }
  // Raised before the event is set: WaitForNewData decides by this count, and a waiter that woke
  // to the old count would not see the record as new.
  ++m_recordsHandled;
  m_newDataEvent.set();
  HandOverShot(record);
  // Holds the event up briefly for those who wait on the event itself, as UpdateDisplay2Thread
  // does. The handling of the next record is held up for as long.
  Clock::Sleep(kNewDataPulse);
  m_newDataEvent.reset();
}

// Waits only when connected with no record stored yet; without a link it returns the current
// record at once, even one marked m_noData.
RoboticDataRecord CCvMarlin::GetLatestDataRecord() {
  bool empty = false;
  {
    // The lock is not held during the wait below, because OnDataRecord needs it to store the very
    // record awaited.
    const std::scoped_lock lock(m_dataLock);
    empty = m_currentRecord.m_noData;
  }
  if (IsConnected() && empty) {
    WriteTrafficLog(
        "**************** !!!!!!!!!!!!!!!!! Wait for a new data packet to arrive ( we should get these several times "
        "a second ) !!!!!!!!!!!  **************************** %lu",
        static_cast<unsigned long>(Now().count()));
    if (!WaitForNewData(std::nullopt)) {
      WriteTrafficLog("**************** The new data event did not come; no data record.");
      return {};
    }
    WriteTrafficLog(
        "**************** Wait for a new data packet to arrive ( we should get these several times a second ) "
        "************ done wait ** %lu",
        static_cast<unsigned long>(Now().count()));
  }
  const std::scoped_lock lock(m_dataLock);
  return m_currentRecord;
}

// Gives the current record once one has been handled after the call began, or nothing on timeout,
// cancel or disconnect. A missing timeout is passed on as -1 ms.
std::optional<RoboticDataRecord> CCvMarlin::WaitForNewData(std::optional<std::chrono::milliseconds> timeout) {
  const std::chrono::milliseconds limit =
      timeout ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(*timeout))
              : std::chrono::milliseconds(-1);
  if (!timeout) WriteTrafficLog("CCvMarlin::WaitForNewData    WaitForMultipleObjects   %lx", -1L);
  // Every wait that is under way when a record comes wakes with it, however late its thread runs: the new-data event
  // is set only for a moment, and a busy machine may let that moment pass before the waiter looks.
  // A link that is gone brings no record: the wait ends with it, as it does when cancelled.
  const std::uint64_t before = m_recordsHandled;
  // Only records handled after entry count: with 41 at entry, 41 keeps waiting and 42 or 43 ends
  // the wait.
  const auto came = [&] { return m_recordsHandled != before; };
  const bool woken =
      WaitUntilSignalled([&] { return came() || m_cancelEvent.isSet() || m_disconnectedEvent.isSet(); }, limit) &&
      came();
  if (!timeout) WriteTrafficLog("CCvMarlin::WaitForNewData    WaitForMultipleObjects      %lx done.", -1L);
  if (!woken) return {};
  // With several records in quick succession this may be a later one than the one that woke the
  // wait.
  const std::scoped_lock lock(m_dataLock);
  return m_currentRecord;
}

RoboticDataRecord CCvMarlin::CurrentRecord() const {
  const std::scoped_lock lock(m_dataLock);
  return m_currentRecord;
}

// Returns a copy, which the next completed measurement does not alter in the caller's hands.
RoboticDataRecord CCvMarlin::GetLastMeasurementRecord() const {
  const std::scoped_lock lock(m_dataLock);
  return m_measurementRecord;
}

}  // namespace instruments
