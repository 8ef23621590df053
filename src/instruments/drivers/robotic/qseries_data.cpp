// The Q-Series instrument's events: the data records with the status, sounds and messages that follow from them, the
// keys, the collimation and levelling results, and the waits of the operations on them.

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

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
constexpr TextId kLocked{1568};
constexpr TextId kTracking{1527};
constexpr TextId kIdLocked{1567};
constexpr TextId kIdOtherTarget{1542};
constexpr TextId kIdNoTarget{1512};
constexpr TextId kExternalPower{1504};
constexpr TextId kBatteryPercent{1543};
constexpr TextId kInstrumentError{1549};

/// The centesimal seconds of the events' angles.
constexpr double kRadiansPerCc = 1.5707963267948967e-6;

constexpr int kCompensatorOn = 1;
// Both levels are inclusive. ShowLevel takes a tilt level of 2 as over-tilt with the compensator
// on, but with it off needs 3.
constexpr int kOverTiltLevel = 3;
constexpr int kOverTiltLevelWithCompensator = 2;
constexpr int kManualWorkingMode = 1;
constexpr int kOnExternalPower = 1;
constexpr int kFullBattery = 100;
// Both limits are inclusive in ShowPower: 5 % is very low, 6 to 9 % is low, and from 10 % on there
// is no warning.
constexpr int kBatteryVeryLow = 5;
constexpr int kBatteryLow = 9;
constexpr int kFirstTargetId = 1;
constexpr int kLastTargetId = 8;
constexpr int kTrackingPrismType = 2;
constexpr int kSingleMeasurementMode = 1;
constexpr int kTiltOffsetFound = 7;
constexpr std::uint16_t kInstrumentErrorEvent = 202;
constexpr std::uint32_t kShotValues = 0x1F;

// The lock states of the wire; 4 and 5 are those of targets with an identity.
constexpr int kNoLock = 0;
constexpr int kLockedCoarseState = 1;
constexpr int kTargetLostState = 2;
constexpr int kLockedState = 3;
constexpr int kOtherTargetState = 4;
// This state comes off the wire or from DecodeDataEvent, which turns a 4 into it when a target
// identity is set and the prism type is the tracking one.
constexpr int kTrackingPrismState = 5;

// The lock phases.
constexpr int kNoPhase = 0;
// The phases are what the driver remembers from record to record, whereas the lock states are what
// a single record reports. Sounds follow from changes of phase, so a state must not be stored as a
// phase.
constexpr int kLostPhase = 1;
constexpr int kLockedPhase = 2;

constexpr auto kOverTiltSoundInterval = 5000ms;
constexpr auto kOverTiltMessageInterval = 30'000ms;
// This is added to the time of the last lost sound, which moves that time into the future and so
// stretches the intervals measured from it.
constexpr auto kLostSoundDelayAfterSearch = 3000ms;
constexpr auto kLockedSoundInterval = 3000ms;
constexpr auto kLockedSoundPause = 500ms;
constexpr auto kLostSoundPause = 750ms;
constexpr auto kLostAfter = 2000ms;
constexpr auto kLostSoundInterval = 2000ms;
constexpr auto kLostSoundRepeat = 8000ms;
constexpr auto kStateSettle = 4000ms;
constexpr auto kRelockAfter = 3000ms;
constexpr auto kRelockNoticeHold = 2000ms;
constexpr auto kRelockPause = 1500ms;
constexpr auto kNewDataPulse = 1ms;

// A single one of these bits is enough for OnLongErrorEvent to read on and log the text.
constexpr std::uint16_t kLongErrorHasText = 0x8000 | 0x1000 | 0x0800 | 0x0400;
constexpr std::uint16_t kPressAction = 0x1000;
constexpr std::uint16_t kHoldAction = 0x4000;
constexpr std::uint16_t kReleaseAction = 0x2000;

/// Which column of the status texts applies.
enum class StatusColumn { Measuring, ByLock, Tracking };

// The count is compared with, and added to, counts of milliseconds throughout, so it depends on
// the clock's duration being in milliseconds.
long long Now() {
  return Clock::now().time_since_epoch().count();
}

/// Whether the time is set and lies more than `age` in the past.
bool OlderThan(long long time, std::chrono::milliseconds age) {
  // The age must be exceeded, not just reached, so callers pass the interval less 1 ms where
  // reaching it should do. A time in the future gives a negative difference and is not old. A time
  // of 0 gets no special treatment here.
  return Now() - time > age.count();
}

// The raw word is made signed before it is scaled. 0xFFFFFFFF is then -1 cc, about -1.57e-6 rad,
// where the unsigned value would come out at some 6747 rad.
double ReadCc(FIMessage& event) {
  return static_cast<std::int32_t>(event.ReadU32()) * kRadiansPerCc;
}

// The low four bits name the buttons, and the lowest one set wins: a word ending in 0x6 gives
// button 1. Without such a bit there is no button.
std::optional<int> ButtonOf(std::uint16_t word) {
  for (const int button : {0, 1, 2, 3}) {
    if (word & (1U << button)) return button;
  }
  return {};
}

