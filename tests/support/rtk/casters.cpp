/*
 * Runs correction casters on the loopback address and gathers what a receiver gets from them.
 * DigestCaster listens from its constructor on and serves on a thread of its own: Serve takes one
 * connection at a time, reads the request's header and records it, and Answer challenges the
 * client or sends it the table or the stream. A client that has no nonce yet therefore connects
 * twice, first to get one and then to answer it. The records are shared with the test's thread
 * under m_lock. Str2StrCaster runs an external program instead and feeds its standard input.
 */
#include "support/rtk/casters.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <thread>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "platform/ports/tcp_socket.h"
#include "support/child_process.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/loopback.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;
constexpr auto kPollStep = 20ms;

// Each challenge carries this same nonce and opaque value, so an answer to one connection's
// challenge is accepted on a later connection.
constexpr auto kNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
constexpr auto kOpaque = "5ccc069c403ebaf9f0171e9517f40e41";

/// The parameters of an Authorization header's Digest answer, each as it was quoted or not.
std::map<QByteArray, QByteArray> DigestFields(const QByteArray& request) {
  std::map<QByteArray, QByteArray> fields;
  const qsizetype at = request.indexOf("Authorization: Digest ");
  if (at < 0) return fields;
  const QByteArray line = request.mid(at, request.indexOf("\r\n", at) - at);
  // Group 2 holds a quoted value and group 3 a bare one: username="user" fills group 2,
  // nc=00000001 fills group 3.
  static const QRegularExpression field(R"re((\w+)=(?:"([^"]*)"|([^,\s]+)))re");
  for (auto match = field.globalMatch(QString::fromLatin1(line)); match.hasNext();) {
    const QRegularExpressionMatch each = match.next();
    // An empty quoted value is empty but not null, so the bare group is read only when the quoted
    // one took no part in the match.
    fields[each.captured(1).toLatin1()] = (each.captured(2).isNull() ? each.captured(3) : each.captured(2)).toLatin1();
  }
  return fields;
}

/// What the answer's response must be, worked out as RFC 7616 section 3.4.1 says.
QByteArray ExpectedResponse(const std::map<QByteArray, QByteArray>& fields, const QByteArray& password) {
  const auto value = [&](const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? QByteArray() : found->second;
  };
  // An answer that names no algorithm counts as MD5, which is the scheme's default.
  const auto kind = value("algorithm") == "SHA-256" ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
  const auto h = [kind](const QByteArray& text) { return QCryptographicHash::hash(text, kind).toHex(); };
  const QByteArray a1 = h(value("username") + ':' + value("realm") + ':' + password);
  const QByteArray a2 = h("GET:" + value("uri"));
  return h(a1 + ':' + value("nonce") + ':' + value("nc") + ':' + value("cnonce") + ':' + value("qop") + ':' + a2);
}

}  // namespace

DigestCaster::DigestCaster(QByteArray stream, bool md5Only, QByteArray format)
    : m_stream(std::move(stream)), m_md5Only(md5Only), m_format(std::move(format)) {
  const LoopbackListener listener = ListenOnLoopback(4);
  m_listener = listener.descriptor;
  m_port = listener.port;
  // The thread starts last, since Serve reads m_listener as soon as it runs.
  m_thread = std::thread([this] { Serve(); });
}

DigestCaster::~DigestCaster() {
  // The thread must have ended before the listener is closed, because Serve polls that descriptor
  // until it sees m_stop.
  m_stop = true;
  m_thread.join();
  ::close(m_listener);
}

std::vector<QByteArray> DigestCaster::Requests() const {
  const std::scoped_lock lock(m_lock);
  return m_requests;
}

std::vector<QByteArray> DigestCaster::Admitted() const {
  const std::scoped_lock lock(m_lock);
  return m_admitted;
}

void DigestCaster::Serve() {
  while (!m_stop) {
    pollfd waiting{m_listener, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(kPollStep.count())) <= 0) continue;
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0) continue;
    QByteArray request;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    // The header may come in pieces, so reading goes on to the blank line. The client closing, ten
    // seconds passing or m_stop ends it early, and what has come by then is still recorded and
    // answered.
    while (!request.contains("\r\n\r\n") && std::chrono::steady_clock::now() < end && !m_stop) {
      pollfd readable{client, POLLIN, 0};
      if (::poll(&readable, 1, static_cast<int>(kPollStep.count())) <= 0) continue;
      char buffer[1024];
      const ssize_t got = ::read(client, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, got);
    }
    {
      // The lock is let go before Answer, which takes it again for m_admitted; one thread cannot
      // lock a std::mutex twice.
      const std::scoped_lock lock(m_lock);
      m_requests.push_back(request);
    }
    Answer(client, request);
    ::close(client);
  }
}

