#include <cmath>
#include <numbers>

#include "framework/angles.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The exchanges on which every Rangemark command rests, and the watch over the link.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr char kEm = 0x19;
constexpr auto kPortTimeout = 1000ms;
constexpr auto kPassTimeout = 100ms;
constexpr auto kRequestPause = 100ms;
constexpr auto kRetryPause = 500ms;
constexpr auto kResultsTimeout = 3000ms;
constexpr auto kFreshAngles = 500ms;
constexpr auto kAnglesTimeout = 800ms;
constexpr auto kAnglesPause = 300ms;
constexpr int kAngleTries = 3;
constexpr int kTrackingRequests = 3;
constexpr int kRequests = 5;
const QString kCarrierLost = "3.6\r";
/// The line by which a long command, a search or a turn, reports that it is done.
constexpr QStringView kDoneLine = u"240";
const QString kNotSentTrace = "The port did not take the command: not sent.\n";
constexpr double kGonsPerTurn = 400;

bool IsEmOnly(const QString& text) {
  return text == QString(QChar(kEm));
}

/// The number at the first decimal digit of the reply.
std::optional<double> NumberAtFirstDigit(const QString& reply) {
  const auto digit = std::ranges::find_if(reply, [](QChar character) { return character.isDigit(); });
  if (digit == reply.end()) return {};
  return ToDouble(QStringView(reply).mid(digit - reply.begin()));
}

/// Where `line` stands in the reply as a line of its own, from `from` on, or -1. A long command's acknowledgement "0"
/// is no acknowledgement at the end of "240" or of a value such as "100.0", nor is its end "240" among a value's
/// digits.
qsizetype WholeLineAt(const QString& reply, QStringView line, qsizetype from = 0) {
  const auto isBreak = [](QChar c) { return c == '\r' || c == '\n' || c == QChar(kEot); };
  for (qsizetype at = reply.indexOf(line, from); at >= 0; at = reply.indexOf(line, at + 1)) {
    const qsizetype end = at + line.size();
    if ((at == 0 || isBreak(reply[at - 1])) && (end == reply.size() || isBreak(reply[end]))) return at;
  }
  return -1;
}

}  // namespace

PortReply CRangemark::ReadPass(char terminator) {
  if (terminator != '\0') return ReadFromPort(*this, QString(QChar::fromLatin1(terminator)), kPassTimeout);
  // Without a terminator a pass is what comes within its time.
  SetPortTimeout(*this, kPassTimeout);
  PortReply pass = ReadPendingText(*this);
  SetPortTimeout(*this, kPortTimeout);
  pass.m_complete = !pass.m_text.isEmpty();
  return pass;
}

// A command that never left the port is not waited for: it fails at once, as an unanswered one fails at its end.
bool CRangemark::SendExchangeCommand(QString& command, Milliseconds delay) {
  if (delay != 0ms) {
    Trace("Port purge...\n", LogKind::Note);
    PurgePort(*this);
  }
  SetPortTimeout(*this, kPortTimeout);
  const bool sent = WriteToPort(*this, command);
  command.clear();
  if (!sent) {
    Trace(kNotSentTrace, LogKind::Note);
    RecordLinkResult(false);
    return false;
  }
  if (delay != 0ms) Clock::Sleep(delay);
  return true;
}