/// 0 pressed, 1 held, 2 released, 3 held and released.
std::optional<int> ActionOf(std::uint16_t word) {
  // The press bit outranks the other two. Without it, 0x6000 has both the hold and release bits
  // and gives 3, while 0x2000 alone gives 2.
  if (word & kPressAction) return 0;
  const bool held = (word & kHoldAction) != 0;
  const bool released = (word & kReleaseAction) != 0;
  if (held && released) return 3;
  if (held) return 1;
  if (released) return 2;
  return {};
}

QString AngleText(double radians) {
  return FormatAngleValue(RadiansToSignedAngleUnit(radians), TextStyle::Plain, 4, Localize::No);
}

}  // namespace

bool CMorwickQx::HasTargetId() const {
  // The member is read once, so that both bounds are tested against the same value. Anything
  // outside 1 to 8 means that no identity is set.
  const int id = m_targetId;
  return id >= kFirstTargetId && id <= kLastTargetId;
}

// The identity changes the status texts only on instruments with autolock, while the lock
// decisions elsewhere go by HasTargetId alone.
bool CMorwickQx::ShowsTargetId() const {
  return HasTargetId() && Has(InstCaps::AutoLock);
}

void CMorwickQx::OnFIEvent(const FIMessage& message) {
  // The event is decoded from a rewound copy, as reading moves the position and the caller's
  // message is const. Handlers that take a plain reference read on from that position; those that
  // take a const one make a rewound copy of their own.
  FIMessage event;
  event.SetBytes(message);
  event.Rewind();
  switch (event.GetIdentifier()) {
    case EV_TRACE_STRING:
      OnTraceStringEvent(event);
      break;
    case EV_LONG_ERROR:
      OnLongErrorEvent(event);
      break;
    case EV_ERROR:
      (void)event.ReadU16();
      break;
    case EV_DATA:
      DecodeDataEvent(event);
      break;
    case EV_INSTRUMENT_BALANCED:
      // Status and result are stored before the event is set, so that whoever wakes on it finds
      // the values of this event.
      m_balancedStatus = event.ReadStatus(FIDriver::QSeries);
      m_balancedResult = event.ReadU8();
      m_instrumentBalancedEvent.set();
      break;
    case EV_START_CORRECTION: {
      (void)event.ReadStatus(FIDriver::QSeries);
      // The three values are read in separate initializers, which run from left to right. As
      // arguments of one call they could be read in any order and end up swapped.
      const double h = ReadCc(event), v = ReadCc(event), trunnion = ReadCc(event);
      // A short event leaves the earlier values in place, yet the event below is still set, so
      // that the waiting operation does not hang.
      if (!IsShortEvent(event, kShortCollimationEvent)) {
        m_collimation.Update([&](CollimationValues& values) {
          values.m_BeginCollErrorH = h;
          values.m_BeginCollErrorV = v;
          values.m_BeginTrunnionErr = trunnion;
        });
      }
      WriteTrafficLog("m_CollimationEvent start event set.");
      m_CollimationEvent.set();
      break;
    }
    case EV_MEASURE_CORRECTION: {
      (void)event.ReadStatus(FIDriver::QSeries);
      const double distance = ReadPointingDistance(event);
      m_collimation.Update([distance](CollimationValues& values) { values.m_measureCorrectionDistance = distance; });
      WriteTrafficLog("m_CollimationEvent measure event set.");
      m_CollimationEvent.set();
      break;
    }
    case EV_CORRECTION:
      OnCorrectionEvent(event);
      break;
    case EV_SCAN_TRACKER_CHANNEL: {
      (void)event.ReadStatus(FIDriver::QSeries);
      const int channel = event.ReadU8();
      // An event cut before its channel names none: channel 0 in its place would be another target's.
      const bool cut = IsShortEvent(event, "SNP IM: WARNING: Short tracker channel event, it names no channel");
      m_trackerChannel = cut ? kNoTrackerChannel : channel;
      // This is set for a cut event too: the waiter wakes and finds kNoTrackerChannel instead of
      // waiting on.
      m_trackerChannelEvent.set();
      break;
    }
    case EV_BUTTON:
      OnButtonEvent(event);
      break;
    case EV_FIND_TILT_OFFSET:
      OnTiltOffsetEvent(event);
      break;
    case EV_SERVICE_WARNING:
      m_serviceWarning = true;
      break;
    case kInstrumentErrorEvent:
      OnInstrumentErrorEvent();
      break;
    default:
      break;
  }
}

void CMorwickQx::OnTraceStringEvent(const FIMessage& message) {
  FIMessage event;
  event.SetBytes(message);
  event.Rewind();
  const int length = event.ReadU8();
  QByteArray text;
  // The announced length is capped by what the message still holds: with 40 announced and 12 bytes
  // left, 12 are read.
  for (int i = 0; i < length && event.GetRemaining() > 0; ++i) text.append(static_cast<char>(event.ReadU8()));
  WriteTrafficLog("FI Trace: %s", DecodeText(text));
}