void DigestCaster::Answer(int client, const QByteArray& request) {
  const auto send = [client](const QByteArray& bytes) {
    std::ignore = ::write(client, bytes.constData(), bytes.size());
  };
  const std::map<QByteArray, QByteArray> fields = DigestFields(request);
  const auto field = [&](const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? QByteArray() : found->second;
  };
  const bool admitted = !fields.empty() && field("username") == kUser && field("realm") == kRealm &&
                        field("nonce") == kNonce && field("opaque") == kOpaque && field("qop") == "auth" &&
                        field("response") == ExpectedResponse(fields, kPassword) &&
                        (!m_md5Only || field("algorithm") == "MD5");
  if (!admitted) {
    QByteArray refusal = "HTTP/1.1 401 Unauthorized\r\n";
    const QByteArray challenge =
        QByteArray(" realm=\"") + kRealm + "\", qop=\"auth\", nonce=\"" + kNonce + "\", opaque=\"" + kOpaque + "\"\r\n";
    if (!m_md5Only) refusal += "WWW-Authenticate: Digest algorithm=SHA-256," + challenge;
    refusal += "WWW-Authenticate: Digest algorithm=MD5," + challenge;
    send(refusal + "Content-Length: 0\r\n\r\n");
    return;
  }
  {
    const std::scoped_lock lock(m_lock);
    m_admitted.push_back(field("algorithm"));
  }
  // The space after the slash keeps this branch to the bare path; a request for /DIGEST goes on to
  // the next one.
  if (request.startsWith("GET / ")) {
    send(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\nSTR;") + kMountPoint + ";Test;" +
         m_format + ";1004(1);2;GPS;NET;DEU;48.1;11.5;0;0;test;none;D;N;0;\r\nENDSOURCETABLE\r\n");
  } else if (request.startsWith(QByteArray("GET /") + kMountPoint + ' ')) {
    // The stream follows the status line at once, with no blank line between, and ends when Serve
    // closes the connection.
    send("ICY 200 OK\r\n" + m_stream);
  } else {
    send("HTTP/1.1 404 Not Found\r\n\r\n");
  }
}

void CollectedCorrections::Append(const CCorrectionDataBlock& block) {
  const std::scoped_lock lock(m_lock);
  EXPECT_LE(block.m_count, CCorrectionDataBlock::kCapacity);
  m_bytes.append(reinterpret_cast<const char*>(block.m_data.data()), block.m_count);
  m_formats.push_back(block.m_format);
}

QByteArray CollectedCorrections::Bytes() const {
  const std::scoped_lock lock(m_lock);
  return m_bytes;
}

std::vector<CorrectionFormat> CollectedCorrections::Formats() const {
  const std::scoped_lock lock(m_lock);
  return m_formats;
}

QByteArray SampleRtcm3Stream() {
  constexpr int kFrames = 60;
  constexpr char kMessage1005 = 0x3E;  // the high bits of its number
  QByteArray frames;
  for (int i = 0; i < kFrames; ++i) {
    // The lengths stay within 8 to 207 bytes and differ from frame to frame: i = 1 gives 45, and i
    // = 6 gives 8 + 222 % 200 = 30.
    QByteArray message(8 + (i * 37) % 200, static_cast<char>(i));
    message[0] = kMessage1005;
    frames += Rtcm3Frame(message);
  }
  // Three header bytes and three of CRC make this frame 1026 bytes long.
  return frames + Rtcm3Frame(QByteArray(1020, '\x5A'));
}

bool WaitForLoopback(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

Str2StrCaster::Str2StrCaster() : m_port(FreeLoopbackPort()) {
  const QString out = QString("ntripc://%1:%2@:%3/%4:%5").arg(kUser, kPassword).arg(m_port).arg(kMountPoint, kRecord);
  ::test::StartEndingWithThisTestProgram(m_process, "str2str", {"-out", out});
  EXPECT_TRUE(m_process.waitForStarted()) << "str2str, of the rtklib package, is needed";
  platform::TcpSocket probe;
  EXPECT_TRUE(WaitForLoopback([&] { return probe.Connect("127.0.0.1", m_port); })) << "str2str does not listen";
}

void Str2StrCaster::Feed(const QByteArray& bytes) {
  m_process.write(bytes);
  EXPECT_TRUE(m_process.waitForBytesWritten());
}

void Str2StrCaster::Stop() {
  // The destructor calls this too, so after a test has stopped the caster the second call returns
  // here.
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished();
}

}  // namespace rtk::test
