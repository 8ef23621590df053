/*
 * Sends requests to the instrument one at a time and handles what comes back. A request is parked
 * in m_pendingRequest while its sender waits on events; OnFIResponse copies the reply into that
 * same message and wakes the sender. Unasked events go through OnFIEvent, which turns them into
 * log lines, key messages, error notices or collimation values. A command whose result comes later
 * is followed up with WaitForLongCommandResult, which waits for that result, a cancel, a
 * disconnect or a time limit. State shared with the senders is guarded by m_pendingLock, and data
 * is stored before the event that announces it is set.
 */
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kRequestTimeout = 3000ms;
constexpr auto kSlowLinkRequestTimeout = 11'000ms;
// Added to the request's own timeout, so a silent radio link is given up after 11000 + 3000 ms,
// before Clock::RealTime is applied.
constexpr auto kDisconnectAfterTimeout = 3000ms;
constexpr auto kKeyRepeatGuard = 3000ms;

constexpr std::uint8_t kRequestPriority = 3;
/// A status that some firmware sends in place of TS_OK.
constexpr std::uint8_t kAlsoOk = 210;

/// The event of an instrument that has a fault of its own.
constexpr std::uint16_t kInstrumentErrorEvent = 202;

constexpr TextId kInstrumentError{1549};
constexpr TextId kServiceDue{1698};
constexpr TextId kCompensatorOutOfRange{1672};
constexpr TextId kCompensatorFailed{1673};

/// The long error event carries a text when its flags word has one of these bits.
constexpr std::uint16_t kLongErrorHasText = 0x8000 | 0x1000 | 0x0800 | 0x0400;

/// The key bits of a button event, tested in this order, and the keys that they stand for.
struct KeyBit {
  // A mask within the event word, not a bit number; the same word also carries the action bits.
  std::uint16_t m_bit;
  int m_key;
};
// Tested ahead of the table, because the key it stands for depends on the model.
constexpr std::uint16_t kFirstKeyBit = 0x1;
constexpr std::array kKeyBits{KeyBit{0x2, 1}, KeyBit{0x4, 2}, KeyBit{0x10, 3}, KeyBit{0x8, 4}};
constexpr std::uint16_t kPressAction = 0x1000;
constexpr std::uint16_t kHoldAction = 0x4000;
constexpr std::uint16_t kReleaseAction = 0x2000;

/// The centesimal seconds of the collimation values.
constexpr double kRadiansPerCc = 1.5707963267948967e-6;

/// Across the library, the time of the last key message, so that a key is not taken twice.
std::atomic<Clock::rep> g_lastKeyTick = 0;

QString Name(std::uint16_t function) {
  return FunctionName(FIDriver::Marlin, kInstrumentFI, function);
}

/// How a button event's action bits read: 0 pressed, 1 held, 2 released, 3 held and released.
std::optional<int> ButtonAction(std::uint16_t word) {
  // A press outranks the other bits, so 0x3000 reads as 0. Without it, 0x6000 has both hold and
  // release and reads as 3. A word with none of the three bits gives no action.
  if (word & kPressAction) return 0;
  const bool held = (word & kHoldAction) != 0;
  const bool released = (word & kReleaseAction) != 0;
  if (held && released) return 3;
  if (held) return 1;
  if (released) return 2;
  return {};
}

// Keys act when they are let go, not when pressed. Key 2 and key 3 also act after a hold, key 4
// only after a plain release. For example, the word 0x2004 gives key 2 with action 2 and so
// MeasureKey, while 0x1004 is a press and gives nothing.
std::optional<InstrumentEvent> KeyMessage(int key, int action) {
  const bool released = action == 2 || action == 3;
  if ((key == 2 && released) || (key == 4 && action == 2)) return InstrumentEvent::MeasureKey;
  if (key == 3 && released) return InstrumentEvent::ChangeFaceKey;
  return {};
}

bool IsBusyState(int state) {
  return state == IMSTATE_SEARCHING || state == IMSTATE_POSITION || state == IMSTATE_BALANCING ||
         state == IMSTATE_JOYSTICK;
}

// The value travels as an unsigned word but is signed: 0xFFFFFFFF must become -1, not 4294967295,
// so the cast comes before the widening to double.
double ReadCc(FIMessage& event) {
  return static_cast<std::int32_t>(event.ReadU32());
}

}  // namespace