void CMorwickQx::OnLongErrorEvent(FIMessage& event) {
  (void)event.ReadU16();
  const std::uint16_t flags = event.ReadU16();
  // The length byte and the text are read only when one of the flag bits is set; otherwise the
  // event leaves no trace in the log here.
  if ((flags & kLongErrorHasText) == 0) return;
  const int length = event.ReadU8();
  QByteArray text;
  for (int i = 0; i < length && event.GetRemaining() > 0; ++i) text.append(static_cast<char>(event.ReadU8()));
  WriteTrafficLog("FI Long Error: %s", QString::fromLatin1(text));
}

void CMorwickQx::OnCorrectionEvent(FIMessage& event) {
  const std::uint8_t status = event.ReadStatus(FIDriver::QSeries);
  const int step = event.ReadU8();
  const double h = ReadCc(event), v = ReadCc(event), trunnion = ReadCc(event);
  // A short result still ends the wait, but leaves the final values and the last error untouched.
  if (IsShortEvent(event, kShortCollimationEvent)) {
    m_FinishCollimationEvent.set();
    return;
  }
  m_collimation.Update([&](CollimationValues& values) {
    values.m_FinalCollErrorH = h;
    values.m_FinalCollErrorV = v;
    values.m_FinalTrunnionErr = trunnion;
  });
  // The step at which the procedure failed gives the error: 18, 19 or 20.
  constexpr int kFirstStepError = 17;
  // A failure at step 2 gives 17 + 2 = 19. A failure with a step outside 1 to 3 sets no error.
  // This has to come before the finish event, so that the waiter sees the error when it wakes.
  if (status == TS_FAIL && step >= 1 && step <= 3) SetLastError(InstError{kFirstStepError + step});
  WriteTrafficLog("m_FinishCollimationEvent event set.");
  m_FinishCollimationEvent.set();
}

void CMorwickQx::OnTiltOffsetEvent(const FIMessage& message) {
  FIMessage event;
  event.SetBytes(message);
  event.Rewind();
  const int status = event.ReadU8();
  const int secondStatus = event.ReadU8();
  const int position = event.ReadU8();
  // The angle is scaled as an unsigned count, whereas the two tilts below go through ReadCc and
  // can be negative.
  const double angle = event.ReadU32() * kRadiansPerCc;
  const double xTilt = ReadCc(event);
  const double yTilt = ReadCc(event);
  WriteTrafficLog("iPosition=%d, status=%d, status2=%d dAngle=%s dXTilt=%s dYTilt=%s", position, status, secondStatus,
                  AngleText(angle), AngleText(xTilt), AngleText(yTilt));
  // Events with other positions are only logged and the wait goes on. The two status bytes have no
  // part in this decision.
  if (position == kTiltOffsetFound) m_tiltOffsetEvent.set();
}

void CMorwickQx::OnButtonEvent(FIMessage& event) {
  const std::uint16_t word = event.ReadU16();
  const std::optional<int> button = ButtonOf(word);
  if (!button) {
    WriteTrafficLog("Unknown button received in button event: %d", static_cast<int>(word));
    return;
  }
  const std::optional<int> action = ActionOf(word);
  if (!action) {
    WriteTrafficLog("Unknown event received in button event: %d", static_cast<int>(word));
    return;
  }
  const bool released = *action == 2 || *action == 3;
  // Keys act on release, so a press or a continuing hold does nothing. Button 2 measures after a
  // short or a long press, button 3 only after a short one: 0x2008 (button 3, action 2) measures,
  // 0x6008 (button 3, action 3) does not. Button 1 has no function here.
  if ((*button == 2 && released) || (*button == 3 && *action == 2)) {
    PostInstrumentMessage(InstrumentEvent::MeasureKey, Param(0));
  } else if (*button == 0 && released) {
    PostInstrumentMessage(InstrumentEvent::ChangeFaceKey, Param(0));
  }
}

void CMorwickQx::OnInstrumentErrorEvent() {
  // While connecting, the error is dropped altogether: neither the event, the sound nor the
  // message follows.
  if (IsConnecting()) return;
  m_instrumentErrorEvent.set();
  PlayFeedbackSound(FeedbackSound::Error);
  ShowMessageLater(kInstrumentError, MessageStyle::Error);
}

// Puts the lock fields in order, notes when the lock was lost, logs the record if it is news, and
// then hands it to ProcessDataRecord. A message that yields no record changes nothing.
void CMorwickQx::DecodeDataEvent(const FIMessage& message) {
  std::optional<RoboticDataRecord> read = ReadDataEvent(message, GetCircleAdjustment(), FIDriver::QSeries);
  if (!read) return;
  RoboticDataRecord& record = *read;
  // Bit 6 of the flags marks angles of high resolution here, which nothing reads; these instruments predict nothing.
  record.m_newPredictedDistance = false;
  record.m_newPredictedAngles = false;

  // With an identity set, only state 5 counts as locked, so a plain lock (3) or another target (4)
  // does not. Without one, 3 and 5 both count.
  if (HasTargetId()) {
    if (record.m_lockState == kOtherTargetState && m_prismType == kTrackingPrismType) {
      record.m_lockState = kTrackingPrismState;
    }
    record.m_locked = record.m_lockState == kTrackingPrismState;
  } else {
    record.m_locked = record.m_lockState == kLockedState || record.m_lockState == kTrackingPrismState;
  }
  {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    const bool lost =
        record.m_lockState == kNoLock ||
        (HasTargetId() && (record.m_lockState == kLockedState || record.m_lockState == kOtherTargetState));
    // Only the first record of a loss sets the time; later ones keep it, so that the age of the
    // loss can grow. It goes back to 0 on a lock or through ForgetLockLoss.
    if (m_lock.m_lostTime == 0 && lost) m_lock.m_lostTime = Now();
  }

  // This must come before ProcessDataRecord, which stores the record as the current one; after
  // that it would be compared with itself and not be logged.
  if (IsDataRecordChanged(record)) {
    WriteTrafficLog(TrafficDump(FIDirection::Received, kProgramFI, kInstrumentFI, message));
  }
  ProcessDataRecord(record);
}

