#include <algorithm>

#include "framework/text/resource_strings.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"

// The command link of Zeiss instruments: plain lines, checksummed lines and radio frames.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kCommandPause = 50ms;
constexpr auto kPieceTimeout = 100ms;
constexpr auto kFrameWait = 1000ms;
constexpr auto kPausePoll = 50ms;
constexpr qsizetype kHeaderBytes = 11;
constexpr qsizetype kLongestPayload = 63;
constexpr qsizetype kLengthOffset = 7;
constexpr std::uint8_t kFrameLead[] = {0xAA, 0x44, 0x11};

enum FrameResult { kBadFrame = -1, kNoFrame = -2 };

}  // namespace

bool CZeiss::SendCommand(const QString& command, bool checkCancel) {
  switch (Form()) {
    case LinkForm::Radio:
      if (!WritePortBuffer(*this, ZeissRadioFrame(ZeissChecksumLine(command).toLatin1()))) return false;
      Clock::Sleep(kCommandPause);
      return true;
    case LinkForm::Checksummed:
      SetPortTimeout(*this, kPieceTimeout);
      if (!WriteToPort(*this, ZeissChecksumLine(command))) return false;
      Clock::Sleep(kCommandPause);
      return true;
    case LinkForm::Plain:
      SetPortTimeout(*this, kPieceTimeout);
      if (!WriteToPort(*this, command)) return false;
      return !(checkCancel && IsCancelled());
  }
  return false;
}

bool CZeiss::ReceiveReply(QString& reply, std::chrono::milliseconds timeout, const QString& marker,
                          const QString& otherMarker, int timeoutFactor) {
  reply.clear();
  SetPortTimeout(*this, 1000ms);
  const Stopwatch started;

  if (Form() == LinkForm::Radio) {
    bool anyFrame = false;
    while (!IsCancelled() && IsPortOpen()) {
      QString payload;
      const int length = ReceiveRadioFrame(payload);
      if (length > 0) {
        reply = payload;
        anyFrame = true;
        RecordLinkResult(true);
        NoteDataReceived();
        if ((marker.isEmpty() && otherMarker.isEmpty()) || (!otherMarker.isEmpty() && reply.contains(otherMarker)) ||
            (!marker.isEmpty() && reply.contains(marker))) {
          return true;
        }
      }
      // Frames that are not the answer, and damaged ones, do not hold the wait past its time.
      if (started.Elapsed() > timeout * timeoutFactor) {
        RecordLinkResult(false);
        if (!anyFrame) NoteNoData();
        return false;
      }
    }
    return false;
  }

  const bool recordMode = Worker().IsOperationRunning(AsyncOperation::RecordMode);
  // A port that has closed, as when the cable comes out, brings no answer however long it is waited for.
  while (!IsCancelled() && IsPortOpen()) {
    const PortReply piece = ReadFromPort(*this, "\n", kPieceTimeout);
    // What came before a pause in the line has left the port: it is the start of the reply, not to be dropped. Record
    // mode waits for the surveyor's key without end, so there the start of a line whose end never came is dropped
    // rather than put before the next measurement.
    if (piece || !recordMode) reply += piece.m_text;
    if (piece) return !IsCancelled();
    if (!recordMode && started.Elapsed() > timeout) break;
  }
  // A line whose end never came is no answer: nothing of it may be read as one.
  reply.clear();
  return false;
}

int CZeiss::ReceiveRadioFrame(QString& payload) {
  if (!Port()) return kNoFrame;
  const Deadline headerWait(kFrameWait);
  while (PortBytesAvailable(*this) < kHeaderBytes) {
    if (headerWait.HasPassed() || IsCancelled()) return kNoFrame;
    Clock::Sleep(1ms);
  }
  QByteArray header;
  while (header.size() < kHeaderBytes) {
    const std::optional<char> byte = ReadPortByte(*this);
    if (!byte) return kNoFrame;
    header += *byte;
  }
  if (!header.startsWith(QByteArrayView(reinterpret_cast<const char*>(kFrameLead), sizeof(kFrameLead)))) {
    PurgePort(*this);
    return kBadFrame;
  }
  ByteReader fields(header);
  fields.Skip(kLengthOffset);
  const qsizetype length = fields.Read<std::uint16_t>();

  QByteArray bytes;
  const Deadline payloadWait(kFrameWait);
  while (bytes.size() < length && !IsCancelled()) {
    const qsizetype waiting = PortBytesAvailable(*this);
    if (waiting == 0) {
      if (payloadWait.HasPassed()) break;
      Clock::Sleep(1ms);
      continue;
    }
    // Only this frame's bytes are taken: the radio may have handed over the next frame with it.
    const qsizetype wanted = std::min(waiting, length - bytes.size());
    // The payload must fit a 64-byte buffer with its terminating zero.
    if (bytes.size() + wanted > kLongestPayload) break;
    const std::optional<QByteArray> read = ReadPortBuffer(*this, wanted);
    if (!read) break;
    bytes += *read;
  }
  if (IsCancelled()) return kBadFrame;
  if (bytes.size() < length) {
    PurgePort(*this);
    return kBadFrame;
  }
  payload = QString::fromLatin1(bytes);
  return static_cast<int>(length);
}

bool CZeiss::VerifyReplyChecksum(const QString& reply) {
  const std::optional<bool> right = CheckZeissReplyChecksum(reply);
  if (!right) return false;
  RecordLinkResult(*right);
  return *right;
}

void CZeiss::PauseForInstrument(std::chrono::milliseconds time) {
  const auto gone = [this] {
    // Asking what has come notices a line that has hung up, and reads nothing.
    std::ignore = PortBytesAvailable(*this);
    return !IsPortOpen();
  };
  const Deadline pause(time);
  while (!pause.HasPassed() && !IsCancelled() && !gone()) Clock::Sleep(kPausePoll);
}

void CZeiss::NoteDataReceived() {
  m_silence.NoteData(*this);
  m_lastData = Clock::now();
}

void CZeiss::NoteNoData() {
  if (m_newLink.exchange(false)) m_silence.Reset();
  m_silence.NoteSilence(*this, "CZeiss::no comm data for 30 secs\n");
  // Over a link that is lost the lock last read is no longer known, nor may a search take it as held, nor the status
  // say it once the link is back.
  if (GetLastErrorCode() == InstError::LinkLost) ForgetTheStatus();
}

}  // namespace instruments
