// The serving machine of the extended variant, and the client side of its get and folder-command exchanges.
#include <string_view>

#include <QDir>
#include <QFileInfo>

#include "kermit/extended_kermit.h"
#include "kermit/extended_packet.h"
#include "kermit/incoming_names.h"
#include "kermit/serial_input.h"
#include "platform/system/clock.h"

namespace kermit {
namespace {

using namespace std::chrono_literals;
using platform::Clock;

// The pause comes after the closing acknowledgement has been written and before the client returns
// its result or the server goes idle.
constexpr auto kAfterFile = 500ms;
// A server sends this text and a client recognises the refusal by its opening words, so it must
// stay equal to the constant of the same name in extended_kermit.cpp.
constexpr QByteArrayView kFileExists = "File exists";
/// The packets with which a client opens an exchange, each numbered 0.
constexpr std::string_view kFirstPackets = "SIRG";

}  // namespace

// The zero command letter makes the step after the 'I' acknowledgement send 'R' with the file
// name; RemoteCommand sets 'G' there to send its command instead.
TransferCode ExtendedKermit::GetFile(const QString& requestedName, const QString& storeAs) {
  m_requestedName = FilePartOf(requestedName);
  m_storeAs = storeAs.isEmpty() ? m_requestedName : storeAs;
  m_commandLetter = 0;
  return RunClient('r');
}

TransferCode ExtendedKermit::RemoteCommand(const QByteArray& command, const QString& replyPath) {
  m_command = command;
  m_storeAs = replyPath;
  m_commandLetter = 'G';
  return RunClient('g');
}

void ExtendedKermit::Serve() {
  m_remoteFolder.emplace(m_run.folder, m_run.sevenBitLine);
  // The 'x' event switches server mode on inside HandleServe, so the same loop runs both roles.
  std::ignore = RunClient('x');
  m_serverMode = false;
}

TransferCode ExtendedKermit::RunClient(char startLetter) {
  m_pendingStart = startLetter;
  int unanswered = 0;
  while (true) {
    // This must be read before NextEvent, which clears the pending start: a step the machine gave
    // itself does not count as an unanswered packet.
    const bool fromPeer = m_pendingStart == 0;
    const int event = NextEvent();
    if (m_run.Cancelled()) return Fail(TransferCode::Stopped);
    if (event == 0) return m_serverMode ? TransferCode::Success : TransferCode::Failed;
    const int sentBefore = m_packetsSent;
    if (const auto result = HandleServe(event)) {
      CloseFiles();
      return *result;
    }
    if (IsUnansweredTooOften(unanswered, fromPeer && m_packetsSent == sentBefore))
      return Fail(TransferCode::TooManyRetries);
  }
}

// Closing discards a half-received file, and Reset returns the numbering to 0, the number that the
// next opening packet carries.
void ExtendedKermit::GoIdle() {
  CloseFiles();
  Reset();
  m_requestedName.clear();
  m_state = State::Idle;
  m_sending = false;
}

std::optional<TransferCode> ExtendedKermit::Finish(TransferCode clientResult) {
  // An empty result keeps the loop in RunClient going, which is how a server outlives each
  // exchange.
  if (!m_serverMode) return clientResult;
  GoIdle();
  return std::nullopt;
}

bool ExtendedKermit::IsPeerStartingAgain(int type) const {
  // This also covers a lost acknowledgement of 'S': the server is then at number 1, the repeated
  // 'S' has number 0, and starting again from idle acknowledges 0 once more.
  return m_serverMode && m_state != State::Idle && m_receivedSeq == 0 &&
         kFirstPackets.find(static_cast<char>(type)) != std::string_view::npos;
}

std::optional<TransferCode> ExtendedKermit::HandleServe(int event) {
  // What was half received is no file of the peer's; the new exchange starts from idle.
  if (IsPeerStartingAgain(event)) GoIdle();
  switch (event) {
    case 'x':
      m_serverMode = true;
      GoIdle();
      return std::nullopt;
    case 'r':
    case 'g':
      Reset();
      SendPacket('I');
      m_sending = false;
      m_state = State::AwaitInitAck;
      return std::nullopt;
    case 'I':
      if (m_state == State::Idle) {
        Ack();
        // Ack has moved the number on to 1, but the request that follows 'I' is numbered 0 again.
        m_seq = 0;
      }
      return std::nullopt;
    case 'R':
      return m_state == State::Idle ? ServeRequest() : std::nullopt;
    case 'S':
      if (m_state != State::AwaitAnswer && m_state != State::Idle && m_state != State::AwaitStart) return std::nullopt;
      // Reset comes before Ack, so that 'S' is acknowledged as 0 and the header is expected as 1.
      Reset();
      Ack();
      m_state = State::AwaitHeader;
      return std::nullopt;
    case 'F':
      return m_state == State::AwaitHeader ? ServeIncoming(false) : std::nullopt;
    case 'X':
      return ServeIncoming(true);
    case 'D':
      if (m_state != State::Receiving) return std::nullopt;
      if (m_receiveFile.Writing().write(m_receivedData) != m_receivedData.size()) {
        ErrorPacket(TransferCode::CannotWriteIncoming);
        return Finish(TransferCode::CannotWriteIncoming);
      }
      m_run.bytesDone += m_receivedData.size();
      Ack();
      return std::nullopt;
    case 'd':
      // Stepping back by adding 63 keeps the number in 0 to 63: from 0 it goes to 63, which Ack
      // sends before moving on to 0 again.
      m_seq = (m_seq + 63) % 64;
      Ack();
      return std::nullopt;
    case 'Z':
      if (m_state != State::Receiving) return std::nullopt;
      // The file gets its name before the acknowledgement, so the peer is not told of success when
      // the size differs or the file cannot be kept.
      if (const auto refusal = KeepIncoming()) {
        ErrorPacket(*refusal);
        return Finish(*refusal);
      }
      Ack();
      Clock::Sleep(kAfterFile);
      return Finish(TransferCode::Success);
    case 'B':
      if (m_state == State::Receiving) return Finish(TransferCode::Failed);
      Ack();
      Clock::Sleep(kAfterFile);
      return Finish(TransferCode::Success);
    case 'G':
      return ServeCommand();
    case 'Y':
      return HandleServeAck();
    case 'E':
      if (m_state == State::AwaitInitAck) {
        // Our own step after the acknowledgement of 'I': send the request with the same number.
        if (m_commandLetter == 'G') {
          SendPacket('G', m_command);
          m_state = State::AwaitAnswer;
        } else {
          SendPacket('R', m_requestedName.toLatin1());
          m_state = State::AwaitStart;
        }
        return std::nullopt;
      }
      if (m_serverMode) {
        GoIdle();
        return std::nullopt;
      }
      return m_receivedData.startsWith(kFileExists) ? TransferCode::FileExists : TransferCode::Failed;
    default:
      break;
  }
  // The link gave up: a client ends, a server waits for the next request.
  if (event > std::numeric_limits<char>::max()) return Finish(TransferCode::Failed);
  if (m_state == State::Idle) {
    ErrorPacket(TransferCode::RemoteCommandFailed);
    return Finish(TransferCode::Failed);
  }
  return std::nullopt;
}

std::optional<TransferCode> ExtendedKermit::HandleServeAck() {
  switch (m_state) {
    case State::AwaitStartAck:
    case State::ReplyReady:
      // The header type tells the client what follows, 'X' for a command's reply and 'F' for a
      // file. StartSending advances the number itself.
      if (const auto refusal = StartSending(m_state == State::ReplyReady ? 'X' : 'F')) {
        ErrorPacket(*refusal);
        return Finish(*refusal);
      }
      m_state = State::AwaitDataAck;
      return std::nullopt;
    case State::AwaitDataAck: {
      // One block goes out per acknowledgement. A file of 1000 bytes goes as 'S' 0, 'F' 1, 'D' 2
      // with 512 bytes, 'D' 3 with 488 and 'Z' 4.
      const QByteArray block = m_sendFile.read(kLargestExtendedData);
      // An empty read means either the end of the file or a failure, and only the error state
      // tells them apart.
      if (block.isEmpty() && m_sendFile.error() != QFileDevice::NoError) {
        ErrorPacket(TransferCode::CannotReadToSend);
        return Finish(TransferCode::CannotReadToSend);
      }
      m_run.bytesDone = m_sendFile.pos();
      NextSeq();
      if (block.isEmpty()) {
        m_sendFile.close();
        SendPacket('Z');
        m_state = State::AwaitEofAck;
      } else {
        SendPacket('D', block);
      }
      return std::nullopt;
    }
    case State::AwaitEofAck:
    case State::AwaitAnswer:
      return Finish(TransferCode::Success);
    case State::AwaitInitAck:
      // NextEvent hands this 'E' back without reading the line, and HandleServe then sends the
      // actual request.
      m_pendingStart = 'E';
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<TransferCode> ExtendedKermit::ServeRequest() {
  const auto path = m_remoteFolder->Resolve(QString::fromLatin1(m_receivedData));
  // While this is set, Retry repeats the last packet instead of sending 'N'.
  m_sending = true;
  if (!path || !QFileInfo(*path).isFile()) {
    ErrorPacket(TransferCode::NoFileToSend);
    GoIdle();
    return std::nullopt;
  }
  m_localPath = *path;
  m_remoteName = FilePartOf(*path);
  // The 'S' is itself the answer to the request. An Ack here would move the number to 1, while the
  // client expects 'S' as 0.
  SendPacket('S');
  m_state = State::AwaitStartAck;
  return std::nullopt;
}

std::optional<TransferCode> ExtendedKermit::ServeCommand() {
  m_sending = true;
  // The folder exists only once Serve has run, so a client that is sent a command refuses it.
  const auto reply = m_remoteFolder ? m_remoteFolder->Run(m_receivedData) : std::nullopt;
  const auto replyPath = reply ? m_remoteFolder->WriteReply(reply->text) : std::nullopt;
  if (!replyPath) {
    ErrorPacket(TransferCode::RemoteCommandFailed);
    return Finish(TransferCode::RemoteCommandFailed);
  }
  m_localPath = *replyPath;
  m_remoteName = RemoteFolder::kReplyName;
  SendPacket('S');
  m_state = State::ReplyReady;
  return std::nullopt;
}

std::optional<TransferCode> ExtendedKermit::ServeIncoming(bool textReply) {
  if (textReply && m_serverMode) return std::nullopt;
  // Without asking at the end, a client settles a taken name before it acknowledges the header, so
  // 'Z' can keep the file at once.
  switch (OpenIncoming()) {
    case Incoming::Opened:
      Ack();
      m_sending = false;
      m_state = State::Receiving;
      return std::nullopt;
    case Incoming::Exists:
      ErrorPacketText(kFileExists.toByteArray());
      return Finish(TransferCode::FileExists);
    case Incoming::Refused:
      break;
  }
  ErrorPacket(TransferCode::CannotCreateIncoming);
  return Finish(TransferCode::CannotCreateIncoming);
}

}  // namespace kermit