std::chrono::milliseconds CCvMarlin::RequestTimeout() const {
  using enum MarlinConnectionState;
  // Read once, so that both comparisons see the same state even if the connection changes
  // meanwhile. A radio or Bluetooth link that is still connecting gets the short timeout.
  const MarlinConnectionState state = m_ConnectionState;
  return state == CVM_CON_RADIO_CONNECTED || state == CVM_CON_BLUETOOTH_CONNECTED ? kSlowLinkRequestTimeout
                                                                                  : kRequestTimeout;
}

// The message is both input and output: after a reply it holds the reply's bytes, from which the
// caller can read on. True means that the status was TS_OK, its equivalent 210, or TS_IN_PROGRESS;
// a failed send, a disconnect, a timeout and any other status give false.
bool CCvMarlin::SendFIRequest(FIMessage& message) {
  // Requests are let through while connecting too, as the link does not count as connected yet at
  // that stage.
  if (!IsConnected() && !IsConnecting()) return false;

  // There is one pending slot and one response event, so the lock is held for the whole exchange,
  // including the wait and the timeout handling. Other senders queue here for that long.
  const std::scoped_lock request(m_requestLock);
  message.SetKind(FIKind::Request);
  message.SetSubField(0);
  {
    // The request is registered and the event cleared before anything is sent; otherwise a quick
    // reply would find no pending request and be dropped, or its signal would be wiped out. The
    // reset also keeps a signal from an earlier exchange from ending this wait.
    const std::scoped_lock pending(m_pendingLock);
    m_pendingRequest = &message;
    m_responseEvent.reset();
  }
  const std::uint16_t function = message.GetIdentifier();
  if (!IsDisplayFunction(kInstrumentFI, function)) {
    WriteTrafficLog("Tx %s", Name(function));
    WriteTrafficLog(TrafficDump(FIDirection::Sent, kNodeAddress, kDriverAddress, message));
  }

  bool accepted = false;
  if (!SendDataEx(kNodeAddress, kDriverAddress, message, true, kRequestPriority)) {
    WriteTrafficLog("COM Error sending msg: %d", -1);
  } else {
    const std::chrono::milliseconds timeout = RequestTimeout();
    // The result is the index in the list: 0 for the disconnect, 1 for the response, and empty
    // when the time ran out.
    const auto first =
        WaitForFirstEvent({&m_disconnectedEvent, &m_responseEvent},
                          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(timeout)));
    if (first == 0u) {
      WriteTrafficLog("We're disconnected...");
    } else if (first == 1u) {
      std::uint8_t status = message.ReadStatus(FIDriver::Marlin);
      if (status == kAlsoOk) status = TS_OK;
      // TS_IN_PROGRESS means that the command was taken, not that it is finished.
      accepted = status == TS_OK || status == TS_IN_PROGRESS;
      if (!accepted) {
        WriteTrafficLog("qx result (not TS_OK or TS_IN_PROGRESS): %i \n", static_cast<int>(status));
        if (status == TS_ACCESS_DENIED) {
          WriteTrafficLog("Got a serious error, so we're going to start over...");
          ResetConnection(MarlinConnectionState::CVM_CON_UNKNOWN);
        } else if (status == TS_UNEXPECTED_REQUEST) {
          WriteTrafficLog("Unexpected request, something must be out of sync.");
        }
      }
    } else {
      if (m_ConnectionState == MarlinConnectionState::CVM_CON_BLUETOOTH_CONNECTED) {
        WriteTrafficLog("!!!!!!!!! BT problem  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! timeout = %ld       command=%s",
                        static_cast<long>(timeout.count()), Name(function));
      } else {
        WriteTrafficLog("!!!!!!!!! handle the timeout!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!  %ld  command=%s",
                        static_cast<long>(timeout.count()), Name(function));
      }
      // Called while m_pendingRequest is still set, so that the timed-out command can be named in
      // the log.
      OnFIRequestTimeout(message);
    }
  }

  // The message belongs to the caller and is often a local of one of the SendFICommand functions.
  // The pointer must be cleared under the lock before returning, or a late reply would be copied
  // into an object that no longer exists.
  const std::scoped_lock pending(m_pendingLock);
  m_pendingRequest = nullptr;
  return accepted;
}

// The reply lives in the local message and goes away with it, so this form and its siblings suit
// commands of which just the acceptance matters.
bool CCvMarlin::SendFICommand(std::uint16_t function) {
  FIMessage request(function);
  return SendFIRequest(request);
}

