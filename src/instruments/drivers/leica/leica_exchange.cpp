/*
 * Writes commands to the instrument's port and gathers the answers, trying again when none comes,
 * or waits for a line after a command was sent separately. Both paths note good exchanges in one
 * shared time stamp and their outcome in the link history. The age of that stamp then cuts later
 * attempts and waits short, and decides when the link is declared lost. Reply text is also
 * searched here for errors, which become pending messages, and for measured values, which go into
 * the shot.
 */
#include <utility>

#include <QStringList>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/leica/leica_replies.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "instruments/worker.h"

// The command exchange that every Leica operation stands on, and the record of how the link has been doing.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kDefaultTimeout = 3000ms;
constexpr auto kPortTimeout = 1000ms;
constexpr auto kLineTimeout = 3000ms;
constexpr auto kSingleAttemptAfterSilence = 120'000ms;
constexpr auto kShortWaitAfterSilence = 30'000ms;
constexpr auto kWaitGrace = 5000ms;
constexpr auto kNoDataAfter = 8000ms;
constexpr auto kLevelAcknowledgeDelay = 250ms;
constexpr int kNoTargetCode = 182;

constexpr TextId kNoTargetFound{1237};
constexpr TextId kNoData{1360};

}  // namespace

bool CLeica::SendCommand(ReadMode mode, const QString& command, std::chrono::milliseconds timeout, QString* reply,
                         const QString& marker, int attempts) {
  return SendCommandLoggedAs(mode, command, command, timeout, reply, marker, attempts);
}

bool CLeica::SendCommandLoggedAs(ReadMode mode, const QString& command, const QString& logged,
                                 std::chrono::milliseconds timeout, QString* reply, const QString& marker,
                                 int attempts) {
  SetPortTimeout(*this, kPortTimeout);
  // Cleared once, not per attempt: text from an attempt that failed stays in front of what the
  // next one brings.
  if (reply) reply->clear();
  if (timeout == 0ms) timeout = kDefaultTimeout;
  const QString line = command + "\r\n";
  const QString loggedLine = logged + "\r\n";

  for (int attempt = 0; attempt < attempts && !IsCancelled(); ++attempt) {
    // After two minutes of silence the current attempt becomes the last. This comes before the
    // time limit below, which is worked out from the reduced count.
    if (SilentFor(kSingleAttemptAfterSilence)) attempts = attempt + 1;
    if (!WriteToPortMasked(*this, line, loggedLine)) return false;
    if (mode == ReadMode::SendOnly) return true;

    const Stopwatch started;
    // With a 3 s timeout and 3 attempts, lines that keep coming without the awaited end are read
    // for up to 9 s. Passing that limit ends the whole command, not just this attempt.
    const auto wholeRead = timeout * attempts;
    QString text;
    // What came before a pause in a line has left the port: it is the line's start, which goes with the rest once that
    // comes. A line whose end never comes is no part of the reply.
    QString lineStart;
    bool done = false;
    while (!done && !IsCancelled()) {
      if (started.Elapsed() > wholeRead) {
        if (reply) *reply += text;
        RecordLinkResult(false);
        return false;
      }
      const auto readBegan = started.Elapsed();
      const PortReply read = ReadFromPort(*this, "\n", kLineTimeout);
      if (!read) {
        lineStart += read.m_text;
        // A port that has closed, its cable pulled, brings no more of the reply however long it is read.
        if (!IsPortOpen()) {
          if (reply) *reply += text;
          RecordLinkResult(false);
          return false;
        }
        if (readBegan > timeout) break;
        continue;
      }
      const QString whole = std::exchange(lineStart, {}) + read.m_text;
      text += whole;
      if (mode == ReadMode::UntilCr) {
        done = read.m_text.contains('\r');
      } else if (mode == ReadMode::UntilReturnCode) {
        done = GeoComReturnCodeAlone(whole).has_value();
      } else {
        const qsizetype found = text.indexOf(marker);
        // The search for the carriage return starts at the marker itself, so a marker that ends in
        // one, such as "%R1P,0,0:0\r", is complete as soon as it is found.
        done = found >= 0 && text.indexOf('\r', found) >= 0;
      }
    }

    // Checked before looking at whether the awaited end came, so a refusal still sets its message
    // when the marker never arrived.
    const bool noTarget = CheckReplyError(text) == kNoTargetCode;
    if (reply) *reply += text;
    if (noTarget) {
      // The instrument answered, though it found nothing to measure: the link is alive.
      NoteDataReceived();
      RecordLinkResult(false);
      return false;
    }
    if (IsCancelled()) return false;
    if (done) {
      RecordLinkResult(true);
      NoteDataReceived();
      return true;
    }
  }
  RecordLinkResult(false);
  return false;
}