bool CMorwickQx::IsDataRecordChanged(const RoboticDataRecord& record) const {
  // The stored record is copied under the lock and compared outside it, which keeps the lock
  // short.
  RoboticDataRecord latest;
  {
    const std::scoped_lock lock(m_dataLock);
    latest = m_currentRecord;
  }
  return DiffersFrom(record, latest);
}

QString CMorwickQx::LockStatusText(int lockState, bool measuring, bool tracking, bool locked) const {
  // Measuring takes precedence over tracking when both are given.
  const StatusColumn column = measuring  ? StatusColumn::Measuring
                              : tracking ? StatusColumn::Tracking
                                         : StatusColumn::ByLock;
  // Over-tilt goes before every other text. It is read from the shared status, so ShowLevel must
  // already have handled the same record.
  const bool overTilt = m_status.Get().m_tiltState == TiltState::OutOfRange && m_compensatorState == kCompensatorOn;
  if (overTilt) return LoadResourceString(kOverTilt);
  if (ShowsTargetId()) {
    switch (lockState) {
      case kLockedState:
        return LoadResourceString(kIdLocked);
      case kOtherTargetState:
        return LoadResourceString(kIdOtherTarget);
      case kNoLock:
        return LoadResourceString(kIdNoTarget);
      default:
        break;
    }
    // Outside measuring, a state without an identity text gives an empty string, which SetStatus
    // takes as leaving the text unchanged.
    if (column != StatusColumn::Measuring) return {};
    switch (lockState) {
      case kLockedCoarseState:
        return LoadResourceString(kLockedCoarse);
      case kTargetLostState:
        return LoadResourceString(kTargetLost);
      default:
        return LoadResourceString(kMeasuring);
    }
  }
  // Without autolock there is no lock to report: just the measuring text, or an empty one that
  // changes nothing.
  if (!Has(InstCaps::AutoLock)) return column == StatusColumn::Measuring ? LoadResourceString(kMeasuring) : QString();
  if (locked) {
    switch (column) {
      case StatusColumn::Measuring:
        return LoadResourceString(kMeasuring);
      case StatusColumn::ByLock:
        return LoadResourceString(kLocked);
      case StatusColumn::Tracking:
        return LoadResourceString(kTracking);
    }
  }
  // Reached when autolock is available but the target is not locked, whatever the column; even a
  // measurement then shows the tracking text.
  return LoadResourceString(kTracking);
}

// Text and lock state change within one update. Either can be left out: an empty text or a missing
// lock keeps its present value.
void CMorwickQx::SetStatus(const QString& text, std::optional<LockState> lock) {
  m_status.Update([&](CStatusData& status) {
    // An empty text leaves the status as it stands.
    if (!text.isEmpty()) status.SetStatusData_Status(text);
    if (lock) status.m_lockState = *lock;
  });
}

void CMorwickQx::ShowLevel(const RoboticDataRecord& record) {
  const bool compensatorOn = m_compensatorState == kCompensatorOn;
  const int threshold = compensatorOn ? kOverTiltLevelWithCompensator : kOverTiltLevel;
  if (record.m_tiltLevel < threshold) {
    m_status.Update([](CStatusData& status) { status.m_tiltState = TiltState::InRange; });
    return;
  }
  m_status.Update([](CStatusData& status) { status.m_tiltState = TiltState::OutOfRange; });
  SetStatus(LoadResourceString(kOverTilt));
  const long long now = Now();
  // The warning sounds only with the compensator on and at most once in 5 s, although records may
  // arrive far more often.
  if (compensatorOn && OlderThan(m_lastOverTiltSound, kOverTiltSoundInterval)) {
    PlayFeedbackSound(FeedbackSound::Warning);
    m_lastOverTiltSound = now;
  }
  // This returns before the message time is noted, so an over-tilt that outlasts a long operation
  // can be announced as soon as that has ended.
  if (IsLongCommandActive()) return;
  // Less 1 ms, so that exactly 30 s is enough: 30,000 is more than 29,999. The first over-tilt has
  // no earlier time and is announced at once.
  if (m_lastOverTiltMessage && !OlderThan(*m_lastOverTiltMessage, kOverTiltMessageInterval - 1ms)) return;
  // The time is noted even if the open level screen keeps the message back, so closing that screen
  // does not bring it up before the 30 s are over.
  m_lastOverTiltMessage = now;
  if (GetLibrarySettings().m_levelScreenOpen) {
    WriteTrafficLog("Instrument is over-tilt & level bubble is already up and we're NOT posting the auto message.");
  } else {
    WriteTrafficLog("Instrument is over-tilt and we're posting the auto message.");
    PostInstrumentMessage(InstrumentEvent::OverTilt, Param(0));
  }
}

