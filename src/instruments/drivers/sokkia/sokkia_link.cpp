#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "instruments/worker.h"
#include "platform/text/format.h"

// The link that every Sokkia command goes over: framing, the readers that wait for an answer, the instrument's error
// codes and the watch for silence.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kDc2 = 0x12;
const QString kAckText{QChar(kAck)};
const QString kNakText{QChar(kNak)};

constexpr auto kByteTimeout = 1000ms;
constexpr auto kPieceTimeout = 100ms;
/// How long a shot goes on reading a tracking stream past its first line. The lines that waited on the port are read
/// at once; a stream that keeps the port full, as one that fills its link, would otherwise hold the shot for good.
constexpr auto kNewestStreamLineTime = kByteTimeout;

constexpr TextId kBusy{1359};
constexpr TextId kChecksumsFail{1356};

/// What is left of a refusal's line once its NAK has been read: no answer to the request sent again.
bool IsBareLineEnd(const QString& reply) {
  return reply == "\r\n";
}

/// Lines that the instrument sends between its answers.
bool IsFiller(const QString& reply) {
  return reply == "\r\n" || reply == "! VFND\r\n" || reply == "! DONE,2863\r\n";
}

}  // namespace

bool CSokkia::SendCommand(const QString& command, bool checksum, bool comma, const QString& terminator,
                          const QString& expected, bool wait, std::chrono::milliseconds timeout, int retries) {
  const QString line = FrameSokkiaCommand(command, checksum && IsChecksummed(), comma, terminator);
  const QString awaited = expected.isEmpty() ? terminator : expected;
  SetPortTimeout(*this, timeout);

  bool anyByte = false;
  for (int attempt = 0; attempt <= retries; ++attempt) {
    // A port that has closed, its cable pulled, takes no command however often it is sent.
    if (!IsPortOpen()) break;
    if (WriteToPort(*this, line)) {
      if (!wait) return true;
      const PortReply reply = instruments::ReadMarkedReply(*this, awaited, kAckText, kNakText);
      if (!reply.m_text.isEmpty()) {
        anyByte = true;
        NoteDataReceived();
      }
      // Reading stops at the first terminator character, so without an expected text the acknowledgement decides.
      const bool answered = reply && reply.m_text.contains(expected.isEmpty() ? kAckText : expected);
      if (answered) {
        NoteAnswered();
      } else {
        NoteUnanswered();
        LogCommTraffic(IsCommLogging(), Format("Did not get an ACK [%s]!\n", reply.m_text), LogKind::In);
      }
      Clock::Sleep(50ms);
      if (answered) return true;
      // A cancel ends the command as it ends every reader: the surveyor who stops does not wait out the retries.
      if (IsCancelled()) break;
      if (attempt >= retries - 1) StopTracking();
    }
    if (IsCancelled()) break;
    Clock::Sleep(1000ms);
  }
  if (!anyByte) NoteNoData();
  return false;
}

