#include "rtk/datalink/ntrip_client.h"

#include <array>

#include <QRandomGenerator>

#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr TextId kUnreachable{15300};
constexpr TextId kNoAnswer{15301};
constexpr TextId kNotACaster{15302};
constexpr TextId kLoginRefused{15303};
constexpr TextId kUnknownMountPoint{15304};
constexpr TextId kDropped{15305};
constexpr TextId kTableTooLong{15309};
constexpr TextId kTableCut{15310};
constexpr qsizetype kMebibyte = 1024 * 1024;

/// Each wait for the caster is this long, so that a closing thread or a passed deadline is seen soon.
constexpr auto kReadSlice = 200ms;
/// Bytes that follow one another this closely are read as one piece.
constexpr auto kReadGap = 20ms;
constexpr qsizetype kReadSize = 4096;
/// The head of an answer is a few lines.
constexpr qsizetype kLongestHead = 16 * 1024;
/// A refusal's head, in which a challenge may follow its status line, is waited for this long at most.
constexpr auto kRestOfRefusal = 2000ms;
constexpr auto kHeadEnd = "\r\n\r\n";
/// The bytes of the client's nonce for a Digest answer.
constexpr std::size_t kClientNonceBytes = 16;

QByteArray ClientNonce() {
  std::array<quint32, kClientNonceBytes / sizeof(quint32)> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QByteArray(reinterpret_cast<const char*>(words.data()), kClientNonceBytes).toHex();
}

rtkReceiverError ErrorOf(CasterProblem problem) {
  switch (problem) {
    case CasterProblem::None:
      return rtkReceiverError::Ok;
    case CasterProblem::Unreachable:
    case CasterProblem::NoAnswer:
      return rtkReceiverError::NoResponseCheckConnection;
    default:
      return rtkReceiverError::CasterCommandFailed;
  }
}

CasterProblem ProblemOf(CasterAnswer answer) {
  switch (answer) {
    case CasterAnswer::LoginRefused:
      return CasterProblem::LoginRefused;
    case CasterAnswer::UnknownMountPoint:
      return CasterProblem::UnknownMountPoint;
    case CasterAnswer::Incomplete:
      return CasterProblem::NoAnswer;
    default:
      return CasterProblem::NotACaster;
  }
}

/// A name as the surveyor's messages show it: a line break or another control character that a refused name holds
/// would break the message's line, so each reads as a blank.
QString ShownName(const QString& name) {
  QString shown = name;
  for (QChar& c : shown) {
    if (c.category() == QChar::Other_Control) c = u' ';
  }
  return shown.trimmed();
}

}  // namespace

rtkReceiverError CNtripClient::Fail(CasterProblem problem) {
  Close();
  m_problem = problem;
  return ErrorOf(problem);
}

void CNtripClient::Close() {
  std::ignore = m_socket.Disconnect();
}

void CNtripClient::Drop() {
  Close();
  // A stream that ended because of what it sent is told by that.
  if (m_problem == CasterProblem::None) m_problem = CasterProblem::Dropped;
}

rtkReceiverError CNtripClient::Ask(const CasterAddress& caster, const QByteArray& request, CasterReply& reply) {
  Close();
  m_received.clear();
  m_chunks.reset();
  m_lateHead.reset();
  m_problem = CasterProblem::None;
  m_host = caster.host;
  m_port = caster.port;
  if (!m_socket.Connect(caster.host, caster.port)) return Fail(CasterProblem::Unreachable);
  if (m_socket.Write(request) != request.size()) return Fail(CasterProblem::Unreachable);
  const Deadline deadline(kAnswerTimeout);
  std::array<char, kReadSize> buffer{};
  while (!deadline.HasPassed() && m_received.size() <= kLongestHead) {
    const std::optional<qsizetype> got = m_socket.Read(buffer, kReadSlice, kReadGap);
    if (got) m_received.append(buffer.data(), *got);
    reply = ReadCasterReply(m_received);
    if (reply.answer == CasterAnswer::LoginRefused) ReadRestOfHead();
    if (reply.answer != CasterAnswer::Incomplete) return rtkReceiverError::Ok;
    // A caster that closes before its head is complete has said all it will.
    if (!got) return Fail(m_received.isEmpty() ? CasterProblem::NoAnswer : CasterProblem::NotACaster);
  }
  return Fail(m_received.size() > kLongestHead ? CasterProblem::NotACaster : CasterProblem::NoAnswer);
}