// Sets the text for the instrument's state and, where that state does not decide it, for the lock.
// The cases that return early leave the lock phase alone. ShowLockField runs next and may replace
// the text.
void CMorwickQx::ShowStateAndLock(const RoboticDataRecord& record) {
  const bool tracking = m_autolockExpected;
  switch (record.m_instrumentState) {
    case IMSTATE_MEASURE:
      SetStatus(tracking ? LockStatusText(record.m_lockState, true, false, record.m_locked)
                         : LoadResourceString(kMeasuring));
      return;
    case IMSTATE_POSITION:
    case IMSTATE_JOYSTICK:
      SetStatus(LoadResourceString(kTurning));
      return;
    case IMSTATE_BALANCING:
      SetStatus(LoadResourceString(kLevelling));
      return;
    case IMSTATE_SEARCHING:
      SetStatus(LoadResourceString(kSearching));
      return;
    // This is the instrument itself being locked, not a target. The last error is set before the
    // message is posted, so that its receiver can find it.
    case IMSTATE_LOCKED:
      SetStatus(LoadResourceString(kLockedOn));
      SetLastError(InstError::AnnouncedByDriver);
      PostInstrumentMessage(InstrumentEvent::CriticalError, Param(0));
      return;
    default:
      break;
  }
  if (record.m_workingMode == kManualWorkingMode) {
    SetStatus(LoadResourceString(kIdle));
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    m_lock.m_previousPhase = m_lock.m_phase;
    // Without a phase, OnTargetLost sees nothing that could have been lost and gives no repeated
    // warning.
    m_lock.m_phase = kNoPhase;
  } else if (record.m_lockState == kLockedCoarseState) {
    SetStatus(LoadResourceString(kLockedCoarse));
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    // The previous phase is left as it was. If that was not the locked one, OnTargetLocked takes
    // the next lock as new and plays the success sound.
    m_lock.m_phase = kLockedPhase;
    m_lock.m_lostTime = 0;
  } else if (record.m_lockState == kTargetLostState) {
    {
      const std::scoped_lock lock(m_lockBookkeepingMutex);
      if (m_lock.m_lostTime == 0) m_lock.m_lostTime = Now();
    }
    SetStatus(LoadResourceString(kTargetLost));
    // Called after the block above has released the mutex, as OnTargetLost takes the same one.
    OnTargetLost(record.m_lockState, record.m_measurementMode);
  } else {
    SetStatus(LockStatusText(record.m_lockState, false, false, record.m_locked));
    if (record.m_lockState == kLockedState || record.m_lockState == kOtherTargetState ||
        record.m_lockState == kTrackingPrismState) {
      OnTargetLocked(record.m_lockState);
    } else if (record.m_lockState == kNoLock && tracking) {
      OnTargetLost(record.m_lockState, record.m_measurementMode);
    }
  }
}

// Runs after ShowStateAndLock for every instrument state, so a locked target's text replaces one
// such as that for measuring. It can be the second call of OnTargetLocked or OnTargetLost for the
// same record, which their time and phase checks have to allow for.
void CMorwickQx::ShowLockField(const RoboticDataRecord& record) {
  const bool tracking = m_autolockExpected;
  const LockState field = record.m_locked ? LockState::Locked : tracking ? LockState::Predicting : LockState::NotLocked;
  SetStatus({}, field);
  if (record.m_locked) {
    SetStatus(LoadResourceString(kLocked));
    OnTargetLocked(record.m_lockState);
  } else if (tracking) {
    SetStatus(LockStatusText(record.m_lockState, false, true, false));
    OnTargetLost(record.m_lockState, record.m_measurementMode);
  }
}

void CMorwickQx::ShowPower(const RoboticDataRecord& record, const RoboticDataRecord& previous) {
  if (record.m_externalPower == kOnExternalPower) {
    m_status.Update([](CStatusData& status) {
      status.m_batteryLevel = kFullBattery;
      status.m_externalPowerLevel = kFullBattery;
      status.SetStatusData_BatteryStatus(LoadResourceString(kExternalPower));
    });
    // On external power the warnings start afresh, so a battery that is low after unplugging is
    // announced again.
    m_batteryWarningLevel = 0;
  } else if (record.m_batteryLevel > kFullBattery) {
    // A charge beyond 100 % is a record damaged or no instrument's: the battery shown stays as it was.
    WriteTrafficLog("SNP IM: WARNING: Battery of %d %% is no charge", record.m_batteryLevel);
  } else if (IsConnected()) {
    const int level = record.m_batteryLevel;
    m_status.Update([level](CStatusData& status) {
      status.m_batteryLevel = level;
      status.m_externalPowerLevel = 0;
      status.SetStatusData_BatteryStatus(FormatResourceStringValue(kBatteryPercent, level));
    });
    // Each level is announced once as the charge falls: 9 % posts a message, 8 % none, 5 % a
    // second one. A return from 5 to 8 % stays silent, and 10 % or more resets it.
    const int warning = level <= kBatteryVeryLow ? 2 : level <= kBatteryLow ? 1 : 0;
    if (warning == 0) {
      m_batteryWarningLevel = 0;
    } else if (warning > m_batteryWarningLevel) {
      m_batteryWarningLevel = warning;
      PostInstrumentMessage(InstrumentEvent::BatteryLow, Param(level));
    }
  }
  if (record.m_batteryLevel != previous.m_batteryLevel || record.m_externalPower != previous.m_externalPower) {
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
  }
}

