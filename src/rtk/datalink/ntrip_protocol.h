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
  /// The caster's table says that it wants Digest: the login is not sent in the clear before it asks.
  bool digest = false;
};

/// The version of the protocol in which a request is written.
enum class NtripVersion { One, Two };

/// What a caster that wants Digest authentication asks for (RFC 7616), from its refusal.
struct DigestChallenge {
  enum class Algorithm { Md5, Sha256 };
  Algorithm algorithm = Algorithm::Md5;
  /// The "-sess" variant, whose first hash takes the nonces in as well.
  bool session = false;
  QByteArray realm;
  QByteArray nonce;
  QByteArray opaque;
  /// Whether the caster offers quality of protection "auth"; without it the response is that of RFC 2069.
  bool qopAuth = false;
  /// Whether the caster said that the nonce was stale rather than the login wrong.
  bool stale = false;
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
  /// A version 1 stream that began with nothing after its status line: the header lines of its head may still come,
  /// once the caster has the rover's position.
  bool headersMayFollow = false;
};

/// The request for a caster's source table, written in version 2, which version 1 casters also understand; none when
/// the host could change the request.
/// With an authorization, that header's value is sent in place of the Basic login.
[[nodiscard]] std::optional<QByteArray> SourceTableRequest(const CasterAddress& caster,
                                                           const QByteArray& authorization = {});
/// The request for a mount point's stream; none when the host or the mount point could change the request, such as
/// a name with a blank or a line break.
[[nodiscard]] std::optional<QByteArray> StreamRequest(const CasterAddress& caster, const QString& mountPoint,
                                                      const QByteArray& authorization = {});
/// The request for a mount point's stream in version 1, which a version 2 caster answers as well: its stream then
/// comes as it is, in no chunks, for a link that passes it on to the receiver untouched. None as for `StreamRequest`.
[[nodiscard]] std::optional<QByteArray> Version1StreamRequest(const CasterAddress& caster, const QString& mountPoint);
/// The path that a request for the mount point names, "/" for the source table.
[[nodiscard]] QByteArray RequestPath(const QString& mountPoint);

/// The Digest challenge of a refusal's head that this client can answer, SHA-256 before MD5 where the caster offers
/// both; none when the head asks for no Digest that it knows.
[[nodiscard]] std::optional<DigestChallenge> ReadDigestChallenge(QByteArrayView head);
/// The value of the Authorization header that answers the challenge for a GET of the path (RFC 7616, section 3.4),
/// with the client's nonce and the count of its uses of the caster's nonce.
[[nodiscard]] QByteArray DigestAuthorization(const DigestChallenge& challenge, const CasterAddress& caster,
                                             const QByteArray& path, const QByteArray& clientNonce, int nonceCount);

/// Reads the head of a caster's answer from what has come so far.
[[nodiscard]] CasterReply ReadCasterReply(QByteArrayView received);
/// Reads the first bytes of a version 1 stream whose header lines may follow its status line late: a stream and the
/// length of the header lines before it, none where the stream begins at once; no caster where they give the body as
/// no corrections; incomplete while they may still be coming.
[[nodiscard]] CasterReply ReadLateVersion1Headers(QByteArrayView received);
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
