#pragma once

#include <chrono>

#include <QByteArray>
#include <QString>

#include "kermit/line_conversion.h"
#include "kermit/remote_folder.h"
#include "kermit/standard_packet.h"
#include "kermit/transfer_run.h"

namespace kermit {

/// The published Kermit protocol over the run's port: sends a file, receives files, or gets one from a server, with
/// short packets, control quoting and the type-1 check. Runs on the worker thread of a run.
class StandardKermit {
 public:
  explicit StandardKermit(TransferRun& run) : m_run(run) {}

  /// How long a packet may take to come; a peer's Send-Init replaces it.
  void SetTimeout(std::chrono::seconds timeout) { m_timeout = timeout; }

  [[nodiscard]] TransferCode SendFile(const QString& localPath, const QString& remoteName);
  /// Stores each file under `storeAs`, or, when it is empty, under the name in its own header.
  [[nodiscard]] TransferCode ReceiveFiles(const QString& storeAs);
  [[nodiscard]] TransferCode GetFile(const QString& requestedName, const QString& storeAs);

  /// Sends a folder command to a Kermit server and stores its reply, whether it comes as a file or in the
  /// acknowledgement, in `replyPath`.
  [[nodiscard]] TransferCode RemoteCommand(const QByteArray& command, const QString& replyPath);
  /// Whether a server listens: 1 it acknowledged, 0 it answered otherwise, -1 silence.
  [[nodiscard]] int Probe();

  /// Tells a peer of our own kind from a standard one: 1 ours, 0 standard, -1 none answered.
  [[nodiscard]] int Handshake(bool asSender);

  /// The path of the last file received.
  [[nodiscard]] const QString& StoredPath() const { return m_storedPath; }

 private:
  enum class State {
    Idle,
    AwaitSendInitAck,
    AwaitDataAck,
    AwaitBreakAck,
    AwaitSendInit,
    AwaitHeader,
    Receiving,
    AwaitInitAck,
    AwaitAnswer
  };
  enum class Ending { No, Yes };

  [[nodiscard]] TransferCode Run(char startLetter);
  [[nodiscard]] Ending Handle(char event);
  [[nodiscard]] Ending HandleAck();
  [[nodiscard]] bool IsPeerStoppingTheFile() const;
  [[nodiscard]] Ending HandleHeader();
  [[nodiscard]] Ending HandleData();
  [[nodiscard]] Ending HandleEof();
  [[nodiscard]] Ending HandlePeerError();
  [[nodiscard]] Ending ServeCommand();
  [[nodiscard]] Ending Fail(TransferCode code);

  void Reset();
  [[nodiscard]] std::optional<QByteArray> ReadLine();
  [[nodiscard]] char ReadPacket();
  /// Whether a packet that carries quoted bytes has every prefix followed by what it quotes.
  [[nodiscard]] bool HasWholeQuoting(const Packet& packet) const;
  [[nodiscard]] char NextEvent();
  void SendPacket(char type, QByteArrayView data, int checkOffset = 0);
  void Resend();
  void NextSeq() { m_seq = (m_seq + 1) % 64; }
  void Ack();
  void AckWithData(QByteArrayView data);
  void ErrorPacket(TransferCode code);

  [[nodiscard]] QByteArray EncodeFile(int maximum);
  [[nodiscard]] QByteArray EncodeText(QByteArrayView text, int maximum) const;
  /// The text encoded whole in one packet of the peer's, or nothing when it does not fit.
  [[nodiscard]] std::optional<QByteArray> EncodeWhole(QByteArrayView text) const;
  [[nodiscard]] bool OpenIncoming(const QByteArray& headerData);
  [[nodiscard]] std::optional<QString> ChooseIncomingPath(const QString& name) const;
  void DiscardIncoming();

  TransferRun& m_run;
  std::chrono::seconds m_timeout{5};
  State m_state = State::Idle;
  TransferCode m_error = TransferCode::Success;
  int m_seq = 0;
  int m_retries = 0;
  int m_packetsSent = 0;  // what the machine has sent of its own accord, and not as a repeat
  char m_pendingStart = 0;
  QByteArray m_held;  // the packet to send again; empty when none is held
  Packet m_received;
  bool m_receivedValid = false;
  PeerParams m_peer;
  int m_maxData = 87;
  bool m_paramsTaken = false;
  QByteArray m_carry;

  QByteArray m_command;  // empty for a get
  QString m_localPath;
  QString m_remoteName;
  bool m_fileToSend = false;
  bool m_textReply = false;  // the file to send is a server reply, announced with 'X'
  std::optional<RemoteFolder> m_remoteFolder;
  QString m_storeAs;
  QString m_storedPath;
  FileSource m_source;
  FileSink m_sink;
};

}  // namespace kermit
