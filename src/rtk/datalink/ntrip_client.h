#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/ports/tcp_socket.h"
#include "rtk/datalink/ntrip_protocol.h"
#include "rtk/receiver_error.h"

namespace rtk {

/// Why the last request to a caster failed, in the words the surveyor is told.
enum class CasterProblem {
  None,
  Unreachable,
  NoAnswer,
  NotACaster,
  LoginRefused,
  UnknownMountPoint,
  Dropped,
  /// The caster's table of mount points is longer than the client reads.
  TableTooLong,
  /// The caster stopped before the end of its table of mount points.
  TableCut,
};

/// The surveyor's words for a problem with the caster at that address.
[[nodiscard]] QString CasterProblemText(CasterProblem problem, const QString& host, int port,
                                        const QString& mountPoint);
/// The error that a problem gives.
[[nodiscard]] rtkReceiverError CasterProblemError(CasterProblem problem);
/// The problem of an answer that is neither a stream nor a table.
[[nodiscard]] CasterProblem CasterProblemOf(CasterAnswer answer);

/// The client of one NTRIP caster over TCP: it fetches the source table, opens a mount point's stream, reads the
/// corrections and sends the rover's position. One thread reads the stream while another may send positions or
/// close it; the requests themselves are for one thread at a time.
class CNtripClient {
 public:
  /// How long a caster has to answer a request.
  static constexpr auto kAnswerTimeout = std::chrono::milliseconds(10000);
  /// A source table larger than this is no source table.
  static constexpr qsizetype kLargestSourceTable = 4 * 1024 * 1024;

  /// Connects, reads the caster's source table into the list and closes again.
  rtkReceiverError FetchSourceTable(const CasterAddress& caster, CNTRIPServiceList& services);
  /// Connects and asks for the mount point's stream; Ok once the caster has begun it.
  rtkReceiverError Open(const CasterAddress& caster, const QString& mountPoint);
  void Close();
  /// Closes a stream that has stopped, as one that dropped.
  void Drop();
  [[nodiscard]] bool IsOpen() const { return m_socket.IsOpen(); }

  /// The corrections that come within the time, without the caster's chunk coding: possibly none. Nothing when the
  /// caster has closed the stream, or sent what cannot be read.
  [[nodiscard]] std::optional<QByteArray> Read(std::chrono::milliseconds timeout);
  /// Sends an NMEA sentence, such as the rover's GGA, with its line end.
  [[nodiscard]] bool SendSentence(const QString& sentence);

  [[nodiscard]] CasterProblem LastProblem() const { return m_problem; }
  /// The error that the last problem gave.
  [[nodiscard]] rtkReceiverError LastError() const;
  /// The surveyor's words for the last problem; empty when there was none.
  [[nodiscard]] QString LastProblemText() const;

 private:
  /// A request with that authorization in place of the Basic login; the request's text has been checked.
  using RequestFor = std::function<std::optional<QByteArray>(const QByteArray& authorization)>;

  /// Connects and sends the request; the answer's head is left in m_received.
  rtkReceiverError Ask(const CasterAddress& caster, const QByteArray& request, CasterReply& reply);
  /// Asks, and asks again with a Digest answer when the caster refuses with a Digest challenge (RFC 7616).
  rtkReceiverError AskWithLogin(const CasterAddress& caster, const QByteArray& path, const RequestFor& request,
                                CasterReply& reply);
  /// After a refusal's status line, the rest of its head as far as it comes soon.
  void ReadRestOfHead();
  /// The stream's bytes without the header lines that a version 1 caster sent late; none while they may be
  /// coming, nothing when they give the body as no corrections.
  [[nodiscard]] std::optional<QByteArray> WithoutLateHead(QByteArray bytes);
  rtkReceiverError Fail(CasterProblem problem);

  platform::TcpSocket m_socket;
  std::mutex m_sending;
  QByteArray m_received;
  std::optional<ChunkDecoder> m_chunks;
  /// The first bytes of a version 1 stream, kept until they show whether header lines came late before it.
  std::optional<QByteArray> m_lateHead;
  std::atomic<CasterProblem> m_problem = CasterProblem::None;
  QString m_host;
  int m_port = 0;
  QString m_mountPoint;
};

}  // namespace rtk
