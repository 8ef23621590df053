#include <algorithm>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"
#include "instruments/logs.h"
#include "instruments/message_later.h"
#include "instruments/messages.h"
#include "instruments/port_io.h"
#include "platform/text/format.h"

// The line protocol of Sokkia robotic instruments, and the reader that takes every line off the port.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr auto kPoll = 1ms;
constexpr auto kReadTimeout = 50ms;
constexpr auto kNakWindow = 250ms;
/// How often a wait for an acknowledgement looks whether the port is still open.
constexpr auto kAckCheck = 10ms;
constexpr auto kTrackingFreshness = 15'000ms;
constexpr auto kFreshness = 5000ms;
constexpr auto kChecksumWarningInterval = 5000ms;
constexpr int kChecksumErrorsToWarn = 5;
constexpr int kMostPartialReads = 10;
constexpr qsizetype kLongestQueuedLine = 511;
constexpr int kLockedState = 5;
constexpr int kLostState = 4;

constexpr TextId kBattery{1179};
constexpr TextId kDamagedReplies{1356};
constexpr auto kLockedText = "Locked...";
constexpr auto kLostText = "Lost Target...";
constexpr auto kIdleText = "Idle...";

/// Partial reads in a row, counted for all instruments of this kind.
std::atomic<int> g_partialReads = 0;

bool IsAcknowledgement(QChar character) {
  return character == QChar::fromLatin1(kAck) || character == QChar::fromLatin1(kNak);
}

/// The length of the first line in `text`: up to its line feed, or up to an acknowledgement byte, which ends the line
/// before it; 0 while none has ended.
qsizetype LineEnd(const QString& text) {
  const auto end =
      std::ranges::find_if(text, [](QChar character) { return character == '\n' || IsAcknowledgement(character); });
  return end == text.end() ? 0 : end - text.begin() + 1;
}

bool HoldsLineEnd(const QString& text) {
  return LineEnd(text) > 0;
}

}  // namespace

bool CSokkiaRobotic::WriteCommandLine(const QString& text, bool checksum, bool commas) {
  const std::scoped_lock lock(m_portLock);
  return WriteToPort(*this, FrameRoboticCommand(text, checksum, commas));
}

std::optional<bool> CSokkiaRobotic::WaitAck(Milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + Clock::RealTime(timeout);
  std::unique_lock lock(m_ackLock);
  while (!m_ack) {
    // A port that has closed, its cable pulled, brings no acknowledgement: the wait ends as one unanswered.
    if (!IsPortOpen()) return {};
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return {};
    m_ackArrived.wait_until(lock, std::min(end, now + Clock::RealTime(kAckCheck)));
  }
  return std::exchange(m_ack, std::nullopt);
}

bool CSokkiaRobotic::SendCommand(const QString& text, bool checksum, bool commas, bool waitForAck,
                                 Milliseconds ackTimeout, int retries) {
  for (int attempt = 0; attempt <= retries; ++attempt) {
    {
      const std::scoped_lock lock(m_ackLock);
      m_ack.reset();
    }
    if (!WriteCommandLine(text, checksum, commas)) continue;
    if (!waitForAck) return WaitAck(kNakWindow).value_or(true);
    const std::optional<bool> ack = WaitAck(ackTimeout);
    RecordLinkResult(ack.has_value());
    if (ack == true) return true;
  }
  return false;
}

bool CSokkiaRobotic::SendCommandWaitReply(const QString& text, bool checksum, bool commas, Milliseconds ackTimeout,
                                          Milliseconds replyTimeout, int retries) {
  m_replies.Reset();
  for (int attempt = 0; attempt <= retries; ++attempt) {
    {
      const std::scoped_lock lock(m_ackLock);
      m_ack.reset();
    }
    if (!WriteCommandLine(text, checksum, commas)) continue;
    if (WaitAck(ackTimeout) != true) continue;
    // The instrument answers a motion once it has acknowledged it: what came before the acknowledgement, as an
    // earlier turn's "OK" that came late, is no answer of this one.
    qsizetype before = 0;
    {
      const std::scoped_lock lock(m_ackLock);
      before = m_repliesBeforeAck;
    }
    m_replies.Skip(before);
    if (const std::optional<bool> ok = WaitReply(replyTimeout)) return *ok;
  }
  return false;
}