bool CCvMarlin::SendFICommand8(std::uint16_t function, std::uint8_t value) {
  FIMessage request(function);
  request.AppendU8(value);
  return SendFIRequest(request);
}

bool CCvMarlin::SendFICommand16(std::uint16_t function, std::uint16_t value) {
  FIMessage request(function);
  request.AppendU16(value);
  return SendFIRequest(request);
}

bool CCvMarlin::SendFICommand32(std::uint16_t function, std::uint32_t value) {
  FIMessage request(function);
  request.AppendU32(value);
  return SendFIRequest(request);
}

// Gives a lost link the chance to report itself before the connection is declared gone. Either way
// the request has failed; the outcome decides whether the connection is reset from here.
void CCvMarlin::OnFIRequestTimeout(const FIMessage& message) {
  WriteTrafficLog("Command request timed out, waiting for a disconnect message.");
  const auto disconnected = WaitForFirstEvent(
      {&m_disconnectedEvent},
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kDisconnectAfterTimeout)));
  // The disconnect has been signalled already, so no reset is added to it.
  if (disconnected) {
    WriteTrafficLog(IsTemporarilyDisconnected() ? "Temporarily disconnected." : "Disconnected!");
    return;
  }
  WriteTrafficLog("ERROR: SNP comms problem encountered, assuming connection has gone.");
  {
    // The lock covers just the logging and is released before ResetConnection, so that the reset
    // does not run with the pending slot locked.
    const std::scoped_lock pending(m_pendingLock);
    if (m_pendingRequest) {
      WriteTrafficLog("Command that timed out: %s", Name(m_pendingRequest->GetIdentifier()));
      WriteTrafficLog("Expected response:      %s", Name(message.GetIdentifier()));
    }
  }
  ResetConnection(MarlinConnectionState::CVM_CON_UNKNOWN);
}

// Pairs a reply with the waiting request by its identifier alone. A reply that comes when nothing
// is pending, such as after the sender gave up, is logged and dropped.
void CCvMarlin::OnFIResponse(const FIMessage& message) {
  const std::scoped_lock pending(m_pendingLock);
  if (!m_pendingRequest) {
    WriteTrafficLog("Received an unexpected response ( %s )!", Name(message.GetIdentifier()));
    return;
  }
  // The response event stays unset here, so the sender keeps waiting for its own reply within its
  // original timeout.
  if (m_pendingRequest->GetIdentifier() != message.GetIdentifier()) {
    WriteTrafficLog("Received a response ( %s ) that is not from the current request ( %s )!",
                    Name(message.GetIdentifier()), Name(m_pendingRequest->GetIdentifier()));
    return;
  }
  // Copy first, signal second: once the event is set, the sender reads the message without taking
  // the lock.
  m_pendingRequest->SetBytes(message);
  m_responseEvent.set();
}

// Reading advances a position inside the message, so the handlers work on a rewound copy and the
// caller's message stays untouched.
void CCvMarlin::OnFIEvent(const FIMessage& message) {
  FIMessage event;
  event.SetBytes(message);
  event.Rewind();
  switch (event.GetIdentifier()) {
    case EV_LONG_ERROR:
      OnLongErrorEvent(event);
      break;
    case EV_ERROR:
      OnErrorEvent(event);
      break;
    case EV_DATA:
      OnDataEvent(event);
      break;
    case EV_SECOND_DATA:
      OnCompactDataEvent(event);
      break;
    case EV_INSTRUMENT_READY:
      // It asks for the connect step, which the packet link's message handler takes.
      break;
    case EV_START_CORRECTION:
    case EV_MEASURE_CORRECTION:
    case EV_CORRECTION:
      OnFIOpticalCollimationEvent(event);
      break;
    case EV_BUTTON:
      OnButtonEvent(event);
      break;
    case EV_SERVICE_WARNING:
      // The text is kept in m_serviceText; no message box is raised from here.
      m_serviceText.Set(LoadResourceString(kServiceDue));
      break;
    case kInstrumentErrorEvent:
      OnInstrumentErrorEvent();
      break;
    default:
      WriteTrafficLog("Unknown Event Type: %d", static_cast<int>(event.GetIdentifier()));
      break;
  }
}

void CCvMarlin::OnErrorEvent(FIMessage& event) {
  (void)event.ReadU16();
}

