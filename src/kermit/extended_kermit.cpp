#include "kermit/extended_kermit.h"

#include <string_view>

#include <QDir>
#include <QFileInfo>

#include "kermit/extended_packet.h"
#include "kermit/incoming_names.h"
#include "kermit/serial_input.h"
#include "kermit/seven_bit_line.h"
#include "kermit/standard_packet.h"
#include "platform/system/clock.h"
#include "platform/text/numbers.h"

namespace kermit {
namespace {

using namespace std::chrono_literals;
using platform::Clock;

constexpr int kRetryLimit = 5;
constexpr auto kFirstByteWait = 2s;
constexpr auto kLengthWait = 2s;
constexpr auto kByteWait = 1s;
constexpr auto kAfterNoise = 100ms;
constexpr auto kBeforeErrorPacket = 1500ms;
constexpr auto kBeforeFirstAck = 50ms;
constexpr auto kProbeLimit = 1000ms;
constexpr QByteArrayView kFileExists = "File exists";

constexpr char kTimedOut = 'T';
constexpr char kDamaged = 'Q';
constexpr int kRepeatedPacket = 'd';

int Code(TransferCode code) {
  return static_cast<int>(code);
}

}  // namespace

TransferCode ExtendedKermit::SendFile(const QString& localPath, const QString& remoteName) {
  m_localPath = localPath;
  m_remoteName = remoteName;
  return Run('s');
}

TransferCode ExtendedKermit::ReceiveFile(const QString& storeAs) {
  m_storeAs = storeAs;
  return Run('v');
}

void ExtendedKermit::Reset() {
  m_seq = 0;
  m_run.bytesDone = 0;
  m_run.bytesTotal = 0;
  m_receivedSeq = 0;
  m_lastPacket.clear();
}

TransferCode ExtendedKermit::Run(char startLetter) {
  m_pendingStart = startLetter;
  int unanswered = 0;
  while (true) {
    const bool fromPeer = m_pendingStart == 0;
    const int event = NextEvent();
    if (m_run.Cancelled()) return Fail(TransferCode::Stopped);
    const int sentBefore = m_packetsSent;
    if (const auto result = Handle(event)) {
      CloseFiles();
      return *result;
    }
    if (IsUnansweredTooOften(unanswered, fromPeer && m_packetsSent == sentBefore))
      return Fail(TransferCode::TooManyRetries);
  }
}

bool ExtendedKermit::IsUnansweredTooOften(int& unanswered, bool wasUnanswered) const {
  // A packet in turn that the exchange has no use for goes unanswered, and a client that sends it again and again
  // would hold the run for ever: it counts as a packet that did not come. A server waits for as long as it takes.
  unanswered = wasUnanswered && !m_serverMode ? unanswered + 1 : 0;
  return unanswered > kRetryLimit;
}

std::optional<TransferCode> ExtendedKermit::Handle(int event) {
  switch (event) {
    case 's':
      Reset();
      m_sending = true;
      SendPacket('S');
      m_state = State::AwaitStartAck;
      return std::nullopt;
    case 'v':
      Reset();
      m_sending = false;
      m_state = State::AwaitStart;
      return std::nullopt;
    case 'S':
      if (m_state == State::AwaitStart) {
        Ack();
        m_state = State::AwaitHeader;
      }
      return std::nullopt;
    case 'F':
      return m_state == State::AwaitHeader ? HandleHeader() : std::nullopt;
    case 'D':
      return m_state == State::Receiving ? HandleData() : std::nullopt;
    case kRepeatedPacket:
      // Our acknowledgement was lost: acknowledge again, and write or open nothing.
      m_seq = (m_seq + 63) % 64;
      Ack();
      return std::nullopt;
    case 'Z':
      if (m_state != State::Receiving) return std::nullopt;
      if (m_nameTaken) {
        if (const auto refusal = IncomingSizeRefusal()) return Fail(*refusal);
        Ack();
        return KeepUnderAChosenName();
      }
      if (const auto refusal = KeepIncoming()) return Fail(*refusal);
      Ack();
      return TransferCode::Success;
    case 'B':
      // A break in the middle of a file leaves that file incomplete.
      if (m_state == State::Receiving) return Fail(TransferCode::Failed);
      Ack();
      return TransferCode::Success;
    case 'Y':
      return HandleAck();
    case 'E':
      return m_receivedData.startsWith(kFileExists) ? TransferCode::FileExists : TransferCode::Failed;
    default:
      return TransferCode::Protocol;
  }
}

std::optional<TransferCode> ExtendedKermit::HandleAck() {
  switch (m_state) {
    case State::AwaitStartAck:
      if (const auto refusal = StartSending('F')) return Fail(*refusal);
      m_state = State::AwaitDataAck;
      return std::nullopt;
    case State::AwaitDataAck: {
      const QByteArray block = m_sendFile.read(kLargestExtendedData);
      if (block.isEmpty() && m_sendFile.error() != QFileDevice::NoError) return Fail(TransferCode::CannotReadToSend);
      m_run.bytesDone = m_sendFile.pos();
      NextSeq();
      if (block.isEmpty()) {
        SendPacket('Z');
        m_state = State::AwaitEofAck;
      } else {
        SendPacket('D', block);
      }
      return std::nullopt;
    }
    case State::AwaitEofAck:
      return TransferCode::Success;
    default:
      return std::nullopt;
  }
}

std::optional<TransferCode> ExtendedKermit::HandleHeader() {
  if (OpenIncoming(/*askAtTheEnd=*/true) != Incoming::Opened) return Fail(TransferCode::CannotCreateIncoming);
  Clock::Sleep(kBeforeFirstAck);
  Ack();
  m_state = State::Receiving;
  return std::nullopt;
}

std::optional<TransferCode> ExtendedKermit::IncomingSizeRefusal() {
  const qint64 received = m_receiveFile.Writing().size();
  m_run.bytesTotal = received;
  // The header gave the file's size: a file of another is not the one the peer sent, whatever its packets said.
  if (m_announcedSize && *m_announcedSize != received) return TransferCode::IncomingSizeDiffers;
  return std::nullopt;
}

std::optional<TransferCode> ExtendedKermit::KeepIncoming() {
  if (const auto refusal = IncomingSizeRefusal()) return refusal;
  if (!m_receiveFile.Keep()) return TransferCode::CannotCloseIncoming;
  return std::nullopt;
}

TransferCode ExtendedKermit::KeepUnderAChosenName() {
  // The peer has ended: what becomes of the file is told to this surveyor alone.
  const auto chosen = m_run.askNewName(*std::exchange(m_nameTaken, std::nullopt));
  m_run.input.Drain();
  if (!chosen || !IncomingFile::MayTake(*chosen)) return TransferCode::CannotCreateIncoming;
  if (!m_receiveFile.KeepAs(*chosen)) return TransferCode::CannotCloseIncoming;
  m_storedPath = *chosen;
  return TransferCode::Success;
}

std::optional<TransferCode> ExtendedKermit::HandleData() {
  if (m_receiveFile.Writing().write(m_receivedData) != m_receivedData.size())
    return Fail(TransferCode::CannotWriteIncoming);
  m_run.bytesDone += m_receivedData.size();
  Ack();
  return std::nullopt;
}

TransferCode ExtendedKermit::Fail(TransferCode code) {
  ErrorPacket(code);
  CloseFiles();
  return code;
}

QByteArray ExtendedKermit::NameToSend() const {
  return FilePartOf(m_remoteName.isEmpty() ? m_localPath : m_remoteName).toLatin1();
}

std::optional<TransferCode> ExtendedKermit::StartSending(char type) {
  if (!LineCarriesFile(m_run, m_localPath, NameToSend())) return TransferCode::EightBitsOverParityLine;
  if (!SendHeader(type)) return TransferCode::CannotOpenToSend;
  return std::nullopt;
}

bool ExtendedKermit::SendHeader(char type) {
  m_sendFile.setFileName(m_localPath);
  if (!m_sendFile.open(QIODevice::ReadOnly)) return false;
  m_run.bytesTotal = m_sendFile.size();
  m_run.bytesDone = 0;
  NextSeq();
  SendPacket(type, NameToSend() + ' ' + QByteArray::number(m_sendFile.size()));
  return true;
}

std::optional<QString> ExtendedKermit::IncomingPath(const QString& name) const {
  const std::optional<QString> path =
      m_remoteFolder ? m_remoteFolder->Resolve(name) : QDir::cleanPath(QDir(m_run.folder).absoluteFilePath(name));
  if (!path) return std::nullopt;
  return IncomingFilePath(*path);
}

ExtendedKermit::Incoming ExtendedKermit::OpenIncoming(bool askAtTheEnd) {
  m_nameTaken.reset();
  const qsizetype space = m_receivedData.lastIndexOf(' ');
  const QString announced = QString::fromLatin1(space < 0 ? QByteArray() : m_receivedData.first(space));
  m_announcedSize.reset();
  if (space >= 0) {
    // Our peers give the size in bytes; a header whose size is no such number was damaged on the way.
    const auto size = platform::ReadIntegerNumber(QString::fromLatin1(m_receivedData.sliced(space + 1)), 0);
    if (!size) return Incoming::Refused;
    m_announcedSize = *size;
    m_run.bytesTotal = *size;
  }

  QString name = m_storeAs;
  if (name.isEmpty()) {
    const auto plain = PlainIncomingName(announced);
    if (!plain) return Incoming::Refused;
    name = *plain;
  }
  const auto resolved = IncomingPath(name);
  if (!resolved) return Incoming::Refused;
  QString path = *resolved;
  if (QFileInfo::exists(path) && !m_run.quietOverwrite) {
    if (m_serverMode) return Incoming::Exists;
    if (askAtTheEnd && m_run.askNewName) {
      if (!m_receiveFile.CreateBeside(path)) return Incoming::Refused;
      m_nameTaken = path;
      return Incoming::Opened;
    }
    const auto chosen = m_run.askNewName ? m_run.askNewName(path) : std::nullopt;
    if (!chosen) return Incoming::Refused;
    path = *chosen;
    m_run.input.Drain();
  }
  if (!m_receiveFile.Create(path)) return Incoming::Refused;
  m_storedPath = path;
  return Incoming::Opened;
}

void ExtendedKermit::CloseFiles() {
  if (m_receiveFile.IsOpen()) {
    // Only a file that was kept after its end arrived has its name.
    m_receiveFile.Discard();
    m_storedPath.clear();
  }
  if (m_sendFile.isOpen()) m_sendFile.close();
}

bool ExtendedKermit::WaitForByte(std::chrono::milliseconds limit, bool untimed) {
  const platform::Deadline deadline(limit);
  while (!m_run.input.DataWaiting()) {
    if (m_run.Cancelled()) return false;
    if (!untimed && deadline.HasPassed()) return false;
  }
  return true;
}

ExtendedKermit::ReadResult ExtendedKermit::ReadRawPacket() {
  m_raw.clear();
  if (!WaitForByte(kFirstByteWait, m_serverMode)) return m_run.Cancelled() ? ReadResult::Damaged : ReadResult::TimedOut;
  if (static_cast<char>(m_run.input.ReadByte()) != kSoh) {
    // Noise between packets is passed over a byte at a time.
    Clock::Sleep(kAfterNoise);
    return ReadResult::TimedOut;
  }
  m_raw.append(kSoh);
  const platform::Deadline lengthDeadline(kLengthWait);
  for (int i = 0; i < 2; ++i) {
    if (!WaitForByte(lengthDeadline.Remaining(), false)) return ReadResult::Damaged;
    m_raw.append(static_cast<char>(m_run.input.ReadByte()));
  }
  const auto length = ExtendedDataLength(m_raw[1], m_raw[2]);
  if (!length) return ReadResult::Damaged;
  for (qsizetype i = 0; i < *length + 3; ++i) {
    if (!WaitForByte(kByteWait, false)) return ReadResult::Damaged;
    m_raw.append(static_cast<char>(m_run.input.ReadByte()));
  }
  return ReadResult::Packet;
}

char ExtendedKermit::ReadPacket() {
  m_receivedSeq = -1;
  switch (ReadRawPacket()) {
    case ReadResult::TimedOut:
      return kTimedOut;
    case ReadResult::Damaged:
      return kDamaged;
    case ReadResult::Packet:
      break;
  }
  const qsizetype end = m_raw.size() - 1;
  m_receivedSeq = UnChar(m_raw[3]);
  m_receivedType = m_raw[4];
  m_receivedData = m_raw.sliced(5, end - 5);
  if (UnChar(m_raw[end]) != BlockCheck(QByteArrayView(m_raw).first(end))) return kDamaged;
  return m_receivedType;
}

int ExtendedKermit::NextEvent() {
  if (m_pendingStart != 0) return std::exchange(m_pendingStart, 0);
  char type = ReadPacket();
  int retries = 0;
  while (true) {
    if (m_receivedSeq == m_seq && type != kTimedOut && type != kDamaged && type != 'N') {
      m_run.input.Drain();
      return type;
    }
    if (m_run.Cancelled()) return 'E';
    if (type == 'E') return 'E';
    if (IsPeerStartingAgain(type)) {
      m_run.input.Drain();
      return type;
    }
    if (retries > kRetryLimit) {
      ErrorPacket(TransferCode::TooManyRetries);
      std::ignore = ReadPacket();
      return Code(TransferCode::TooManyRetries);
    }
    if (IsPeerRepeatingWhatWasAcknowledged(type)) {
      m_run.input.Drain();
      return kRepeatedPacket;
    }
    if (type == 'X') {
      ErrorPacket(TransferCode::Stopped);
      std::ignore = ReadPacket();
      return Code(TransferCode::Stopped);
    }
    if (type == 'N' && m_sending && m_receivedSeq == (m_seq + 1) % 64) {
      // A receiver that asks for the packet after this one has this one: its acknowledgement was lost on the way,
      // and a receiver that does not acknowledge a repeated packet again asks so for ever.
      m_run.input.Drain();
      return 'Y';
    }
    if (type == 'D') {
      if (m_receivedSeq == (m_seq + 1) % 64) {
        m_run.input.Drain();
        return 'Y';
      }
      if (m_receivedSeq < m_seq || (m_receivedSeq == 63 && m_seq == 0)) {
        m_run.input.Drain();
        return kRepeatedPacket;
      }
      ErrorPacket(TransferCode::AheadOfSequence);
      std::ignore = ReadPacket();
      return Code(TransferCode::AheadOfSequence);
    }
    // A time-out, a damaged packet, a refusal or another packet out of turn: send again. That includes a repeated
    // acknowledgement of the previous packet, which must not count for the packet that may have been lost since.
    m_run.input.Drain();
    Retry();
    type = ReadPacket();
    // A server waits for as long as it takes.
    retries = m_serverMode ? 0 : retries + 1;
  }
}

bool ExtendedKermit::IsPeerRepeatingWhatWasAcknowledged(int type) const {
  // Data has its own rule, which also takes older packets; a sender's packets are answered, never acknowledged.
  constexpr std::string_view kAnswers = "YNEDTQ";
  const bool acknowledgedOne = m_state != State::AwaitStart && m_state != State::Idle;
  return !m_sending && acknowledgedOne && m_receivedSeq == (m_seq + 63) % 64 &&
         kAnswers.find(static_cast<char>(type)) == std::string_view::npos;
}

void ExtendedKermit::SendPacket(char type, QByteArrayView data) {
  if (type == 'E') Clock::Sleep(kBeforeErrorPacket);
  m_lastPacket = BuildExtendedPacket(type, m_seq, data);
  ++m_packetsSent;
  // A packet lost on the way is sent again at the time-out.
  std::ignore = m_run.input.Write(m_lastPacket);
}

void ExtendedKermit::Retry() {
  if (m_sending && !m_lastPacket.isEmpty()) {
    // A packet lost on the way is sent again at the time-out.
    std::ignore = m_run.input.Write(m_lastPacket);
  } else {
    // A packet lost on the way is sent again at the time-out.
    std::ignore = m_run.input.Write(BuildExtendedPacket('N', m_seq, {}));
  }
}

void ExtendedKermit::Ack() {
  ++m_packetsSent;
  // A packet lost on the way is sent again at the time-out.
  std::ignore = m_run.input.Write(BuildExtendedPacket('Y', m_seq, {}));
  NextSeq();
}

void ExtendedKermit::ErrorPacket(TransferCode code) {
  ErrorPacketText(kermit::ErrorPacketText(code));
}

void ExtendedKermit::ErrorPacketText(const QByteArray& text) {
  SendPacket('E', text);
}

int ExtendedKermit::Probe() {
  Reset();
  const platform::Deadline limit(kProbeLimit);
  while (true) {
    // A packet lost on the way is sent again at the time-out.
    std::ignore = m_run.input.Write(BuildExtendedPacket('S', m_seq, {}, 1));
    const char type = ReadPacket();
    if (type == 'Y') return 1;
    if (type == 'N' || type == kDamaged) return 0;
    if (limit.HasPassed() || m_run.Cancelled()) return -1;
  }
}

}  // namespace kermit
