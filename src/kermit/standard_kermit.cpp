#include "kermit/standard_kermit.h"

#include <string_view>

#include <QDir>
#include <QFileInfo>

#include "kermit/incoming_names.h"
#include "kermit/serial_input.h"
#include "kermit/seven_bit_line.h"
#include "platform/system/clock.h"

namespace kermit {
namespace {

using namespace std::chrono_literals;
using platform::Clock;

constexpr int kRetryLimit = 5;
constexpr qsizetype kLongestLine = 512;
constexpr char kEndOfLine = '\r';
constexpr auto kAfterBreak = 500ms;
constexpr auto kAfterErrorPacket = 500ms;
constexpr auto kHandshakeTimeout = 3s;
constexpr auto kHandshakeLimit = 15s;
constexpr auto kProbeLimit = 1000ms;
/// Both of our programs put this in place of the block check of the first packet; it is never a valid check.
constexpr char kHandshakeMarker = '~';
constexpr QByteArrayView kFileExists = "File exists";
/// The data of an end-of-file packet whose file the sender gave up.
constexpr QByteArrayView kDiscard = "D";

// Events besides packet types.
constexpr char kTimedOut = 'T';
constexpr char kDamaged = 'Q';
constexpr char kCancelledRead = 'X';
constexpr char kEnd = 0;

}  // namespace

TransferCode StandardKermit::SendFile(const QString& localPath, const QString& remoteName) {
  m_localPath = localPath;
  m_remoteName = FilePartOf(remoteName.isEmpty() ? localPath : remoteName).toUpper();
  m_fileToSend = true;
  return Run('s');
}

TransferCode StandardKermit::ReceiveFiles(const QString& storeAs) {
  m_storeAs = storeAs;
  return Run('v');
}

TransferCode StandardKermit::GetFile(const QString& requestedName, const QString& storeAs) {
  m_remoteName = requestedName;
  m_storeAs = storeAs.isEmpty() ? FilePartOf(requestedName) : storeAs;
  return Run('r');
}

TransferCode StandardKermit::RemoteCommand(const QByteArray& command, const QString& replyPath) {
  m_command = command;
  m_storeAs = replyPath;
  return Run('r');
}

void StandardKermit::Reset() {
  m_seq = 0;
  m_error = TransferCode::Success;
  m_held.clear();
  m_receivedValid = false;
  m_carry.clear();
  m_textReply = false;
}

TransferCode StandardKermit::Run(char startLetter) {
  m_pendingStart = startLetter;
  int unanswered = 0;
  while (true) {
    const bool fromPeer = m_pendingStart == 0;
    const char event = NextEvent();
    if (event == kEnd) break;
    if (m_run.Cancelled()) {
      ErrorPacket(TransferCode::Stopped);
      break;
    }
    const int sentBefore = m_packetsSent;
    if (Handle(event) == Ending::Yes) break;
    // A packet in turn that the exchange has no use for goes unanswered, and a peer that sends it again and again
    // would hold the run for ever: it counts as a packet that did not come.
    unanswered = fromPeer && m_packetsSent == sentBefore ? unanswered + 1 : 0;
    if (unanswered > kRetryLimit) {
      m_error = TransferCode::Failed;
      break;
    }
  }
  m_source.Close();
  if (m_sink.IsOpen()) DiscardIncoming();
  return m_error;
}

StandardKermit::Ending StandardKermit::Handle(char event) {
  switch (event) {
    case 's':
      Reset();
      m_paramsTaken = false;
      SendPacket('S', OwnParams());
      m_state = State::AwaitSendInitAck;
      return Ending::No;
    case 'v':
      Reset();
      m_state = State::AwaitSendInit;
      return Ending::No;
    case 'r':
      Reset();
      SendPacket('I', OwnParams());
      m_state = State::AwaitInitAck;
      return Ending::No;
    case 'S':
      if (m_state != State::AwaitSendInit && m_state != State::AwaitAnswer) return Ending::No;
      m_peer = ParsePeerParams(m_received.data);
      m_timeout = std::chrono::seconds(m_peer.timeoutSeconds);
      AckWithData(OwnParams());
      m_state = State::AwaitHeader;
      return Ending::No;
    case 'F':
      return m_state == State::AwaitHeader ? HandleHeader() : Ending::No;
    case 'X':
      return m_command.isEmpty() ? Ending::No : HandleHeader();
    case 'D':
      return m_state == State::Receiving ? HandleData() : Ending::No;
    case 'Z':
      return m_state == State::Receiving ? HandleEof() : Ending::No;
    case 'B':
      // A break in the middle of a file leaves that file incomplete.
      if (m_state == State::Receiving) return Fail(TransferCode::Failed);
      Ack();
      Clock::Sleep(kAfterBreak);
      return Ending::Yes;
    case 'Y':
      return HandleAck();
    case 'G':
      return ServeCommand();
    case 'E':
      if (m_state == State::AwaitInitAck) {
        // Our own step after the acknowledgement of 'I', or a server that does not know 'I'.
        if (!m_command.isEmpty()) {
          const std::optional<QByteArray> command = EncodeWhole(m_command);
          if (!command) return Fail(TransferCode::NameTooLongForPeer);
          SendPacket('G', *command);
          m_state = State::AwaitAnswer;
        } else {
          const std::optional<QByteArray> name = EncodeWhole(m_remoteName.toLatin1());
          if (!name) return Fail(TransferCode::NameTooLongForPeer);
          SendPacket('R', *name);
          m_state = State::AwaitSendInit;
        }
        return Ending::No;
      }
      return HandlePeerError();
    default:
      return Ending::No;
  }
}

StandardKermit::Ending StandardKermit::HandleAck() {
  switch (m_state) {
    case State::AwaitInitAck:
      m_peer = ParsePeerParams(m_received.data);
      m_pendingStart = 'E';
      return Ending::No;
    case State::AwaitSendInitAck:
      if (!m_paramsTaken) {
        m_peer = ParsePeerParams(m_received.data);
        m_paramsTaken = true;
      }
      if (std::exchange(m_fileToSend, false)) {
        if (!QFileInfo(m_localPath).isReadable()) return Fail(TransferCode::NoFileToSend);
        if (!LineCarriesFile(m_run, m_localPath, m_remoteName.toLatin1())) {
          return Fail(TransferCode::EightBitsOverParityLine);
        }
        // A name cut to the peer's packet would store the file under another name.
        const std::optional<QByteArray> name = EncodeWhole(m_remoteName.toLatin1());
        if (!name) return Fail(TransferCode::NameTooLongForPeer);
        if (!m_source.Open(m_localPath)) return Fail(TransferCode::CannotOpenToSend);
        m_run.bytesDone = 0;
        m_run.bytesTotal = m_source.Size();
        m_maxData = m_peer.maxLength - 4;
        NextSeq();
        SendPacket(std::exchange(m_textReply, false) ? 'X' : 'F', *name);
        m_state = State::AwaitDataAck;
        return Ending::No;
      }
      NextSeq();
      SendPacket('B', {});
      m_state = State::AwaitBreakAck;
      return Ending::No;
    case State::AwaitDataAck: {
      if (IsPeerStoppingTheFile()) {
        // The receiver gave the file up: it is told that the file is to be discarded, and the send has failed.
        m_source.Close();
        m_error = TransferCode::Failed;
        NextSeq();
        SendPacket('Z', kDiscard);
        m_state = State::AwaitSendInitAck;
        return Ending::No;
      }
      const QByteArray data = EncodeFile(m_maxData);
      if (m_source.Failed()) return Fail(TransferCode::CannotReadToSend);
      NextSeq();
      if (data.isEmpty()) {
        m_source.Close();
        SendPacket('Z', {});
        m_state = State::AwaitSendInitAck;
      } else {
        SendPacket('D', data);
      }
      return Ending::No;
    }
    case State::AwaitBreakAck:
      return Ending::Yes;
    case State::AwaitAnswer: {
      // Some servers answer a short command in the acknowledgement itself.
      if (!m_sink.Create(m_storeAs) ||
          m_sink.Write(DecodeData(m_received.data, m_peer.quote)) != FileSink::Result::Ok ||
          m_sink.Close() != FileSink::Result::Ok) {
        return Fail(TransferCode::CannotWriteIncoming);
      }
      m_storedPath = m_storeAs;
      return Ending::Yes;
    }
    default:
      return Ending::No;
  }
}

bool StandardKermit::IsPeerStoppingTheFile() const {
  // A receiver asks in its acknowledgement of a data packet to stop the file (X) or the whole batch (Z); that of the
  // file's header may carry the name under which it stores the file.
  constexpr qsizetype kTypeOffset = 3;
  const bool ofData = m_held.size() > kTypeOffset && m_held[kTypeOffset] == 'D';
  return ofData && (m_received.data == "X" || m_received.data == "Z");
}

StandardKermit::Ending StandardKermit::ServeCommand() {
  // A peer that sends a folder command is served in the middle of a send: the reply takes the place of the file.
  const QByteArray command = DecodeData(m_received.data, m_peer.quote);
  m_seq = m_received.seq;
  SendPacket('S', OwnParams());
  if (!m_remoteFolder) m_remoteFolder.emplace(m_run.folder, m_run.sevenBitLine);
  const auto reply = m_remoteFolder->Run(command);
  const auto replyPath = reply ? m_remoteFolder->WriteReply(reply->text) : std::nullopt;
  if (!replyPath) return Fail(TransferCode::RemoteCommandFailed);
  m_localPath = *replyPath;
  m_remoteName = reply->remoteName.toUpper();
  m_fileToSend = true;
  m_textReply = true;
  m_paramsTaken = false;
  m_state = State::AwaitSendInitAck;
  return Ending::No;
}

StandardKermit::Ending StandardKermit::HandleHeader() {
  if (!OpenIncoming(m_received.data)) return Fail(TransferCode::CannotCreateIncoming);
  Ack();
  m_state = State::Receiving;
  return Ending::No;
}

StandardKermit::Ending StandardKermit::HandleData() {
  // The peer need not wait for the disk.
  Ack();
  switch (m_sink.Write(DecodeData(m_received.data, m_peer.quote))) {
    case FileSink::Result::Ok:
      return Ending::No;
    case FileSink::Result::BadCoordinateLine:
      return Fail(TransferCode::BadCoordinateLine);
    case FileSink::Result::WriteFailed:
      return Fail(TransferCode::CannotWriteIncoming);
  }
  return Ending::No;
}

StandardKermit::Ending StandardKermit::HandleEof() {
  if (DecodeData(m_received.data, m_peer.quote) == kDiscard) {
    // The sender gave the file up part way: what came of it is no file.
    DiscardIncoming();
    Ack();
    m_state = State::AwaitHeader;
    return Ending::No;
  }
  switch (m_sink.Close()) {
    case FileSink::Result::Ok:
      break;
    case FileSink::Result::BadCoordinateLine:
      return Fail(TransferCode::BadCoordinateLine);
    case FileSink::Result::WriteFailed:
      return Fail(TransferCode::CannotCloseIncoming);
  }
  m_run.bytesTotal = QFileInfo(m_storedPath).size();
  Ack();
  m_state = State::AwaitHeader;
  return Ending::No;
}

StandardKermit::Ending StandardKermit::HandlePeerError() {
  const QByteArray text = DecodeData(m_received.data, m_peer.quote);
  m_error = text.startsWith(kFileExists) ? TransferCode::FileExists : TransferCode::Failed;
  // What arrived before the peer gave up is part of a file, which must not pass for the whole of it.
  if (m_sink.IsOpen()) DiscardIncoming();
  return Ending::Yes;
}

StandardKermit::Ending StandardKermit::Fail(TransferCode code) {
  ErrorPacket(code);
  if (m_sink.IsOpen()) DiscardIncoming();
  m_error = code;
  return Ending::Yes;
}

void StandardKermit::DiscardIncoming() {
  m_sink.Discard();
  m_storedPath.clear();
}

std::optional<QByteArray> StandardKermit::ReadLine() {
  const platform::Deadline deadline(m_timeout + 1s);
  QByteArray line;
  while (true) {
    if (m_run.Cancelled()) return std::nullopt;
    if (!m_run.input.DataWaiting()) {
      if (deadline.HasPassed()) return QByteArray();
      continue;
    }
    while (m_run.input.DataWaiting()) {
      const char byte = static_cast<char>(m_run.input.ReadByte());
      if (byte == kEndOfLine) return line.isEmpty() ? QByteArray(1, kEndOfLine) : line;
      line.append(byte);
      if (line.size() == kLongestLine) return line;
    }
  }
}

bool StandardKermit::HasWholeQuoting(const Packet& packet) const {
  // The file's header, its data and a text header carry quoted bytes; the parameters of an initialisation do not.
  constexpr std::string_view kQuotedTypes = "DFX";
  return kQuotedTypes.find(packet.type) == std::string_view::npos || IsWhollyQuoted(packet.data, m_peer.quote);
}

char StandardKermit::ReadPacket() {
  m_receivedValid = false;
  const auto line = ReadLine();
  if (!line) return kCancelledRead;
  if (line->isEmpty()) return kTimedOut;
  const auto packet = ParsePacket(*line);
  if (!packet || !packet->checkValid || !HasWholeQuoting(*packet)) return kDamaged;
  m_received = *packet;
  m_receivedValid = true;
  m_run.bytesDone += packet->data.size();
  return packet->type;
}

char StandardKermit::NextEvent() {
  if (m_pendingStart != 0) return std::exchange(m_pendingStart, 0);
  char type = ReadPacket();
  m_retries = 0;
  while (true) {
    const int receivedSeq = m_receivedValid ? m_received.seq : -1;
    if (receivedSeq == m_seq && type != kTimedOut && type != kDamaged && type != 'N') {
      m_run.input.Drain();
      return type;
    }
    if (m_run.Cancelled()) return 'E';
    if (m_receivedValid && (type == 'E' || type == 'G')) return type;
    if (m_retries > kRetryLimit || type == kCancelledRead) {
      m_error = TransferCode::Failed;
      return kEnd;
    }
    if (type == 'N' && receivedSeq == (m_seq + 1) % 64) return 'Y';
    Resend();
    type = ReadPacket();
    ++m_retries;
  }
}

void StandardKermit::SendPacket(char type, QByteArrayView data, int checkOffset) {
  m_held = BuildPacket(type, m_seq, data, m_peer.eol, checkOffset);
  ++m_packetsSent;
  // A packet lost on the way is sent again at the time-out.
  std::ignore = m_run.input.Write(m_held);
  m_run.bytesDone += data.size();
}

void StandardKermit::Resend() {
  if (m_held.isEmpty()) {
    // A packet lost on the way is sent again at the time-out.
    std::ignore = m_run.input.Write(BuildPacket('N', m_seq, {}, m_peer.eol));
  } else {
    // A packet lost on the way is sent again at the time-out.
    std::ignore = m_run.input.Write(m_held);
  }
}

void StandardKermit::Ack() {
  ++m_packetsSent;
  // A packet lost on the way is sent again at the time-out.
  std::ignore = m_run.input.Write(BuildPacket('Y', m_seq, {}, m_peer.eol));
  NextSeq();
  m_held.clear();
}

void StandardKermit::AckWithData(QByteArrayView data) {
  SendPacket('Y', data);
  NextSeq();
}

void StandardKermit::ErrorPacket(TransferCode code) {
  NextSeq();
  // An error's text may be cut: the code is the peer's to act on.
  SendPacket('E', EncodeText(ErrorPacketText(code), DataRoom(m_peer.maxLength)));
  m_error = code;
  Clock::Sleep(kAfterErrorPacket);
}

QByteArray StandardKermit::EncodeFile(int maximum) {
  QByteArray data = std::exchange(m_carry, {});
  while (const auto byte = m_source.Next()) {
    const qsizetype start = data.size();
    data.append(EncodeByte(*byte));
    // A packet carries at most one line end.
    if (data.size() == maximum || *byte == '\n') return data;
    if (data.size() > maximum) {
      m_carry = data.sliced(start);
      data.truncate(start);
      return data;
    }
  }
  return data;
}

std::optional<QByteArray> StandardKermit::EncodeWhole(QByteArrayView text) const {
  const int room = DataRoom(m_peer.maxLength);
  QByteArray data = EncodeText(text, room);
  // The cut is whole characters, so an encoding that is shorter than the text's own length lost some.
  qsizetype whole = 0;
  for (const char byte : text) whole += EncodeByte(static_cast<std::uint8_t>(byte)).size();
  if (data.size() < whole) return std::nullopt;
  return data;
}

QByteArray StandardKermit::EncodeText(QByteArrayView text, int maximum) const {
  QByteArray data;
  for (const char byte : text) {
    const QByteArray encoded = EncodeByte(static_cast<std::uint8_t>(byte));
    if (data.size() + encoded.size() > maximum) break;
    data.append(encoded);
  }
  return data;
}

bool StandardKermit::OpenIncoming(const QByteArray& headerData) {
  QString name = m_storeAs;
  if (name.isEmpty()) {
    const auto plain = PlainIncomingName(QString::fromLatin1(DecodeData(headerData, m_peer.quote)));
    if (!plain) return false;
    name = *plain;
  }
  const auto path = ChooseIncomingPath(name);
  if (!path || !m_sink.Create(*path)) return false;
  m_storedPath = *path;
  m_run.bytesDone = 0;
  m_run.bytesTotal = 0;
  return true;
}

std::optional<QString> StandardKermit::ChooseIncomingPath(const QString& name) const {
  const QString path = IncomingFilePath(QDir::cleanPath(QDir(m_run.folder).absoluteFilePath(name)));
  const QFileInfo info(path);
  if (!info.exists() || m_run.quietOverwrite) return path;
  if (!info.isWritable() || !m_run.askNewName) return std::nullopt;
  return m_run.askNewName(path);
}

int StandardKermit::Probe() {
  Reset();
  const auto savedTimeout =
      std::exchange(m_timeout, std::chrono::duration_cast<std::chrono::seconds>(kHandshakeTimeout));
  const platform::Deadline limit(kProbeLimit);
  int result = -1;
  while (!m_run.Cancelled()) {
    // A check one too high, which the server refuses: that it answers at all is what counts.
    std::ignore = m_run.input.Write(BuildPacket('S', m_seq, OwnParams(), m_peer.eol, 1));
    const char type = ReadPacket();
    if (type == 'N' || type == kDamaged) {
      result = 0;
      break;
    }
    if (type == 'Y') {
      result = 1;
      break;
    }
    if (limit.HasPassed()) break;
  }
  m_timeout = savedTimeout;
  return result;
}

int StandardKermit::Handshake(bool asSender) {
  Reset();
  const auto savedTimeout =
      std::exchange(m_timeout, std::chrono::duration_cast<std::chrono::seconds>(kHandshakeTimeout));
  const platform::Deadline limit(kHandshakeLimit);
  int result = -1;
  while (!limit.HasPassed() && !m_run.Cancelled()) {
    if (asSender) {
      const QByteArray packet = BuildPacket('S', m_seq, OwnParams(), m_peer.eol);
      QByteArray marked = packet;
      marked[marked.size() - 2] = kHandshakeMarker;
      // A packet lost on the way is sent again at the time-out.
      std::ignore = m_run.input.Write(marked);
      const char type = ReadPacket();
      if (type == 'N' || type == kDamaged) {
        result = 0;
        break;
      }
      if (type == 'Y') {
        result = 1;
        break;
      }
    } else {
      const auto line = ReadLine();
      if (!line || line->isEmpty()) continue;
      const auto packet = ParsePacket(*line);
      if (!packet) continue;
      if (packet->check != kHandshakeMarker || packet->type == 'N') {
        result = 0;
        break;
      }
      if (packet->type == 'S') {
        m_received = *packet;
        m_receivedValid = true;
        Ack();
        result = 1;
        break;
      }
    }
  }
  m_timeout = savedTimeout;
  return result;
}

}  // namespace kermit