// The layout is a 16-bit word that is skipped, the flags word, a length byte and then that many
// Latin-1 characters. Nothing after the flags is read unless one of the text bits is set: 0x0400
// leads to a text, 0x0200 does not.
void CCvMarlin::OnLongErrorEvent(FIMessage& event) {
  (void)event.ReadU16();
  const std::uint16_t flags = event.ReadU16();
  if ((flags & kLongErrorHasText) == 0) return;
  const int length = event.ReadU8();
  QByteArray text;
  // A length byte larger than what the event holds ends the loop at the overrun instead of running
  // on for up to 255 characters.
  for (int i = 0; i < length && !event.IsOverrun(); ++i) text.append(static_cast<char>(event.ReadU8()));
  WriteTrafficLog("FI Long Error: %s", QString::fromLatin1(text));
}

void CCvMarlin::OnInstrumentErrorEvent() {
  // During connecting the event is ignored altogether: no signal, no sound, no message.
  if (IsConnecting()) return;
  // ChangeInstrumentRadio waits for this signal to learn that the new radio values were refused,
  // and then puts the old ones back.
  m_instrumentErrorEvent.set();
  PlayFeedbackSound(FeedbackSound::Error);
  ShowMessageLater(kInstrumentError, MessageStyle::Error);
}

// Decodes the word into a key and an action, then into a message. Unknown keys and actions are
// logged, known pairs without a meaning end silently, and a key that comes at a bad moment is
// answered with the error sound.
void CCvMarlin::OnButtonEvent(FIMessage& event) {
  const std::uint16_t word = event.ReadU16();
  std::optional<int> key;
  if (word & kFirstKeyBit) {
    // Key 0 has no message in KeyMessage, so on other models this bit leads to nothing; as key 3
    // it changes the face on release.
    key = m_commands.IsMorwickModel() ? 3 : 0;
  } else {
    for (const KeyBit& bit : kKeyBits) {
      // The first match wins: a word with both 0x10 and 0x8 is key 3, since 0x10 stands earlier in
      // the table.
      if (word & bit.m_bit) {
        key = bit.m_key;
        break;
      }
    }
  }
  if (!key) {
    WriteTrafficLog("Unknown button received in button event: %d", static_cast<int>(word));
    return;
  }
  const std::optional<int> action = ButtonAction(word);
  if (!action) {
    WriteTrafficLog("Unknown event received in button event: %d", static_cast<int>(word));
    return;
  }
  const std::optional<InstrumentEvent> message = KeyMessage(*key, *action);
  if (!message) return;

  // The current record as it stands: this runs on the reader thread, which alone could bring a first one.
  const RoboticDataRecord record = CurrentRecord();
  const Clock::rep now = Clock::now().time_since_epoch().count();
  // The guard compares bare tick counts. After a message at tick 10000, a key at 13000 is still
  // refused and one at 13001 passes this test.
  if (now - g_lastKeyTick <= kKeyRepeatGuard.count() || IsBusyState(record.m_instrumentState) ||
      IsLongCommandActive()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  PostInstrumentMessage(*message, Param(0));
  // Stored only for a key that was posted, so refused keys do not prolong the guard.
  g_lastKeyTick = now;
}

void CCvMarlin::OnFIOpticalCollimationEvent(FIMessage& event) {
  std::uint8_t status = event.ReadStatus(FIDriver::Marlin);
  if (status == kAlsoOk) status = TS_OK;
  // A bad status is logged but does not stop the handling: the values are still read and the
  // waiting side is still woken, so it does not hang on a failed measurement.
  if (status != TS_OK) {
    WriteTrafficLog(
        "*********************************CCvMarlin::OnFIOpticalCollimationEvent status is not TS_OK but %d "
        "*******************************\n",
        static_cast<int>(status));
  }
  switch (event.GetIdentifier()) {
    case EV_START_CORRECTION:
      WriteTrafficLog("EV_START_CORRECTION event arrived...");
      ReadCollimationStart(event);
      WriteTrafficLog("m_CollimationEvent start event set.");
      // Set after the values are stored, so that whoever wakes finds them in m_collimation. It is
      // set for a short event too, in which case the earlier values stand.
      m_CollimationEvent.set();
      break;
    case EV_MEASURE_CORRECTION: {
      WriteTrafficLog("EV_MEASURE_CORRECTION event arrived...");
      const double distance = ReadPointingDistance(event);
      m_collimation.Update([distance](CollimationValues& values) { values.m_measureCorrectionDistance = distance; });
      WriteTrafficLog("m_CollimationEvent measure event set.");
      m_CollimationEvent.set();
      break;
    }
    case EV_CORRECTION: {
      WriteTrafficLog("EV_CORRECTION event arrived...");
      // The reason byte precedes the values, so it must be taken before ReadCollimationEnd reads
      // on.
      const int reason = event.ReadU8();
      // Must run before the status is judged. The errors it sets for reasons 1 and 2 survive a
      // TS_FAIL, because the table below starts at 3, while a TS_OK replaces them with None.
      ReadCollimationEnd(event, reason);
      if (status == TS_FAIL) {
        // Pairs of reason and error number: reason 6 gives error 37. A reason that is not listed
        // leaves the last error as it is.
        static constexpr std::array<std::pair<int, int>, 10> kErrorOfReason{
            {{3, 20}, {4, 14}, {5, 18}, {6, 37}, {7, 38}, {8, 39}, {9, 40}, {10, 41}, {11, 42}, {12, 43}}};
        for (const auto& [listed, error] : kErrorOfReason) {
          if (listed == reason) SetLastError(static_cast<InstError>(error));
        }
      } else if (status == TS_OK) {
        SetLastError(InstError::None);
      } else {
        WriteTrafficLog(
            "***CCvMarlin::OnFIOpticalCollimationEvent ***************   status=%d, reason=%d "
            "***********************************************",
            static_cast<int>(status), reason);
      }
      WriteTrafficLog("m_FinishCollimationEvent event set.");
      // Set whatever the status was; the outcome is told by the last error, not by this signal.
      m_FinishCollimationEvent.set();
      break;
    }
    default:
      break;
  }
}

// The event does not say what it measures, so m_collimationKind decides how many values are read
// and where they go; it has to be set before the event arrives. The work is done on a copy that is
// stored at the end, so a short event changes nothing.
void CCvMarlin::ReadCollimationStart(FIMessage& event) {
  CollimationValues values = m_collimation.Get();
  switch (m_collimationKind.load()) {
    case CollimationKind::Optical: {
      // Declarators are evaluated from left to right, which keeps the reads in the order of the
      // event's fields.
      const double h = ReadCc(event), v = ReadCc(event), trunnion = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog("m_BeginCollErrorH=%.3f cc, m_BeginCollErrorV=%.3f cc, m_BeginTrunnionErr=%.3f cc", h, v,
                      trunnion);
      // Logged in cc but stored in radians: 100 cc become about 0.000157.
      values.m_BeginCollErrorH = h * kRadiansPerCc;
      values.m_BeginCollErrorV = v * kRadiansPerCc;
      values.m_BeginTrunnionErr = trunnion * kRadiansPerCc;
      break;
    }
    case CollimationKind::Tracker: {
      const double x = ReadCc(event), y = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog("m_BeginTrackerMPixelX=%.3f cc, m_BeginTrackerMPixelY=%.3f cc", x, y);
      values.m_BeginTrackerMPixelX = x * kRadiansPerCc;
      values.m_BeginTrackerMPixelY = y * kRadiansPerCc;
      break;
    }
    case CollimationKind::Compensator:
      for (double& value : values.m_beginCompensator) value = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog(
          "m_BeginCompensatorTiltX0=%.6f cc, m_BeginCompensatorTiltY0=%.6f cc, m_BeginCompensatorCoarseTiltX0=%.6f "
          "cc, m_BeginCompensatorCoarseTiltY0=%.6f cc",
          values.m_beginCompensator[0], values.m_beginCompensator[1], values.m_beginCompensator[2],
          values.m_beginCompensator[3]);
      // The array is scaled in place, so this comes after the log line, which prints cc.
      for (double& value : values.m_beginCompensator) value *= kRadiansPerCc;
      break;
    case CollimationKind::None:
      break;
  }
  m_collimation.Set(values);
}

// The counterpart of ReadCollimationStart for the final values, with the same all-or-nothing
// storing. The errors for reasons 1 and 2 depend on the kind and are set before the length check,
// so they stand even if the values are cut short.
void CCvMarlin::ReadCollimationEnd(FIMessage& event, int reason) {
  CollimationValues values = m_collimation.Get();
  switch (m_collimationKind.load()) {
    case CollimationKind::Optical: {
      if (reason == 1) SetLastError(InstError{36});
      if (reason == 2) SetLastError(InstError{19});
      const double h = ReadCc(event), v = ReadCc(event), trunnion = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog("m_FinalCollErrorH=%.3f cc, m_FinalCollErrorV=%.3f cc, m_FinalTrunnionErr=%.3f cc", h, v,
                      trunnion);
      values.m_FinalCollErrorH = h * kRadiansPerCc;
      values.m_FinalCollErrorV = v * kRadiansPerCc;
      values.m_FinalTrunnionErr = trunnion * kRadiansPerCc;
      break;
    }
    case CollimationKind::Tracker: {
      const double x = ReadCc(event), y = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog("m_EndTrackerMPixelX=%.8f cc, m_EndTrackerMPixelY=%.8f cc", x, y);
      values.m_EndTrackerMPixelX = x * kRadiansPerCc;
      values.m_EndTrackerMPixelY = y * kRadiansPerCc;
      break;
    }
    case CollimationKind::Compensator:
      if (reason == 1) {
        SetLastError(InstError{44});
        ShowMessageLater(kCompensatorOutOfRange, MessageStyle::Ok);
      } else if (reason == 2) {
        SetLastError(InstError{45});
        ShowMessageLater(kCompensatorFailed, MessageStyle::Ok);
      }
      for (double& value : values.m_endCompensator) value = ReadCc(event);
      if (IsShortEvent(event, kShortCollimationEvent)) return;
      WriteTrafficLog(
          "m_EndCompensatorTiltX0=%.6f cc, m_EndCompensatorTiltY0=%.6f cc, m_EndCompensatorCoarseTiltX0=%.6f cc, "
          "m_EndCompensatorCoarseTiltY0=%.6f cc",
          values.m_endCompensator[0], values.m_endCompensator[1], values.m_endCompensator[2],
          values.m_endCompensator[3]);
      for (double& value : values.m_endCompensator) value *= kRadiansPerCc;
      break;
    case CollimationKind::None:
      break;
  }
  m_collimation.Set(values);
}

// Returns the request status of the latest record when a result came, TS_FAIL after a cancel or a
// disconnect, and TS_TIMEOUT when the limit passed. Without a timeout the limit is -1, which
// stands for no limit.
int CCvMarlin::WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool cancellable) {
  // Cleared before the command counts as active, so that a record with its result that comes at once is not lost.
  m_longCommandResult.reset();
  m_longCommandActive.set();
  const std::chrono::milliseconds limit =
      timeout ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(*timeout))
              : std::chrono::milliseconds(-1);
  WriteTrafficLog("CCvMarlin::WaitForLongCommandResult    WaitForMultipleObjects   %lx",
                  static_cast<long>(timeout ? timeout->count() : -1));
  // An event that nobody sets takes the place of the cancel event when cancelling is not allowed,
  // so the indices 0, 1 and 2 keep their meaning.
  const ManualEvent never;
  // A link that is gone brings no result: the wait ends with it, as a search waits without a limit of its own.
  const auto first =
      WaitForFirstEvent({&m_longCommandResult, cancellable ? &m_cancelEvent : &never, &m_disconnectedEvent}, limit);
  WriteTrafficLog("CCvMarlin::WaitForLongCommandResult    WaitForMultipleObjects      %lx done.",
                  static_cast<long>(timeout ? timeout->count() : -1));

  const RoboticDataRecord record = GetLatestDataRecord();
  int result = TS_TIMEOUT;
  // The signal itself carries no status, so it is taken from the record fetched after the wait.
  if (first == 0u) result = record.m_requestStatus;
  if (first == 1u || first == 2u) result = TS_FAIL;
  if (first == 2u) WriteTrafficLog("We're disconnected...");
  m_longCommandActive.reset();
  // This chooses the log line and leaves the returned result alone.
  if (IsWaitCancelled()) {
    WriteTrafficLog("Cancelled a long operation before receiving the result!");
  } else if (result != TS_OK) {
    WriteTrafficLog("Long command failed. Status = %s", StatusName(FIDriver::Marlin, record.m_requestStatus));
  }
  return result;
}

// Reads the record already at hand under the data lock, without asking the instrument.
int CCvMarlin::GetRecordRequestStatus() const {
  const std::scoped_lock lock(m_dataLock);
  return m_currentRecord.m_requestStatus;
}

}  // namespace instruments