void CNtripClient::ReadRestOfHead() {
  const Deadline deadline(kRestOfRefusal);
  std::array<char, kReadSize> buffer{};
  while (!m_received.contains(kHeadEnd) && !deadline.HasPassed() && m_received.size() <= kLongestHead) {
    const std::optional<qsizetype> got = m_socket.Read(buffer, kReadSlice, kReadGap);
    if (!got) return;
    m_received.append(buffer.data(), *got);
  }
}

rtkReceiverError CNtripClient::AskWithLogin(const CasterAddress& caster, const QByteArray& path,
                                            const RequestFor& request, CasterReply& reply) {
  if (const rtkReceiverError asked = Ask(caster, *request({}), reply); asked != rtkReceiverError::Ok) return asked;
  // A caster that wants Digest refuses the first request with its challenge, which the login then answers.
  const bool hasLogin = !caster.user.isEmpty() || !caster.password.isEmpty();
  if (reply.answer != CasterAnswer::LoginRefused || !hasLogin) return rtkReceiverError::Ok;
  const qsizetype headEnd = m_received.indexOf(kHeadEnd);
  const std::optional<DigestChallenge> challenge =
      ReadDigestChallenge(headEnd < 0 ? QByteArrayView(m_received) : QByteArrayView(m_received).first(headEnd));
  if (!challenge) return rtkReceiverError::Ok;
  return Ask(caster, *request(DigestAuthorization(*challenge, caster, path, ClientNonce(), 1)), reply);
}

rtkReceiverError CNtripClient::FetchSourceTable(const CasterAddress& caster, CNTRIPServiceList& services) {
  services.RemoveAllServices();
  if (!SourceTableRequest(caster)) return Fail(CasterProblem::Unreachable);
  CasterReply reply;
  const auto request = [&](const QByteArray& authorization) { return SourceTableRequest(caster, authorization); };
  if (const rtkReceiverError asked = AskWithLogin(caster, RequestPath({}), request, reply);
      asked != rtkReceiverError::Ok) {
    return asked;
  }
  // The list is asked for with no mount point: a caster that says it has no such thing does not answer as one.
  if (reply.answer == CasterAnswer::UnknownMountPoint) return Fail(CasterProblem::NotACaster);
  if (reply.answer != CasterAnswer::SourceTable) return Fail(ProblemOf(reply.answer));
  if (reply.chunked) m_chunks.emplace();
  QByteArray table;
  const auto take = [&](QByteArrayView bytes) {
    return m_chunks ? m_chunks->Feed(bytes, table) : (table += bytes, true);
  };
  if (!take(QByteArrayView(m_received).sliced(reply.headLength))) return Fail(CasterProblem::NotACaster);
  const Deadline deadline(kAnswerTimeout);
  std::array<char, kReadSize> buffer{};
  // The caster closes the connection after the table; the end line is not waited for beyond it.
  while (!IsSourceTableComplete(table) && !deadline.HasPassed() && table.size() <= kLargestSourceTable) {
    const std::optional<qsizetype> got = m_socket.Read(buffer, kReadSlice, kReadGap);
    if (!got) break;
    if (!take(QByteArrayView(buffer.data(), *got))) return Fail(CasterProblem::NotACaster);
  }
  Close();
  if (table.size() > kLargestSourceTable) return Fail(CasterProblem::TableTooLong);
  // A caster ends its table with its end line: one that stops before it has not listed every mount point, and the
  // one the surveyor looks for may be among those that did not come.
  if (!IsSourceTableComplete(table)) return Fail(CasterProblem::TableCut);
  ParseSourceTable(table, caster, services);
  return rtkReceiverError::Ok;
}