bool CLeica::WaitForLine(QString& out, std::chrono::milliseconds timeout, const QString& marker, int extra) {
  out.clear();
  const Stopwatch entered;
  SetPortTimeout(*this, kPortTimeout);

  bool done = false;
  while (!done && !IsCancelled()) {
    // Reads that succeed skip the time check further down, so this limit ends a wait in which data
    // keeps coming but never completes.
    if (entered.Elapsed() > timeout + kWaitGrace) return false;
    const PortReply read = ReadFromPort(*this, marker, kLineTimeout);
    if (read) {
      out += read.m_text;
      const qsizetype found = out.indexOf(marker);
      // With the marker "\r" found at index 10 and extra 1, the text must hold 12 characters.
      done = found >= 0 && out.size() >= found + extra + marker.size();
      continue;
    }
    // Nothing can arrive through a port that has closed, its cable pulled: the wait would only spin until its time.
    if (!IsPortOpen()) {
      RecordLinkResult(false);
      return false;
    }
    auto allowed = timeout;
    // After 30 s of silence a 45 s wait gives up at the first failed read past 3 s. Record mode
    // keeps its full time.
    if (SilentFor(kShortWaitAfterSilence) && timeout > kLineTimeout && !InRecordMode()) allowed = kLineTimeout;
    if (entered.Elapsed() > allowed) {
      if (out.isEmpty() && !InRecordMode()) NoteNoData();
      RecordLinkResult(false);
      return false;
    }
    out += read.m_text;
  }
  if (!done) return false;

  NoteDataReceived();
  RecordLinkResult(true);
  if (GetInstModel() != kTotalStation) {
    Clock::Sleep(kLevelAcknowledgeDelay);
    SendCommand(ReadMode::SendOnly, "?", 0ms);
  }
  // The exchange already counts as good, as the instrument did answer. The line stays in the
  // output, where ShootRobotic looks for this code after the false return.
  if (out.contains("%R1P,0,0:8710,")) {
    SetPendingMessage(LoadResourceString(kNoTargetFound));
    PlayFeedbackSound(FeedbackSound::Warning);
    return false;
  }
  return true;
}

// A reply may set the pending message, clear it or leave it alone; callers take 0 as no error.
int CLeica::CheckReplyError(const QString& reply) {
  const LeicaReplyError error = FindReplyError(reply);
  if (error.m_message == LeicaReplyError::Message::Set) SetPendingMessage(error.m_text);
  if (error.m_message == LeicaReplyError::Message::Clear) SetPendingMessage({});
  if (error.m_noTarget) PlayFeedbackSound(FeedbackSound::Warning);
  return error.m_code;
}

int CLeica::ParseMeasurement(const QString& reply, CShotData& shot) {
  const LeicaMeasurement decoded = DecodeLeicaMeasurement(reply, shot.m_flags);
  // A warning only sets the message; values that came with it are still used.
  if (decoded.m_warningCode) SetPendingMessage(FindReplyError(reply).m_text);
  if (decoded.m_error.m_code != 0) {
    CheckReplyError(reply);
    return decoded.m_error.m_code;
  }
  if (decoded.m_result == kLeicaValueOutOfRange) RefuseReply(reply);
  if (!decoded.m_hasValues) return decoded.m_result;

  if (shot.Wants(kShotHorizontalAngle)) {
    shot.m_horizontalAngle = decoded.m_horizontalAngle;
    // TurnTo compares these remembered angles with its target to skip a turn that is not needed.
    m_lastHorizontalAngle = decoded.m_horizontalAngle;
  }
  if (shot.Wants(kShotZenithAngle)) {
    shot.m_zenithAngle = decoded.m_zenithAngle;
    m_lastZenithAngle = decoded.m_zenithAngle;
  }
  if (shot.Wants(kShotSlopeDistance)) {
    shot.m_slopeDistance = decoded.m_slopeDistance;
    m_lastSlopeDistance = IsSet(decoded.m_slopeDistance) ? decoded.m_slopeDistance : -1;
  }
  // While this is true, Search tracks the prism again instead of searching the area.
  m_lastDistanceValid = decoded.m_distanceValid;
  return decoded.m_result;
}

void CLeica::NoteDataReceived() {
  // Only a lost link is cleared by arriving data; other errors stay.
  if (GetLastErrorCode() == InstError::LinkLost) SetLastError(InstError::None);
  m_noData = false;
  m_lastGoodExchange = Clock::now();
}

void CLeica::NoteNoData() {
  if (m_newLink.exchange(false)) m_noData = false;
  if (!m_noData) {
    m_noData = true;
    // The first empty wait restarts the clock, so idle time before it is not held against the
    // link. If that wait ends at 20 s, another at 25 s changes nothing, and one at 29 s, 9 s
    // later, declares the link lost.
    m_lastGoodExchange = Clock::now();
  }
  if (SilentFor(kNoDataAfter) && GetLastErrorCode() != InstError::LinkLost) {
    SetPendingMessage(LoadResourceString(kNoData));
    SetLastError(InstError::LinkLost);
    // Over a link that is lost the lock last read is no longer known, nor is the prism last measured where a search
    // may take it to be.
    SetLockStatus(Lock::Unknown, LockState::Undetermined);
    m_lastDistanceValid = false;
    LogCommTraffic(IsCommLogging(), "CLeica::no comm data for 30 secs\n", LogKind::Note);
  }
}

void CLeica::RecordLinkResult(bool answered) {
  m_linkHistory.Update([answered](LinkHistory& history) { history.Record(answered); });
}

void CLeica::StartOnANewLink() {
  // The flag is used up by the next NoteNoData, which then starts its count of silence afresh.
  m_newLink = true;
  m_linkHistory.Update([](LinkHistory& history) { history.Reset(); });
}

bool CLeica::SilentFor(std::chrono::milliseconds time) const {
  // The stamp is moved by the first empty wait too, so this is not always the time since the last
  // answer.
  return Clock::now() - m_lastGoodExchange > time;
}

bool CLeica::InRecordMode() const {
  return Worker().IsOperationRunning(AsyncOperation::RecordMode);
}

}  // namespace instruments