void CMorwickQx::HandOverShot(const RoboticDataRecord& record) {
  // An angle that stands as 0 for one beyond the circle is no reading to hand over.
  if (record.m_newDistance ? record.m_anglesDamaged : record.m_idleAnglesDamaged) return;
  CShotData shot(kShotValues);
  if (record.m_newDistance) {
    // Noted before the distance is checked, so a distance rejected below still counts as the
    // latest one.
    m_lastDistanceTick = Now();
    shot.m_horizontalAngle = record.m_horizontalAngle;
    shot.m_zenithAngle = record.m_zenithAngle;
    shot.m_slopeDistance = record.m_slopeDistance;
  } else if (record.m_newIdleAngles) {
    shot.m_horizontalAngle = record.m_idleHorizontalAngle;
    shot.m_zenithAngle = record.m_idleZenithAngle;
  } else {
    return;
  }
  // A distance beyond what any instrument measures, as a damaged count gives, is no reading for the live rows either.
  if (!shot.HoldsMeasurableValues()) {
    WriteTrafficLog("SNP IM: WARNING: Distance of %lf m is no measurement", shot.m_slopeDistance);
    return;
  }
  // The shot is stored first, since the message carries no data and its receiver has to find the
  // shot in place.
  SetShotMsgData(shot);
  PostInstrumentMessage(InstrumentEvent::ShotDelivered, Param(0));
}

// Works in a fixed order: the status is shown against the previous record, then the new one is
// stored, and only then are the waiting operations woken. The record is taken by value because its
// no-data mark is cleared before storing.
void CMorwickQx::ProcessDataRecord(RoboticDataRecord record) {
  const int previousState = m_instrumentState;
  if (record.m_instrumentState != previousState) {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    const long long now = Now();
    if (previousState == IMSTATE_SEARCHING && record.m_instrumentState == IMSTATE_IDLE) {
      // The time lies 3 s ahead, so the 8 s repeat of the lost sound is due only after more than
      // 11 s, which gives the lock time to settle after a search.
      m_lock.m_lostSoundTime = now + kLostSoundDelayAfterSearch.count();
    }
    if ((previousState == IMSTATE_POSITION && record.m_instrumentState == IMSTATE_IDLE) ||
        record.m_instrumentState == IMSTATE_POSITION) {
      // Turning, and its end, restart the 4 s settling time during which OnTargetLost stays
      // silent.
      m_lock.m_instrumentStateTime = now;
    }
    WriteTrafficLog("Instrument state changed from %s to %s.", StateName(previousState),
                    StateName(record.m_instrumentState));
  }

  // The level comes first because LockStatusText reads the tilt state that it sets.
  ShowLevel(record);
  ShowStateAndLock(record);
  ShowLockField(record);
  const bool overTiltWithCompensator =
      m_status.Get().m_tiltState == TiltState::OutOfRange && m_compensatorState == kCompensatorOn;
  // The two steps above may have replaced the over-tilt text, so it is put back as the last word.
  if (overTiltWithCompensator) SetStatus(LoadResourceString(kOverTilt));

  RoboticDataRecord previous;
  {
    const std::scoped_lock lock(m_dataLock);
    // Copied before the new record takes its place below; ShowPower and the target mode check need
    // both to find a change.
    previous = m_currentRecord;
  }
  ShowPower(record, previous);
  if (record.m_targetMode != previous.m_targetMode) {
    if (!IsConnecting()) {
      PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(TargetTypeOfMode(record.m_targetMode)));
    }
  }

  record.m_noData = false;
  {
    const std::scoped_lock lock(m_dataLock);
    m_currentRecord = record;
    // Kept apart from the current record, so that later records without a completed measurement do
    // not overwrite it.
    if (record.m_measurementComplete) m_measurementRecord = record;
  }
  m_instrumentState = record.m_instrumentState;
  if (record.m_instrumentState != IMSTATE_MEASURE) m_referenceDistance = kUnset;
  // Set after the record is stored, as WaitForLongCommandResult reads the status from the stored
  // record when it wakes.
  if (IsLongCommandActive() && record.m_requestStatus != TS_IN_PROGRESS) m_longCommandResult.set();

  // A shot that wakes with the new record looks at once whether it completed a measurement, so that is settled
  // first.
  if (record.m_measurementComplete) {
    m_measurementCompleteEvent.set();
  } else {
    m_measurementCompleteEvent.reset();
  }
  // The count goes up once the record is stored, so a waiter that notices the count finds at least
  // this record.
  ++m_recordsHandled;
  m_newDataEvent.set();
  HandOverShot(record);
  Clock::Sleep(kNewDataPulse);
  m_newDataEvent.reset();
}