rtkReceiverError CNtripClient::Open(const CasterAddress& caster, const QString& mountPoint) {
  m_mountPoint = ShownName(mountPoint);
  // A refusal before anything is sent still names the caster.
  m_host = caster.host;
  m_port = caster.port;
  if (!StreamRequest(caster, mountPoint)) return Fail(CasterProblem::UnknownMountPoint);
  CasterReply reply;
  const auto request = [&](const QByteArray& authorization) {
    return StreamRequest(caster, mountPoint, authorization);
  };
  if (const rtkReceiverError asked = AskWithLogin(caster, RequestPath(mountPoint), request, reply);
      asked != rtkReceiverError::Ok) {
    return asked;
  }
  // A version 1 caster answers a mount point it does not have with its source table.
  if (reply.answer == CasterAnswer::SourceTable) return Fail(CasterProblem::UnknownMountPoint);
  if (reply.answer != CasterAnswer::Stream) return Fail(ProblemOf(reply.answer));
  if (reply.chunked) m_chunks.emplace();
  if (reply.headersMayFollow) m_lateHead.emplace();
  m_received.remove(0, reply.headLength);
  return rtkReceiverError::Ok;
}

std::optional<QByteArray> CNtripClient::WithoutLateHead(QByteArray bytes) {
  if (!m_lateHead) return bytes;
  *m_lateHead += bytes;
  // A read that found nothing yet says nothing of the head: the caster may still be waiting for the position, or
  // its answer may still be on its way over a slow link.
  if (m_lateHead->isEmpty()) return QByteArray();
  const CasterReply reply = ReadLateVersion1Headers(*m_lateHead);
  if (reply.answer == CasterAnswer::Incomplete && m_lateHead->size() <= kLongestHead) return QByteArray();
  if (reply.answer != CasterAnswer::Stream) {
    // LastProblem() reports it: Fail keeps the refusal for the link that reads this empty answer.
    std::ignore = Fail(CasterProblem::NotACaster);
    return {};
  }
  QByteArray stream = m_lateHead->sliced(reply.headLength);
  m_lateHead.reset();
  return stream;
}

std::optional<QByteArray> CNtripClient::Read(std::chrono::milliseconds timeout) {
  QByteArray bytes;
  if (!m_received.isEmpty()) {
    bytes.swap(m_received);
  } else {
    std::array<char, kReadSize> buffer{};
    const std::optional<qsizetype> got = m_socket.Read(buffer, timeout, kReadGap);
    if (!got) {
      if (m_problem == CasterProblem::None) m_problem = CasterProblem::Dropped;
      return {};
    }
    bytes = QByteArray(buffer.data(), *got);
  }
  // Version 1 streams come in no chunks.
  if (m_lateHead) return WithoutLateHead(std::move(bytes));
  if (!m_chunks) return bytes;
  QByteArray data;
  if (!m_chunks->Feed(bytes, data)) {
    std::ignore = Fail(CasterProblem::Dropped);
    return {};
  }
  return data;
}

bool CNtripClient::SendSentence(const QString& sentence) {
  const QByteArray line = sentence.toLatin1() + "\r\n";
  const std::scoped_lock lock(m_sending);
  return m_socket.Write(line) == line.size();
}

rtkReceiverError CNtripClient::LastError() const {
  return ErrorOf(m_problem);
}

QString CNtripClient::LastProblemText() const {
  return CasterProblemText(m_problem, m_host, m_port, m_mountPoint);
}

QString CasterProblemText(CasterProblem problem, const QString& host, int port, const QString& mountPoint) {
  switch (problem) {
    case CasterProblem::None:
      return {};
    case CasterProblem::Unreachable:
      return FormatResourceStringValue(kUnreachable, host, port);
    case CasterProblem::NoAnswer:
      return FormatResourceStringValue(kNoAnswer, host, port);
    case CasterProblem::NotACaster:
      return FormatResourceStringValue(kNotACaster, host, port);
    case CasterProblem::LoginRefused:
      return FormatResourceStringValue(kLoginRefused, host);
    case CasterProblem::UnknownMountPoint:
      return FormatResourceStringValue(kUnknownMountPoint, ShownName(mountPoint), host);
    case CasterProblem::Dropped:
      return FormatResourceStringValue(kDropped, ShownName(mountPoint), host);
    case CasterProblem::TableTooLong:
      return FormatResourceStringValue(kTableTooLong, host, CNtripClient::kLargestSourceTable / kMebibyte);
    case CasterProblem::TableCut:
      return FormatResourceStringValue(kTableCut, host);
  }
  return {};
}

rtkReceiverError CasterProblemError(CasterProblem problem) {
  return ErrorOf(problem);
}

CasterProblem CasterProblemOf(CasterAnswer answer) {
  return ProblemOf(answer);
}

}  // namespace rtk