bool CSokkia::GetResults(QString& reply, std::chrono::milliseconds timeout, char terminator, const QString& resend) {
  SetPortTimeout(*this, kByteTimeout);
  const Stopwatch started;
  const QString end(QChar::fromLatin1(terminator));
  bool received = false;
  bool complete = false;
  LineStartWatch lineStart(kByteTimeout);

  while (!complete && !IsCancelled()) {
    Clock::Sleep(10ms);
    // A port that has closed, its cable pulled, brings no reply, in record mode as elsewhere.
    if (!IsPortOpen()) {
      NoteUnanswered();
      return false;
    }
    if (started.Elapsed() > timeout && !InRecordMode()) {
      if (!reply.isEmpty()) {
        LogCommTraffic(IsCommLogging(), Format("Exiting CSokkia::GetResults: timed out!  [%s]\n", reply), LogKind::In);
      }
      if (!received) NoteNoData();
      NoteUnanswered();
      return false;
    }
    // What came before a pause in the line has left the port: it is the start of the reply, not to be dropped, unless
    // in record mode its end never came.
    const bool recordMode = InRecordMode();
    if (recordMode && !reply.isEmpty() && lineStart.EndNeverCame()) {
      LogCommTraffic(IsCommLogging(), Format("Dropped a line whose end never came [%s]\n", reply), LogKind::In);
      reply.clear();
    }
    const auto wait = lineStart.PieceTimeout(kPieceTimeout, recordMode && !reply.isEmpty());
    const PortReply piece = ReadFromPort(*this, end, wait);
    lineStart.Note(piece, wait);
    if (!piece.m_text.isEmpty()) {
      reply += piece.m_text;
      received = true;
      NoteDataReceived();
    }
    if (piece) {
      if (IsFiller(reply)) {
        reply.clear();
      } else if (!reply.contains("! DONE,") || reply.indexOf("\r\n") <= 0) {
        complete = true;
      } else {
        reply.remove(0, reply.indexOf('\n') + 1);
      }
    }
    if (reply.startsWith(kNak) && !resend.isEmpty()) {
      m_linkHistory.Record(false);
      reply.remove(0, 1);
      // The line end of the refusal is no part of the answer to the request sent again.
      if (IsFiller(reply)) reply.clear();
      complete = false;
      if (!WriteToPort(*this, resend)) return false;
      Clock::Sleep(250ms);
    }
  }
  if (!complete) return false;

  // The reply is in hand; a closed port fails the next command.
  if (Model() != kMotorised) std::ignore = WritePortChar(*this, AcknowledgeCharacter());
  if (Model() != kBasic && Model() != kMotorised) {
    Clock::Sleep(55ms);
    std::ignore = WritePortChar(*this, AcknowledgeCharacter());  // as above: a closed port fails the next command
  }
  if (!CheckReplyErrors(reply)) {
    m_linkHistory.Record(false);
    return false;
  }
  m_unansweredSince = {};
  return true;
}

bool CSokkia::ReadMarkedReply(QString& reply, const QString& marker, const QString& otherMarker,
                              std::chrono::milliseconds timeout) {
  SetPortTimeout(*this, timeout);
  const PortReply read = instruments::ReadMarkedReply(*this, "\r\n", marker, otherMarker);
  reply = read.m_text;
  // The read ends at the CR; the LF behind it belongs to this line, not to the next.
  if (reply.endsWith('\r') && PortBytesAvailable(*this) > 0) {
    if (const std::optional<char> next = ReadPortByte(*this)) reply += QChar::fromLatin1(*next);
  }
  if (!reply.isEmpty()) NoteDataReceived();
  if (read && !reply.isEmpty()) {
    // A refusal in place of the values must not reach the parsers.
    if (!CheckReplyErrors(reply)) return false;
    const qsizetype start = reply.indexOf(marker);
    reply.remove(0, start >= 0 ? start : std::max<qsizetype>(reply.indexOf(otherMarker), 0));
  }
  if (read || reply.contains("\r\n")) return true;
  if (reply.isEmpty()) NoteNoData();
  return false;
}

bool CSokkia::ReadNewestStreamLine(QString& reply, const QString& marker, const QString& otherMarker,
                                   std::chrono::milliseconds timeout) {
  // The instrument goes on tracking while nothing reads its stream: each line that waits behind another was measured
  // later, and only the last one is where the prism stands now.
  if (!ReadMarkedReply(reply, marker, otherMarker, timeout)) return false;
  const platform::Deadline deadline(kNewestStreamLineTime);
  while (!deadline.HasPassed() && !IsCancelled() && PortBytesAvailable(*this) > 0) {
    // A line still coming has the rest of its bytes within the byte time-out. What holds no line of the stream is
    // noise behind the newest one, which stands; a newer line that is cut short, or that the instrument ends with an
    // error, is its word now.
    QString newer;
    const bool read = ReadMarkedReply(newer, marker, otherMarker, kByteTimeout);
    if (!newer.contains(marker) && !newer.contains(otherMarker)) break;
    reply = newer;
    if (!read) return false;
  }
  return true;
}