std::optional<bool> CSokkiaRobotic::WaitReply(Milliseconds timeout) {
  const Deadline deadline(timeout);
  std::optional<bool> ok;
  while (!ok && !deadline.HasPassed()) {
    if (IsWaitCancelled()) return {};
    Clock::Sleep(kPoll);
    if (m_replies.GetCount() == 0) {
      // A port that has closed, its cable pulled, brings no reply: the wait fails as one unanswered.
      if (!IsPortOpen()) break;
      continue;
    }
    const std::optional<QString> line = PopQueuedLine();
    if (!line) continue;
    const RoboticLine kind = ClassifyRoboticLine(*line);
    if (kind == RoboticLine::Ok) ok = true;
    if (kind == RoboticLine::Error) ok = false;
  }
  RecordLinkResult(ok.has_value());
  return ok;
}

std::optional<QString> CSokkiaRobotic::PopQueuedLine() {
  QByteArray line;
  while (line.size() < kLongestQueuedLine) {
    char byte = 0;
    if (m_replies.Read(std::span(&byte, 1)).value_or(0) == 0) return {};
    line += byte;
    if (line.endsWith("\r\n")) return QString::fromLatin1(line);
  }
  return {};
}

std::optional<QString> CSokkiaRobotic::WaitQueuedLine(Milliseconds timeout) {
  const Deadline deadline(timeout);
  while (m_replies.GetCount() == 0) {
    if (deadline.HasPassed() || IsWaitCancelled()) return {};
    Clock::Sleep(kPoll);
  }
  // A line is queued whole, so once its first bytes are there the rest is too.
  return PopQueuedLine();
}

std::optional<QString> CSokkiaRobotic::AskForLine(const QString& request, Milliseconds timeout) {
  // A line left over, as an answer that came after its wait had ended, answers an earlier request, not this one.
  m_replies.Reset();
  if (!SendCommand(request, false, false, false, 0ms, 0)) return {};
  return WaitQueuedLine(timeout);
}

bool CSokkiaRobotic::StopStatusStream(Milliseconds ackTimeout) {
  if (!m_streamRunning && !IsStatusFresh()) return true;
  if (m_joystickTurning || !IsLinkAvailable()) return false;
  const bool stopped = SendCommand("*ST0", false, false, true, ackTimeout, 0);
  m_streamRunning = !stopped;
  if (stopped) m_streamAsked = Clock::time_point{};
  return stopped;
}

bool CSokkiaRobotic::StartStatusStream(bool anglesOnly) {
  // Until the instrument is connected only the connecting talks to it. A stream asked for from another thread, as by a
  // mode chosen meanwhile, would run through the connecting's exchanges, and each would take the other's
  // acknowledgements.
  if (m_joystickTurning || !IsLinkAvailable()) return false;
  const bool withDistance = IsTrackingEdmMode() && !anglesOnly;
  const Clock::time_point asked = Clock::now();
  if (!SendCommand(withDistance ? "*ST3" : "*ST1", false, false, false, 0ms, 0)) return false;
  // Asked for, the stream is due whether or not its first line comes: one that never does, as when the radio dropped
  // while the stream was stopped for a command, tells a lost link as a stream that stops coming does.
  m_streamAsked = asked;

  const Deadline deadline(StatusWindow());
  while (m_stream.Get().m_stamp < asked) {
    // A port that has closed, as when the cable comes out, streams no line however long it is waited for.
    if (IsWaitCancelled() || deadline.HasPassed() || !IsPortOpen()) return false;
    WarnChecksumErrors();
    Clock::Sleep(kPoll);
  }
  m_streamRunning = true;
  return true;
}

