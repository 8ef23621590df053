#pragma once

#include <optional>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "kermit/incoming_file.h"
#include "kermit/remote_folder.h"
#include "kermit/transfer_run.h"

namespace kermit {

/// Our own stop-and-wait protocol for peers of our kind: sends one file or receives one, copying its bytes unchanged,
/// asks a server for a file or a folder command, or serves such requests. Runs on the worker thread of a run.
class ExtendedKermit {
 public:
  explicit ExtendedKermit(TransferRun& run) : m_run(run) {}

  [[nodiscard]] TransferCode SendFile(const QString& localPath, const QString& remoteName);
  /// Stores the file under `storeAs`, or, when it is empty, under the name in its header.
  [[nodiscard]] TransferCode ReceiveFile(const QString& storeAs);

  /// Asks a server of our kind for a file; `storeAs` empty stores it under the requested name's file part.
  [[nodiscard]] TransferCode GetFile(const QString& requestedName, const QString& storeAs);
  /// Sends a folder command to a server, and stores its reply in `replyPath`.
  [[nodiscard]] TransferCode RemoteCommand(const QByteArray& command, const QString& replyPath);
  /// Answers requests, files and folder commands until the run is cancelled.
  void Serve();

  /// Whether a peer listens: 1 it acknowledged, 0 it answered otherwise, -1 silence.
  [[nodiscard]] int Probe();

  /// The path of the file received.
  [[nodiscard]] const QString& StoredPath() const { return m_storedPath; }

 private:
  enum class State {
    Idle,
    AwaitStartAck,
    AwaitDataAck,
    AwaitEofAck,
    AwaitStart,
    AwaitHeader,
    Receiving,
    AwaitInitAck,
    AwaitAnswer,
    ReplyReady
  };
  enum class Incoming { Opened, Refused, Exists };
  /// What ends a raw read early.
  enum class ReadResult { Packet, TimedOut, Damaged };

  [[nodiscard]] TransferCode Run(char startLetter);
  /// Counts a packet that the machine answered with nothing; whether that has happened too often in a row.
  [[nodiscard]] bool IsUnansweredTooOften(int& unanswered, bool wasUnanswered) const;
  /// A server in the middle of an exchange that is sent the first packet of a new one: its peer gave the old one up,
  /// and waits in vain for as long as the server asks for the rest of it.
  [[nodiscard]] bool IsPeerStartingAgain(int type) const;
  /// A receiver that is sent again the packet it acknowledged last: its acknowledgement was lost on the way, and the
  /// peer waits for it in vain for as long as it is not sent again.
  [[nodiscard]] bool IsPeerRepeatingWhatWasAcknowledged(int type) const;
  /// Nothing while the exchange goes on; the result once it has ended.
  [[nodiscard]] std::optional<TransferCode> Handle(int event);
  [[nodiscard]] std::optional<TransferCode> HandleAck();
  [[nodiscard]] std::optional<TransferCode> HandleHeader();
  [[nodiscard]] std::optional<TransferCode> HandleData();
  /// Gives the received file its name when it came whole; the code to refuse it with otherwise.
  [[nodiscard]] std::optional<TransferCode> KeepIncoming();
  /// The code to refuse the received file with when it is not the size its header announced.
  [[nodiscard]] std::optional<TransferCode> IncomingSizeRefusal();
  /// Asks the surveyor for the name of a received file whose own name was taken, once the peer has been told that
  /// the file came, and gives it that name.
  [[nodiscard]] TransferCode KeepUnderAChosenName();
  [[nodiscard]] TransferCode Fail(TransferCode code);

  [[nodiscard]] TransferCode RunClient(char startLetter);
  /// Nothing while the exchange goes on; the result once a client's exchange has ended.
  [[nodiscard]] std::optional<TransferCode> HandleServe(int event);
  [[nodiscard]] std::optional<TransferCode> HandleServeAck();
  [[nodiscard]] std::optional<TransferCode> ServeRequest();
  [[nodiscard]] std::optional<TransferCode> ServeCommand();
  [[nodiscard]] std::optional<TransferCode> ServeIncoming(bool textReply);
  /// A server goes back to waiting; a client ends with the result.
  [[nodiscard]] std::optional<TransferCode> Finish(TransferCode clientResult);
  void GoIdle();

  void Reset();
  [[nodiscard]] bool WaitForByte(std::chrono::milliseconds limit, bool untimed);
  [[nodiscard]] ReadResult ReadRawPacket();
  [[nodiscard]] char ReadPacket();
  [[nodiscard]] int NextEvent();
  void SendPacket(char type, QByteArrayView data = {});
  void Retry();
  void NextSeq() { m_seq = (m_seq + 1) % 64; }
  void Ack();
  void ErrorPacket(TransferCode code);
  void ErrorPacketText(const QByteArray& text);
  void CloseFiles();

  [[nodiscard]] QByteArray NameToSend() const;
  /// Opens the file to send and sends its header of the type; the refusal when the file cannot go.
  [[nodiscard]] std::optional<TransferCode> StartSending(char type);
  [[nodiscard]] bool SendHeader(char type);
  /// With `askAtTheEnd`, a name that is taken is asked for only once the whole file has come (see m_nameTaken).
  [[nodiscard]] Incoming OpenIncoming(bool askAtTheEnd = false);
  [[nodiscard]] std::optional<QString> IncomingPath(const QString& name) const;

  TransferRun& m_run;
  State m_state = State::Idle;
  int m_seq = 0;
  int m_pendingStart = 0;
  int m_packetsSent = 0;  // what the machine has sent of its own accord, and not as a repeat
  bool m_sending = false;
  QByteArray m_lastPacket;
  QByteArray m_raw;  // the packet last read
  char m_receivedType = 0;
  int m_receivedSeq = -1;
  QByteArray m_receivedData;

  bool m_serverMode = false;
  char m_commandLetter = 0;
  QByteArray m_command;
  QString m_requestedName;
  std::optional<RemoteFolder> m_remoteFolder;

  QString m_localPath;
  QString m_remoteName;
  QString m_storeAs;
  QString m_storedPath;
  QFile m_sendFile;
  IncomingFile m_receiveFile;
  /// The path of the incoming file's own name when a file holds it and the surveyor is to choose another after the
  /// file has come: a sender gives up after its retries, and a surveyor who takes longer than that to type a name
  /// would otherwise lose the file.
  std::optional<QString> m_nameTaken;
  /// The size that the file's header announced; nothing when it gave none.
  std::optional<qint64> m_announcedSize;
};

}  // namespace kermit