bool CSokkia::RequestMeasurement(const QString& request, QString& reply, std::chrono::milliseconds firstTimeout,
                                 std::chrono::milliseconds secondTimeout, int retries) {
  const QString line = request + "\r\n";
  reply.clear();
  const Stopwatch started;
  SetPortTimeout(*this, kByteTimeout);
  bool received = false;

  for (int attempt = 0; attempt <= retries; ++attempt) {
    // Nor is an answer waited for to a request that cannot leave a closed port.
    if (!IsPortOpen()) return false;
    bool refused = false;
    if (WriteToPort(*this, line)) {
      while (started.Elapsed() <= firstTimeout && !IsCancelled()) {
        const std::optional<char> byte = ReadPortByte(*this);
        if (!byte) {
          if (LinkLost()) return false;
          continue;
        }
        reply += QChar::fromLatin1(*byte);
        received = true;
        NoteDataReceived();
        if (IsBareLineEnd(reply)) {
          reply.clear();
          continue;
        }
        if (reply.contains("\r\n")) {
          NoteAnswered();
          return CheckReplyErrors(reply);
        }
        if (reply.contains(kNak)) {
          if (retries > 0 && attempt < retries) {
            reply.clear();
            refused = true;
            break;
          }
          return false;
        }
      }
    }
    if (IsCancelled()) return false;
    if (refused && attempt == 0) StopTracking();
    if (started.Elapsed() > firstTimeout) break;
    Clock::Sleep(1500ms);
  }

  while (started.Elapsed() <= secondTimeout && !IsCancelled()) {
    const std::optional<char> byte = ReadPortByte(*this);
    if (!byte) {
      if (LinkLost()) return false;
      continue;
    }
    reply += QChar::fromLatin1(*byte);
    received = true;
    NoteDataReceived();
    if (IsBareLineEnd(reply)) {
      reply.clear();
      continue;
    }
    if (reply.contains("\r\n")) {
      NoteAnswered();
      return CheckReplyErrors(reply);
    }
    if (reply.contains(kNak)) {
      StopTracking();
      return false;
    }
  }
  if (IsCancelled()) return false;
  NoteUnanswered();
  if (!received) NoteNoData();
  return false;
}

bool CSokkia::SendMotorCommand(const QString& command, QString& reply, std::chrono::milliseconds firstTimeout,
                               std::chrono::milliseconds secondTimeout, int retries) {
  const QString line = FrameSokkiaCommand(command, IsChecksummed(), true, "\r\n");
  reply.clear();
  // What waits on the port answers an earlier motion, as a turn's "OK" that the radio gave twice: taken for this
  // command's, it reported a search or lock done at once, whatever the instrument went on to find.
  PurgePort(*this);
  const Stopwatch started;
  SetPortTimeout(*this, kByteTimeout);
  bool received = false;
  bool acknowledged = false;

  for (int attempt = 0; attempt <= retries && !acknowledged; ++attempt) {
    // A search or lock asked of an instrument whose cable is out cannot leave the port, however often it is sent.
    if (!IsPortOpen()) return false;
    bool refused = false;
    if (WriteToPort(*this, line)) {
      while (started.Elapsed() <= firstTimeout && !IsCancelled() && !acknowledged) {
        const std::optional<char> byte = ReadPortByte(*this);
        if (!byte) {
          if (LinkLost()) return false;
          continue;
        }
        reply += QChar::fromLatin1(*byte);
        received = true;
        NoteDataReceived();
        if (reply.contains(kAck) || reply.contains("OK")) {
          NoteAnswered();
          acknowledged = true;
        } else if (reply.contains(kNak)) {
          if (retries > 0 && attempt < retries) {
            reply.clear();
            refused = true;
            break;
          }
          return false;
        }
      }
    }
    if (IsCancelled()) return false;
    if (acknowledged) break;
    if (refused && attempt == 0) StopTracking();
    if (started.Elapsed() > firstTimeout) break;
    Clock::Sleep(1500ms);
  }

  while (acknowledged && started.Elapsed() <= secondTimeout && !IsCancelled()) {
    if (reply.contains("OK")) {
      NoteAnswered();
      return CheckReplyErrors(reply);
    }
    if (FindSokkiaError(reply).m_failed) return CheckReplyErrors(reply);
    if (const std::optional<char> byte = ReadPortByte(*this)) {
      reply += QChar::fromLatin1(*byte);
      received = true;
      NoteDataReceived();
    } else if (LinkLost()) {
      return false;
    }
  }
  if (IsCancelled()) return false;
  NoteUnanswered();
  if (!received) NoteNoData();
  return false;
}