bool CSokkiaRobotic::IsStatusFresh() const {
  return Clock::now() - m_lastValidStatus.load() < StatusWindow();
}

std::chrono::milliseconds CSokkiaRobotic::StatusWindow() const {
  return IsTrackingEdmMode() ? kTrackingFreshness : kFreshness;
}

bool CSokkiaRobotic::HasStreamStopped() const {
  if (IsStatusFresh()) return false;
  if (m_streamRunning) return true;
  const Clock::time_point asked = m_streamAsked;
  return asked != Clock::time_point{} && Clock::now() - asked >= StatusWindow();
}

bool CSokkiaRobotic::HasFreshDistance() const {
  // A stream that has stopped, as when starting it again failed, brings no line: the distance of its last one is
  // no longer fresh, and a shot that took it so would wait for a line that never comes.
  if (!m_streamRunning) return false;
  return (IsStatusFresh() && IsTrackingEdmMode()) || IsSet(m_stream.Get().m_values.m_slopeDistance);
}

bool CSokkiaRobotic::IsLocked() const {
  return m_stream.Get().m_values.m_tracking == kLockedState;
}

bool CSokkiaRobotic::StartReader() {
  if (m_readerRunning) return true;
  SetPortTimeout(*this, 100ms);
  m_readerRunning = true;
  m_reader = std::jthread([this](const std::stop_token& stop) {
    // Status lines and single acknowledgement bytes must come off the port as they arrive, so the loop hardly rests.
    while (!stop.stop_requested()) {
      Clock::Sleep(kPoll);
      if (!stop.stop_requested()) ReaderStep();
    }
    m_readerRunning = false;
  });
  return true;
}

void CSokkiaRobotic::StopReader() {
  if (!m_reader.joinable()) return;
  m_reader.request_stop();
  m_reader.join();
  m_reader = {};
  m_readerRunning = false;
  SetPortTimeout(*this, 1000ms);
}

void CSokkiaRobotic::ReaderStep() {
  const auto port = Port();
  if (!port || !port->IsPortOpen()) {
    RecordLinkResult(false);
    return;
  }
  const std::optional<QString> line = ReadLine(kReadTimeout);
  if (!line) return;
  const Clock::time_point now = Clock::now();
  m_lastLine = now;

  const auto acknowledge = [this](bool value) {
    {
      const std::scoped_lock lock(m_ackLock);
      m_ack = value;
      m_repliesBeforeAck = m_replies.GetCount();
    }
    m_ackArrived.notify_all();
  };
  switch (ClassifyRoboticLine(*line)) {
    case RoboticLine::Acknowledged:
      acknowledge(true);
      break;
    case RoboticLine::Refused:
      acknowledge(false);
      break;
    case RoboticLine::Notice:
      if (*line == "! BLOW\r\n") PostInstrumentMessage(InstrumentEvent::BatteryLow, 0);
      break;
    case RoboticLine::Status:
      if (line->contains("*ST1") || IsTrackingEdmMode()) m_lastValidStatus = now;
      TakeStatus(*line);
      break;
    default:
      // The ring overwrites its oldest bytes and the line is clipped to fit, so this cannot fail.
      std::ignore = m_replies.Write(line->left(kLongestQueuedLine).toLatin1());
      break;
  }
}