double CRangemark::Exchange(Exchanger exchanger, QString& command, char terminator, Milliseconds timeout,
                            Milliseconds delay) {
  const bool rang600 = exchanger == Exchanger::Rang600;
  const QString name = rang600 ? "rang600_cmd" : "SendCommand";
  Trace(Format("%s::%s\n", name, command), LogKind::Out);
  m_commandSent = true;
  if (!command.isEmpty()) {
    m_commandSent = SendExchangeCommand(command, delay);
    if (!m_commandSent) return -1;
  }

  SetPortTimeout(*this, kPortTimeout);
  const Stopwatch started;
  const QString end(QChar::fromLatin1(terminator));
  QString reply;
  bool seen = false;
  bool complete = false;
  while (!complete && !IsCancelled()) {
    const PortReply pass = ReadPass(terminator);
    const bool data = pass && !IsEmOnly(pass.m_text);
    if (!data) {
      // What came before a pause in the reply has left the port: it is the start of the reply.
      if (!pass.m_text.isEmpty() && !IsEmOnly(pass.m_text)) {
        NoteDataReceived();
        reply += pass.m_text;
        seen = true;
      }
      if (!seen) CheckNoData();
      // A port that has closed, its cable pulled, fails every pass at once and brings no reply however long it waits.
      if (started.Elapsed() > timeout || !IsPortOpen()) {
        RecordLinkResult(false);
        if (!rang600) Trace("Timeout\n", LogKind::Note);
        return -1;
      }
      continue;
    }
    NoteDataReceived();
    reply += pass.m_text;
    seen = seen || !pass.m_text.isEmpty();
    if (terminator == '\0') {
      complete = reply.contains("240");
    } else if (reply.startsWith(end)) {
      // The terminator of an earlier exchange, which came late.
      Trace(Format("%s::Erasing dirty EOT...\n", name), LogKind::Note);
      while (reply.startsWith(end)) reply.remove(0, 1);
    } else {
      complete = reply.indexOf(end, 1) > 0;
    }
  }
  if (!complete) {
    if (!rang600) Trace("Cancelled.\n", LogKind::Out);
    return -1;
  }

  if (reply.contains(kCarrierLost)) {
    if (!rang600) {
      command = reply;
      Trace("SendCommand::Carrier-loss from radio detected!\n", LogKind::Out);
      return -1;
    }
    Trace("rang600_cmd::Carrier-loss from radio detected.\n", LogKind::Note);
  }
  const std::optional<double> number = NumberAtFirstDigit(reply);
  if (!number) {
    RecordLinkResult(false);
    return 0;
  }
  if (!rang600) Trace(Format("SendCommand got: [%s]\n", reply), LogKind::In);
  command = reply;
  RecordLinkResult(true);
  return *number;
}

double CRangemark::rang600_cmd(QString& command, char terminator, Milliseconds timeout, Milliseconds delay) {
  return Exchange(Exchanger::Rang600, command, terminator, timeout, delay);
}

double CRangemark::SendCommand(QString& command, char terminator, Milliseconds timeout, Milliseconds delay) {
  return Exchange(Exchanger::SendCommand, command, terminator, timeout, delay);
}

int CRangemark::cmd5600_with_error_handling(QString& command, const QString& acknowledgement, Milliseconds wait,
                                            Milliseconds timeout, Milliseconds delay) {
  constexpr int kDone = 0;
  constexpr int kNotAcknowledged = -1;
  constexpr int kCancelled = -2;
  constexpr int kNotSent = -3;
  constexpr int kTimedOut = -4;
  constexpr int kCarrierLoss = -5;
  constexpr int kPortClosed = -6;

  Trace(Format("cmd5600_with_error_handling::%s\n", command), LogKind::Out);
  m_commandSent = SendExchangeCommand(command, delay);
  if (!m_commandSent) return kNotSent;

  SetPortTimeout(*this, kPortTimeout);
  const QString acknowledgedLine = acknowledgement.trimmed();
  const Stopwatch started;
  bool acknowledged = false;
  bool seen = false;
  bool done = false;
  while (!done && !IsCancelled()) {
    const PortReply pass = ReadPortText(*this, acknowledgement);
    const auto elapsed = started.Elapsed();
    const bool failed = !pass || IsEmOnly(pass.m_text);
    // What came before a pause has left the port: it is part of the reply, as the outcome of a search that comes a
    // while before its end.
    const bool partial = failed && !pass.m_text.isEmpty() && !IsEmOnly(pass.m_text);
    if (failed) {
      if (!seen && !partial) CheckNoData();
      // A search or turn whose cable is pulled meanwhile never reports that it is done.
      if (!IsPortOpen()) {
        Trace("cmd5600_with_error_handling::the port has closed.\n", LogKind::Note);
        RecordLinkResult(false);
        return kPortClosed;
      }
      if (elapsed > timeout) {
        RecordLinkResult(false);
        return kTimedOut;
      }
      if (elapsed <= wait && !partial) continue;
      if (elapsed > wait && !acknowledged) return kNotAcknowledged;
    }
    if (!failed || partial) NoteDataReceived();
    if (!IsEmOnly(pass.m_text)) command += pass.m_text;
    seen = seen || !pass.m_text.isEmpty();
    // The command's reply begins with its acknowledgement: what came before it, as a line of an earlier exchange
    // that came late or again, answers no part of this one, and its "240" does not end it.
    const qsizetype acknowledgedAt = WholeLineAt(command, acknowledgedLine);
    acknowledged = acknowledgedAt >= 0;
    if (elapsed > wait && !acknowledged) {
      RecordLinkResult(false);
      return kNotAcknowledged;
    }
    if (acknowledged && WholeLineAt(command, kDoneLine, acknowledgedAt) >= 0) {
      NoteDataReceived();
      command.remove(0, acknowledgedAt);
      done = true;
    }
  }
  if (!done) return kCancelled;
  if (command.contains(kCarrierLost)) {
    Trace("cmd5600_with_error_handling::Carrier-loss from radio detected.\n", LogKind::Note);
    return kCarrierLoss;
  }
  RecordLinkResult(true);
  return kDone;
}