bool CSokkia::SendPositionCommand(const QString& command, std::chrono::milliseconds timeout) {
  const QString line = FrameSokkiaCommand(command, IsChecksummed(), true, "\r\n");
  // As for a search: an earlier turn's "OK" still on the port reported this turn done before it had begun.
  PurgePort(*this);
  SetPortTimeout(*this, kByteTimeout);
  const Stopwatch started;
  if (!WriteToPort(*this, line)) return false;

  QString reply;
  while (started.Elapsed() <= timeout && !IsCancelled()) {
    const std::optional<char> byte = ReadPortByte(*this);
    if (!byte) {
      if (LinkLost()) return false;
      continue;
    }
    reply += QChar::fromLatin1(*byte);
    NoteDataReceived();
    if (reply.contains("OK")) {
      NoteAnswered();
      return CheckReplyErrors(reply);
    }
    if (FindSokkiaError(reply).m_failed) return CheckReplyErrors(reply);
  }
  if (IsCancelled()) return false;
  NoteUnanswered();
  if (reply.isEmpty()) NoteNoData();
  return false;
}

bool CSokkia::CheckReplyErrors(const QString& reply) {
  const SokkiaReplyError error = FindSokkiaError(reply);
  if (error.m_busy) {
    PlayFeedbackSound(FeedbackSound::Warning);
    m_statusText.Set(LoadResourceString(kBusy));
  }
  if (error.m_message) {
    PlayFeedbackSound(FeedbackSound::Error);
    TellWhenFree(*error.m_message, MessageStyle::Error);
  }
  if (error.m_failed) return false;
  m_linkHistory.Record(true);
  m_statusText.Set({});
  return true;
}

bool CSokkia::VerifyChecksum(const QString& reply, qsizetype first, qsizetype last) {
  if (HasSokkiaChecksum(reply, first, last)) {
    m_checksumFailures = 0;
    return true;
  }
  return NoteChecksumFailure();
}

bool CSokkia::NoteChecksumFailure() {
  ++m_checksumFailures;
  m_linkHistory.Record(false);
  constexpr int kWarnEvery = 3;
  const bool everyThird = Model() == kMotorised && Settings().m_motors == SokkiaMotors::Checksummed;
  if (everyThird ? m_checksumFailures % kWarnEvery == 0 : m_checksumFailures == kWarnEvery) {
    TellWhenFree(kChecksumsFail, MessageStyle::Warning);
  }
  return false;
}

void CSokkia::StopTracking() {
  for (int time = 0; time < 3; ++time) SendCommand(QString(QChar(kDc2)), false, false, {}, {}, false, 5000ms, 0);
  m_tracking = false;
  Clock::Sleep(500ms);
}

bool CSokkia::EndStatusMode(const QString& reply) {
  if (!reply.contains("*ST1 2")) return false;
  Clock::Sleep(1000ms);
  SendCommand("*ST0", false, false, "\r\n", kAckText, true, 3000ms, 1);
  Clock::Sleep(1000ms);
  PurgePort(*this);
  return true;
}

void CSokkia::NoteDataReceived() {
  m_silence.NoteData(*this);
  m_lastData = Clock::now();
}

void CSokkia::NoteNoData() {
  if (m_newLink.exchange(false)) m_silence.Reset();
  m_silence.NoteSilence(*this, "CSokkia::no comm data for 30 secs\n");
}

bool CSokkia::LinkLost() {
  // A port that has closed, its cable pulled, brings no more of the answer however long it is waited for.
  if (IsPortOpen()) return false;
  NoteUnanswered();
  return true;
}

void CSokkia::NoteUnanswered() {
  m_linkHistory.Record(false);
  if (m_unansweredSince == Clock::time_point{}) m_unansweredSince = Clock::now();
}

void CSokkia::NoteAnswered() {
  m_linkHistory.Record(true);
  m_unansweredSince = {};
}

bool CSokkia::InRecordMode() const {
  return Worker().IsOperationRunning(AsyncOperation::RecordMode);
}

}  // namespace instruments