void CSokkiaRobotic::TakeStatus(const QString& line) {
  const std::optional<RoboticStatus> status = ParseRoboticStatus(line);
  if (!status) {
    // A shot waits for the next line that can be read; this one is named for whoever reads the log.
    LogCommTraffic(IsCommLogging(), Format("Status line refused, it holds no reading: %1\n", line.trimmed()),
                   LogKind::Note);
    return;
  }
  const char* text = status->m_tracking == kLockedState ? kLockedText
                     : status->m_tracking == kLostState ? kLostText
                                                        : kIdleText;
  const LockState lock = status->m_tracking == kLockedState ? LockState::Locked
                         : status->m_tracking == kLostState ? LockState::Predicting
                                                            : LockState::NotLocked;
  const QString battery = Format("%s%d%%", LoadResourceString(kBattery), status->m_battery);
  m_status.Update([&](CStatusData& data) {
    data.SetStatusData_Status(text);
    data.m_lockState = lock;
    data.m_batteryLevel = status->m_battery;
    data.SetStatusData_BatteryStatus(battery);
  });
  m_stream.Set({*status, m_lastLine.load()});
}

std::optional<QString> CSokkiaRobotic::ReadLine(Milliseconds timeout) {
  const std::scoped_lock lock(m_portLock);
  // What came behind an acknowledgement in the same read may be a whole line already, which no later byte completes.
  if (!HoldsLineEnd(m_partialLine)) {
    if (PortBytesAvailable(*this) == 0) return {};
    SetPortTimeout(*this, timeout);
    const std::optional<char> first = ReadPortByte(*this);
    if (!first) return {};
    m_partialLine += QChar::fromLatin1(*first);
    if (!HoldsLineEnd(m_partialLine)) m_partialLine += ReadFromPort(*this, "\n", timeout).m_text;
    if (!HoldsLineEnd(m_partialLine)) {
      // The line's end has not come yet: the next reads complete it, unless it never comes.
      if (++g_partialReads >= kMostPartialReads) {
        g_partialReads = 0;
        m_partialLine.clear();
      }
      return {};
    }
  }
  const qsizetype end = LineEnd(m_partialLine);
  const QString line = m_partialLine.left(end);
  m_partialLine.remove(0, end);
  // An acknowledgement never comes inside a line: one that comes after the start of a line, at once or after a pause,
  // means that the line's end was lost, as when the radio dropped, and the line is dropped rather than the
  // acknowledgement read onto it.
  if (const QChar last = line.back(); IsAcknowledgement(last)) return QString(last);

  const RoboticLine kind = ClassifyRoboticLine(line);
  const bool unchecked = kind == RoboticLine::Ok || kind == RoboticLine::Error || kind == RoboticLine::Notice;
  if (kind == RoboticLine::TooShort) {
    RecordLinkResult(false);
    return {};
  }
  if (!unchecked) {
    if (!HasRoboticChecksum(line)) {
      RecordLinkResult(false);
      RecordLinkResult(false);
      ++m_checksumErrors;
      return {};
    }
    m_checksumErrors = 0;
  }
  RecordLinkResult(true);
  g_partialReads = 0;
  return line;
}

void CSokkiaRobotic::RecordLinkResult(bool ok) {
  m_linkHistory.Update([ok](LinkHistory& history) { history.Record(ok); });
}

QString CSokkiaRobotic::GetLinkStatus() {
  const LinkHistory history = m_linkHistory.Get();
  if (history.Known() == 0 || HasStreamStopped()) {
    SetLastError(InstError::LinkLost);
    // Over a link that is lost, as when the radio drops, the lock last streamed is no longer known, nor shown: the
    // screens would take the prism as held until the stream came back.
    ForgetTheLock();
    return "0%";
  }
  return Format("%d%%", history.Answered() * 100 / history.Known());
}

void CSokkiaRobotic::WarnChecksumErrors() {
  if (m_checksumErrors <= kChecksumErrorsToWarn ||
      Clock::now() - m_lastChecksumWarning.load() <= kChecksumWarningInterval) {
    return;
  }
  // Shown from the waits of commands that hold the instrument, which the message must not hold while it is up.
  ShowMessageLater(kDamagedReplies, MessageStyle::Warning);
  m_checksumErrors = 0;
  m_lastChecksumWarning = Clock::now();
}

}  // namespace instruments