bool CRangemark::GetResults(QString& reply, Milliseconds timeout, char terminator) {
  reply.clear();
  SetPortTimeout(*this, kPortTimeout);
  const Stopwatch started;
  const QString end(QChar::fromLatin1(terminator));
  bool seen = false;
  LineStartWatch replyStart(kPortTimeout);
  while (!IsCancelled()) {
    // Record mode waits for the surveyor's key for as long as it takes, so there the start of a reply whose end
    // never came is dropped rather than put before the next measurement, whose labels it would shadow.
    const bool recordMode = InRecordMode();
    if (recordMode && !reply.isEmpty() && replyStart.EndNeverCame()) reply.clear();
    const auto wait = replyStart.PieceTimeout(kPassTimeout, recordMode && !reply.isEmpty());
    const PortReply pass = ReadFromPort(*this, end, wait);
    if (!pass || IsEmOnly(pass.m_text)) {
      // A port that has closed, its cable pulled, brings no reply, in record mode as elsewhere.
      if (!IsPortOpen()) {
        RecordLinkResult(false);
        reply.clear();
        return false;
      }
      // What came before a pause in the reply has left the port: it is the start of the reply.
      if (!pass.m_text.isEmpty() && !IsEmOnly(pass.m_text)) {
        NoteDataReceived();
        reply += pass.m_text;
        seen = true;
        replyStart.Note(pass, wait);
      }
      if (recordMode) continue;
      if (!seen) CheckNoData();
      if (started.Elapsed() > timeout) {
        Trace("GetResults::timeout.\n", LogKind::Note);
        RecordLinkResult(false);
        // A reply whose end never came is no answer: its last value may be cut short.
        reply.clear();
        return false;
      }
      continue;
    }
    NoteDataReceived();
    reply += pass.m_text;
    seen = seen || !pass.m_text.isEmpty();
    if (reply.contains(kCarrierLost)) Trace("GetResults::carrier-loss found.\n", LogKind::Note);
    if (pass.m_text.contains(end) || pass.m_text.contains('>')) {
      RecordLinkResult(true);
      Trace(Format("GetResults() From gun: [%s]\n", reply), LogKind::In);
      return true;
    }
  }
  Trace("GetResults::Canceled\n", LogKind::Note);
  reply.clear();
  PurgePort(*this);
  Trace("GetResults::Purge\n", LogKind::Note);
  return false;
}

bool CRangemark::RequestMeasuredValues() {
  SetPortTimeout(*this, kPortTimeout);
  if (WriteToPort(*this, QString("RG") + QChar(kEot))) return true;
  Trace(kNotSentTrace, LogKind::Note);
  RecordLinkResult(false);
  return false;
}

bool CRangemark::RequestResults(QString& reply) {
  const QString request = QString("RG") + QChar(kEot);
  const int tries = IsTrackingMode() ? kTrackingRequests : kRequests;
  for (int attempt = 0; attempt < tries; ++attempt) {
    Trace(Format("MyPortWrite::%s\n", request), LogKind::Out);
    PurgePort(*this);
    if (!RequestMeasuredValues()) return false;
    Clock::Sleep(kRequestPause);
    if (GetResults(reply, kResultsTimeout, kEot) && ParseResults(reply)) {
      // The next request's reply says whether the distance meter was triggered.
      if (m_shot.Wants(kShotDistanceOptional) && m_modeCode != 101) std::ignore = TriggerEdm();
      return true;
    }
    Clock::Sleep(kRetryPause);
  }
  return false;
}

std::optional<double> CRangemark::ReceivedAngle(double value) const {
  if (Model() == kLabelModel) {
    // A reading may come signed and is taken round the circle, but its size must be a circle reading's, with minutes
    // and seconds below 60.
    if (!CircleReadingToRadians(std::abs(value))) return std::nullopt;
    return AngleToRadians(value);
  }
  // A reading beyond one turn, or below none, is no reading of a circle, and is not wrapped into one.
  if (value < 0 || value > kGonsPerTurn) return std::nullopt;
  return mod2PI(value * kRadiansPerGon);
}