void CMorwickQx::OnTargetLocked(int lockState) {
  if (!Has(InstCaps::AutoLock) || !m_autolockExpected) return;
  bool sound = false;
  bool marked = false;
  bool note = false;
  {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    const bool soundDue = OlderThan(m_lock.m_lockedSoundTime, kLockedSoundInterval);
    // After a loss the success sound marks the target's return, unless OnTargetLost asked for
    // silence. Otherwise it sounds only on the first call that finds the locked phase with a
    // different one before it: from no phase, the first call just enters the locked phase and the
    // second one sounds.
    if (m_lock.m_phase == kLostPhase) {
      // With an identity set, these states are not the wanted target, so the phase stays lost and
      // the time of the loss is kept.
      if (HasTargetId() && (lockState == kLockedState || lockState == kOtherTargetState)) return;
      if (soundDue) {
        sound = !m_lock.m_suppressNextLockedSound;
        m_lock.m_suppressNextLockedSound = false;
        // The times are marked even when the sound is suppressed, so the intervals run as if it
        // had been played.
        MarkLockedSound();
        marked = true;
      }
      note = m_lock.m_noteLockOnLockedNotice;
    } else {
      if (m_lock.m_phase == kLockedPhase && m_lock.m_previousPhase != kLockedPhase && soundDue) {
        sound = true;
        MarkLockedSound();
        marked = true;
      }
      note = m_lock.m_noteLockOnSearch;
    }
    m_lock.m_previousPhase = m_lock.m_phase;
    m_lock.m_phase = kLockedPhase;
    m_lock.m_lostTime = 0;
    // While this time is set, PromptRelock gives no notice.
    if (note) m_lock.m_acquiredTime = Now();
  }
  // Sound and pause come after the mutex is released, so that other threads are not held up for
  // half a second.
  if (sound) PlayFeedbackSound(FeedbackSound::Success);
  if (marked) Clock::Sleep(kLockedSoundPause);
}

// The caller must hold the bookkeeping mutex. The two times 1 ms later are needed because
// OnTargetLost asks for times strictly after the locked sound; equal ones would block the lost
// sound.
void CMorwickQx::MarkLockedSound() {
  const long long now = Now();
  m_lock.m_lostSoundGiven = false;
  m_lock.m_lockedSoundTime = now;
  m_lock.m_lostSoundTime = now + 1;
  m_lock.m_instrumentStateTime = now + 1;
}

void CMorwickQx::OnTargetLost(int lockState, int measurementMode) {
  if (!Has(InstCaps::AutoLock)) return;
  const bool alwaysCheckId = GetLibrarySettings().m_alwaysCheckTargetId;
  // Notes the sound as given even when it is not to be played. In single measurement mode it plays
  // once until the next locked sound clears the mark.
  const auto lostSound = [&] {
    // The lock is still held by the bookkeeping mutex here.
    const bool play = alwaysCheckId && !(measurementMode == kSingleMeasurementMode && m_lock.m_lostSoundGiven);
    if (!alwaysCheckId) m_lock.m_suppressNextLockedSound = true;
    m_lock.m_lostSoundTime = Now();
    m_lock.m_lostSoundGiven = true;
    return play;
  };
  int sounds = 0;
  int pauses = 0;
  {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    // With an identity set, a plain lock is not the wanted target, so it warns whatever the phase.
    // This sets the time of the lost sound to now, which fails the 8 s test below, so one call
    // warns at most once.
    if (HasTargetId() && lockState == kLockedState && OlderThan(m_lock.m_lostTime, kLostAfter) &&
        OlderThan(m_lock.m_lostSoundTime, kLostSoundInterval) &&
        OlderThan(m_lock.m_instrumentStateTime, kStateSettle)) {
      sounds += lostSound() ? 1 : 0;
      ++pauses;
    }
    if (m_lock.m_phase == kNoPhase) {
      // Nothing was locked, so nothing was lost.
    } else {
      // Warns only in a phase already lost, with the loss after the last locked sound. With that
      // sound at 0 s and the instrument at rest, a loss at 10 s warns just after 12 s; one at 3 s
      // waits until just after 8 s, as the locked sound also restarted the repeat interval.
      if (m_lock.m_phase == kLostPhase && !IsLongCommandActive() && m_lock.m_lostTime != 0 &&
          OlderThan(m_lock.m_lostTime, kLostAfter) && m_lock.m_lostTime > m_lock.m_lockedSoundTime &&
          OlderThan(m_lock.m_lostSoundTime, kLostSoundRepeat) && m_lock.m_lostSoundTime > m_lock.m_lockedSoundTime &&
          OlderThan(m_lock.m_instrumentStateTime, kStateSettle) &&
          m_lock.m_instrumentStateTime > m_lock.m_lockedSoundTime) {
        const bool play = !(measurementMode == kSingleMeasurementMode && m_lock.m_lostSoundGiven);
        m_lock.m_lostSoundTime = Now();
        m_lock.m_lostSoundGiven = true;
        sounds += play ? 1 : 0;
        ++pauses;
      }
      m_lock.m_previousPhase = m_lock.m_phase;
      m_lock.m_phase = kLostPhase;
    }
  }
  for (int i = 0; i < pauses; ++i) {
    if (i < sounds) PlayFeedbackSound(FeedbackSound::Warning);
    // The pause is kept even for a warning that is not played. The mutex is no longer held here.
    Clock::Sleep(kLostSoundPause);
  }
}

