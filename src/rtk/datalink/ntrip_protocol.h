#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "rtk/records/ntrip_service.h"

// The words that an NTRIP caster and its client exchange, in versions 1 and 2 of the protocol: the requests, the
// caster's answers, its source table and the chunks in which a version 2 caster may send a stream. No sockets here.
namespace rtk {

/// Where a caster is, and the login that the client gives it.
struct CasterAddress {
  QString host;
  int port = 0;
  QString user;
  QString password;
};

/// What the head of a caster's answer says.
enum class CasterAnswer {
  /// The head has not all come yet.
  Incomplete,
  /// The mount point's stream follows.
  Stream,
  SourceTable,
  LoginRefused,
  UnknownMountPoint,
  /// Whatever answered is no caster, or refused for a reason of its own.
  NotACaster,
};

struct CasterReply {
  CasterAnswer answer = CasterAnswer::Incomplete;
  /// The bytes of the head, which the body or the stream follows.
  qsizetype headLength = 0;
  /// A version 2 caster sends its body in chunks.
  bool chunked = false;
};

/// The request for a caster's source table, written in version 2, which version 1 casters also understand; none when
/// the host could change the request.
[[nodiscard]] std::optional<QByteArray> SourceTableRequest(const CasterAddress& caster);
/// The request for a mount point's stream; none when the host or the mount point could change the request, such as
/// a name with a blank or a line break.
[[nodiscard]] std::optional<QByteArray> StreamRequest(const CasterAddress& caster, const QString& mountPoint);

/// Reads the head of a caster's answer from what has come so far.
[[nodiscard]] CasterReply ReadCasterReply(QByteArrayView received);
/// Whether the source table, without its head, has come to its end line.
[[nodiscard]] bool IsSourceTableComplete(QByteArrayView table);

/// The correction format that a source table names, such as "RTCM 3.2"; Unset for those the library does not know.
[[nodiscard]] CorrectionFormat SourceTableFormat(const QString& format, bool networkSolution);
/// The mount points (STR records) of a source table, in its order, as services of the caster at that address.
/// Other records and records too short to name a format are left out.
void ParseSourceTable(QByteArrayView table, const CasterAddress& caster, CNTRIPServiceList& services);

/// Undoes the chunked transfer coding of a version 2 stream as its bytes arrive, in pieces of any size.
class ChunkDecoder {
 public:
  /// Appends the data of the chunks to `data`. False when the bytes are not chunks, after which it takes no more.
  [[nodiscard]] bool Feed(QByteArrayView bytes, QByteArray& data);

 private:
  enum class State { Size, SizeLineEnd, Data, DataEnd, Trailer, Failed };

  State m_state = State::Size;
  QByteArray m_sizeLine;
  qint64 m_left = 0;
};

}  // namespace rtk