bool CRangemark::ParseAngles(const QString& reply, std::uint32_t bits) {
  const auto now = Clock::now();
  const bool wantsZenith = (bits & kShotZenithAngle) != 0;
  const bool wantsHorizontal = (bits & kShotHorizontalAngle) != 0;
  const std::optional<double> zenithValue = wantsZenith ? LabelValue(reply, "8=") : std::nullopt;
  const std::optional<double> horizontalValue = wantsHorizontal ? LabelValue(reply, "7=") : std::nullopt;
  if ((wantsZenith && !zenithValue) || (wantsHorizontal && !horizontalValue)) return false;
  const std::optional<double> zenith = zenithValue ? ReceivedAngle(*zenithValue) : std::nullopt;
  const std::optional<double> horizontal = horizontalValue ? ReceivedAngle(*horizontalValue) : std::nullopt;
  if ((wantsZenith && !zenith) || (wantsHorizontal && !horizontal)) {
    RefuseReply(reply.trimmed());
    return false;
  }
  if (zenith) {
    m_shot.m_zenithAngle = *zenith;
    m_lastZenith = {*zenith, now};
    m_faceTwo = *zenith > std::numbers::pi;
  }
  if (horizontal) {
    m_shot.m_horizontalAngle = *horizontal;
    m_lastHorizontal = {*horizontal, now};
  }
  return true;
}

bool CRangemark::ParseResults(const QString& reply, bool* startsWithEight) {
  // A status word that lost its digits on the way is no status: the next status query asks the instrument.
  if (const std::optional<int> status = NumberAfter(reply, "32=")) m_cachedStatusWord = *status;
  if (!ParseAngles(reply, m_shot.m_flags & kShotAngles)) return false;

  const bool beginsWithEight = reply.startsWith('8');
  if (m_shot.Wants(kShotSlopeDistance | kShotDistanceOptional)) {
    const LabelReading slope = ReadLabel(reply, "9=");
    // A value that is no number is a garbled reply, not a missing distance.
    if (slope.m_found && !slope.m_value) return false;
    if (slope.m_value) {
      const double value = *slope.m_value;
      m_shot.m_slopeDistance = Model() == kLabelModel ? DistanceToMetres(value) : value;
      m_lastSlope = {m_shot.m_slopeDistance, Clock::now()};
    } else {
      m_shot.m_slopeDistance = 0;
      if (beginsWithEight && startsWithEight) *startsWithEight = true;
      if (!m_shot.Wants(kShotDistanceOptional)) return false;
    }
  }
  if (beginsWithEight && startsWithEight) *startsWithEight = true;
  return true;
}

bool CRangemark::ReadAngles(double* zenith, double* horizontal) {
  const auto now = Clock::now();
  if (now - m_lastZenith.m_time <= kFreshAngles && now - m_lastHorizontal.m_time <= kFreshAngles) {
    if (zenith) *zenith = m_lastZenith.m_value;
    if (horizontal) *horizontal = m_lastHorizontal.m_value;
    return true;
  }

  SetPortTimeout(*this, kPortTimeout);
  const CWaitCursor waiting;
  const std::uint32_t bits = (zenith ? kShotZenithAngle : 0) | (horizontal ? kShotHorizontalAngle : 0);
  for (int attempt = 0; attempt < kAngleTries; ++attempt) {
    if (!RequestMeasuredValues()) return false;
    QString reply;
    if (GetResults(reply, kAnglesTimeout, kEot) && ParseAngles(reply, bits)) {
      if (zenith) *zenith = m_shot.m_zenithAngle;
      if (horizontal) *horizontal = m_shot.m_horizontalAngle;
      return true;
    }
    Clock::Sleep(kAnglesPause);
  }
  return false;
}

void CRangemark::NoteDataReceived() {
  m_silence.NoteData(*this);
  m_lastData = Clock::now();
}

void CRangemark::CheckNoData() {
  const bool wasLost = GetLastErrorCode() == InstError::LinkLost;
  if (m_newLink.exchange(false)) m_silence.Reset();
  m_silence.NoteSilence(*this, "CRangemark::no comm data for 30 secs\n");
  if (wasLost || GetLastErrorCode() != InstError::LinkLost) return;
  SetMessageText(GetInstErrorText());
  // A lock read before the instrument fell silent is no lock that has lasted since: a prism found unlocked once the
  // link is back was not lost while tracked. Nor is the status word that came with the values measured before the
  // silence the instrument's now, nor is any lock known while nothing can be read: the next status read asks.
  m_locked = false;
  m_cachedStatusWord = -1;
  m_statusWord = -1;
  m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Undetermined; });
}

}  // namespace instruments