void CMorwickQx::PromptRelock() {
  {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    // One notice for each loss of the lock, and none while the last one is held: a prism that is locked on and lost
    // again is searched for again, as it was the first time.
    if (Now() < m_lock.m_noticeTime || m_lock.m_acquiredTime != 0 || m_lock.m_lostTime == 0 ||
        m_lock.m_noticeGivenFor == m_lock.m_lostTime || !OlderThan(m_lock.m_lostTime, kRelockAfter - 1ms) ||
        !OlderThan(m_lock.m_lastShotTime, kRelockAfter - 1ms)) {
      return;
    }
    // The time of the loss serves as its identity: the same time brings no second notice, and a
    // new loss has a new time.
    m_lock.m_noticeGivenFor = m_lock.m_lostTime;
    m_lock.m_noteLockOnSearch = false;
    m_lock.m_noticeTime = Now() + kRelockNoticeHold.count();
  }
  // Played and posted after the mutex is released; the caller is then held for another 1.5 s.
  PlayFeedbackSound(FeedbackSound::Warning);
  PostInstrumentMessage(InstrumentEvent::TargetLost, Param(0));
  Clock::Sleep(kRelockPause);
}

bool CMorwickQx::IsLockLost() const {
  const std::scoped_lock lock(m_lockBookkeepingMutex);
  return m_lock.m_lostTime != 0;
}

void CMorwickQx::ForgetLockLoss() {
  const std::scoped_lock lock(m_lockBookkeepingMutex);
  // If the target is still not locked, the next data record sets a new time, which PromptRelock
  // takes as a new loss.
  m_lock.m_lostTime = 0;
}

void CMorwickQx::NoteShotStarted() {
  const std::scoped_lock lock(m_lockBookkeepingMutex);
  // A shot holds PromptRelock back for 3 s, even if the lock was lost long before.
  m_lock.m_lastShotTime = Now();
}

RoboticDataRecord CMorwickQx::GetLatestDataRecord() const {
  const std::scoped_lock lock(m_dataLock);
  return m_currentRecord;
}

RoboticDataRecord CMorwickQx::GetLastMeasurementRecord() const {
  const std::scoped_lock lock(m_dataLock);
  // The record of the last completed measurement, which may be older than the one from
  // GetLatestDataRecord.
  return m_measurementRecord;
}

std::optional<RoboticDataRecord> CMorwickQx::WaitForNewData(std::optional<std::chrono::milliseconds> timeout) {
  // Without a timeout the limit is -1 ms, which stands for waiting without end.
  const std::chrono::milliseconds limit =
      timeout ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(*timeout))
              : std::chrono::milliseconds(-1);
  // Every wait that is under way when a record comes wakes with it, however late its thread runs: the new-data event
  // is set only for a moment, and a busy machine may let that moment pass before the waiter looks.
  // A cancelled wait ends without a record even when one came with the cancel.
  const bool woken = WaitForAnnouncement(m_recordsHandled, m_cancelEvent, limit);
  if (!woken || m_cancelEvent.isSet()) return {};
  // This is the latest record at the time of reading, which may be newer than the one that ended
  // the wait.
  return GetLatestDataRecord();
}

int CMorwickQx::WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool cancellable) {
  // Cleared before the command counts as active, so that a record with its result that comes at once is not lost.
  m_longCommandResult.reset();
  m_longCommandActive.set();
  const std::chrono::milliseconds limit =
      timeout ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(*timeout))
              : std::chrono::milliseconds(-1);
  // An event that is not set takes the cancel event's place when the wait cannot be cancelled, so
  // that the positions 0, 1 and 2 tested below keep their meaning.
  const ManualEvent never;
  // A lost connection brings no result: the wait ends with it, as a search waits without a limit of its own.
  const auto first =
      WaitForFirstEvent({&m_longCommandResult, cancellable ? &m_cancelEvent : &never, &m_connectionLostEvent}, limit);
  const RoboticDataRecord record = GetLatestDataRecord();
  int result = TS_TIMEOUT;
  if (first == 0u) result = record.m_requestStatus;
  // Cancelling and a lost connection both return TS_FAIL; only the log tells them apart. If none
  // of the events came, the result stays TS_TIMEOUT.
  if (first == 1u || first == 2u) result = TS_FAIL;
  // From here on ProcessDataRecord no longer signals results, and over-tilt messages and repeated
  // lost sounds are possible again.
  m_longCommandActive.reset();
  if (first == 2u) {
    WriteTrafficLog("The connection was lost before the long operation's result.");
  } else if (first == 1u) {
    WriteTrafficLog("Cancelled a long operation before receiving the result!");
  } else if (result != TS_OK) {
    WriteTrafficLog("Long command failed. Status = %s", StatusName(FIDriver::QSeries, result));
  }
  return result;
}

int CMorwickQx::GetRecordRequestStatus() const {
  // The status belongs to whichever record came last, so it changes with each new one.
  return GetLatestDataRecord().m_requestStatus;
}

}  // namespace instruments
