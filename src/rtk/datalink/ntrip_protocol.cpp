#include "rtk/datalink/ntrip_protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include <QCryptographicHash>
#include <QList>

#include "branding/branding_info.h"

// The requests and answers follow the NTRIP standard, version 1.0 (2004) and version 2.0 (2011): a version 1 caster
// answers "ICY 200 OK" or "SOURCETABLE 200 OK", a version 2 caster answers in HTTP/1.1 with its content type.
namespace rtk {
namespace {

constexpr auto kLineEnd = "\r\n";
constexpr auto kHeadEnd = "\r\n\r\n";
constexpr auto kEndOfTable = "ENDSOURCETABLE";
constexpr auto kStreamRecord = "STR";
constexpr auto kVersion1Stream = "ICY 200 OK";
constexpr auto kVersion1Table = "SOURCETABLE 200 OK";
constexpr auto kHttp = "HTTP/1.";
constexpr auto kTableContent = "gnss/sourcetable";
/// The types under which casters send a stream; a caster that sends none is taken at its status.
constexpr std::array<QByteArrayView, 2> kStreamContent{"gnss/data", "application/octet-stream"};
constexpr auto kChunked = "chunked";
/// Version 1 casters that refuse say so in a line of their own.
constexpr auto kBadPassword = "ERROR - Bad Password";
constexpr auto kBadMountPoint = "ERROR - Bad Mountpoint";

/// Header names are short words of letters, digits and hyphens.
constexpr qsizetype kLongestHeaderName = 64;
constexpr int kHttpOk = 200;
constexpr int kHttpUnauthorised = 401;
constexpr int kHttpNotFound = 404;

/// The fields of an STR record, by position in the standard's table.
enum StreamField {
  kMountPoint = 1,
  kFormat = 3,
  kNavigationSystems = 6,
  kNetwork = 7,
  kNmea = 11,
  kSolution = 12,
  kGenerator = 13,
  kAuthentication = 15,
  kFee = 16,
};
constexpr qsizetype kShortestRecord = kFormat + 1;

/// A hexadecimal chunk size has at most this many digits, with room for an extension.
constexpr qsizetype kLongestSizeLine = 64;

QByteArray UserAgent() {
  return "NTRIP " + branding::CHvnBrandingInfo::Instance()->GetAppNameInt().toLatin1() + "/1.0";
}

/// A host, a mount point or a login may carry no byte that would end a request line or a header.
bool IsPlainRequestText(const QString& text) {
  return std::ranges::none_of(text, [](QChar c) { return c.unicode() <= u' ' || c.unicode() >= 0x7F; });
}

QByteArray Request(const QByteArray& path, const CasterAddress& caster, const QByteArray& authorization,
                   NtripVersion version = NtripVersion::Two) {
  const bool two = version == NtripVersion::Two;
  // Asked in HTTP/1.0, a caster may not send its answer in chunks (RFC 9112, section 6.1).
  QByteArray request = "GET " + path + (two ? " HTTP/1.1" : " HTTP/1.0") + kLineEnd;
  request += "Host: " + caster.host.toLatin1() + ':' + QByteArray::number(caster.port) + kLineEnd;
  if (two) request += QByteArray("Ntrip-Version: Ntrip/2.0") + kLineEnd;
  request += "User-Agent: " + UserAgent() + kLineEnd;
  if (!authorization.isEmpty()) {
    request += "Authorization: " + authorization + kLineEnd;
  } else if (!caster.digest && (!caster.user.isEmpty() || !caster.password.isEmpty())) {
    const QByteArray login = (caster.user + u':' + caster.password).toUtf8();
    request += "Authorization: Basic " + login.toBase64() + kLineEnd;
  }
  request += QByteArray("Connection: close") + kLineEnd;
  return request + kLineEnd;
}

/// The status of an HTTP answer's first line; 0 when it has none. A status is three digits: "+200" or "0200" is none.
int HttpStatus(QByteArrayView statusLine) {
  constexpr qsizetype kStatusDigits = 3;
  const QList<QByteArray> words = statusLine.toByteArray().split(' ');
  if (words.size() < 2 || words[1].size() != kStatusDigits) return 0;
  const bool digits = std::ranges::all_of(words[1], [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return digits ? words[1].toInt() : 0;
}

CasterAnswer AnswerOfRefusal(int status) {
  switch (status) {
    case kHttpUnauthorised:
      return CasterAnswer::LoginRefused;
    case kHttpNotFound:
      return CasterAnswer::UnknownMountPoint;
    default:
      return CasterAnswer::NotACaster;
  }
}

/// The head's lines, each header whole: a line that starts with a blank continues the header before it, as an older
/// server folds a long value, so that its value is not lost for a line of its own. The status line has no header to
/// continue, so a blank before the first header does not hide it in the status.
QList<QByteArray> UnfoldedLines(QByteArrayView head) {
  QList<QByteArray> lines;
  for (const QByteArray& line : head.toByteArray().split('\n')) {
    const bool continues = lines.size() > 1 && (line.startsWith(' ') || line.startsWith('\t'));
    if (continues) {
      lines.back() += ' ' + line.trimmed();
    } else {
      lines.append(line.trimmed());
    }
  }
  return lines;
}

/// The values of every header of that name, without regard to its case.
QList<QByteArray> HeaderValues(QByteArrayView head, QByteArrayView name) {
  QList<QByteArray> values;
  for (const QByteArray& line : UnfoldedLines(head)) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && QByteArrayView(line).first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      values.append(line.sliced(colon + 1).trimmed());
  }
  return values;
}

/// The one value of a header that a head may give once; nothing when it gives two that differ.
std::optional<QByteArray> SingleHeaderValue(QByteArrayView head, QByteArrayView name) {
  const QList<QByteArray> values = HeaderValues(head, name);
  if (values.isEmpty()) return QByteArray();
  const bool same = std::ranges::all_of(values, [&](const QByteArray& value) { return value == values.front(); });
  return same ? std::optional(values.front()) : std::nullopt;
}

/// The type and subtype of a Content-Type, without its parameters, in lower case.
QByteArray MediaType(const QByteArray& value) {
  return value.split(';').front().trimmed().toLower();
}

/// Whether the body comes in chunks, from every Transfer-Encoding header's list of codings, of which chunked must be
/// the last. Nothing for a body in a coding that no caster uses and that cannot be read here, such as gzip.
std::optional<bool> IsChunked(QByteArrayView head) {
  QList<QByteArray> codings;
  for (const QByteArray& value : HeaderValues(head, "Transfer-Encoding")) {
    for (const QByteArray& coding : value.split(',')) {
      const QByteArray name = coding.trimmed().toLower();
      if (!name.isEmpty() && name != "identity") codings.append(name);
    }
  }
  if (codings.isEmpty()) return false;
  if (codings.size() == 1 && codings.front() == kChunked) return true;
  return std::nullopt;
}

/// Whether the body comes in a content coding, such as gzip that a proxy may put on it, which cannot be read here:
/// its bytes are neither corrections nor a table.
bool IsEncoded(QByteArrayView head) {
  for (const QByteArray& value : HeaderValues(head, "Content-Encoding")) {
    for (const QByteArray& coding : value.split(',')) {
      const QByteArray name = coding.trimmed().toLower();
      if (!name.isEmpty() && name != "identity") return true;
    }
  }
  return false;
}

/// The parameters of a challenge, "name=value" or "name=\"quoted value\"", separated by commas.
QList<std::pair<QByteArray, QByteArray>> ChallengeParameters(QByteArrayView text) {
  QList<std::pair<QByteArray, QByteArray>> parameters;
  qsizetype at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
  };
  for (skipBlanks(); at < text.size(); skipBlanks()) {
    const qsizetype equals = text.indexOf('=', at);
    if (equals < 0) break;
    QByteArray name = text.sliced(at, equals - at).trimmed().toByteArray().toLower();
    at = equals + 1;
    QByteArray value;
    if (at < text.size() && text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
      ++at;
    } else {
      const qsizetype comma = text.indexOf(',', at);
      const qsizetype end = comma < 0 ? text.size() : comma;
      value = text.sliced(at, end - at).trimmed().toByteArray();
      at = end;
    }
    parameters.append({std::move(name), std::move(value)});
  }
  return parameters;
}

std::optional<DigestChallenge> ReadChallenge(QByteArrayView value) {
  constexpr QByteArrayView kScheme = "Digest";
  // The scheme's name is read without regard to case, as HTTP reads it.
  if (value.size() <= kScheme.size() || value.first(kScheme.size()).compare(kScheme, Qt::CaseInsensitive) != 0 ||
      (value[kScheme.size()] != ' ' && value[kScheme.size()] != '\t')) {
    return std::nullopt;
  }
  DigestChallenge challenge;
  bool known = true;
  bool qopOffered = false;
  for (const auto& [name, text] : ChallengeParameters(value.sliced(kScheme.size()))) {
    if (name == "realm") {
      challenge.realm = text;
    } else if (name == "nonce") {
      challenge.nonce = text;
    } else if (name == "opaque") {
      challenge.opaque = text;
    } else if (name == "stale") {
      challenge.stale = text.compare("true", Qt::CaseInsensitive) == 0;
    } else if (name == "qop") {
      qopOffered = true;
      for (const QByteArray& each : text.split(',')) challenge.qopAuth |= each.trimmed() == "auth";
    } else if (name == "algorithm") {
      QByteArray algorithm = text.toUpper();
      challenge.session = algorithm.endsWith("-SESS");
      if (challenge.session) algorithm.chop(5);
      if (algorithm == "SHA-256") {
        challenge.algorithm = DigestChallenge::Algorithm::Sha256;
      } else if (algorithm != "MD5") {
        known = false;
      }
    }
  }
  // A caster that offers only a protection other than "auth" cannot be answered.
  if (!known || challenge.nonce.isEmpty() || (qopOffered && !challenge.qopAuth)) return std::nullopt;
  return challenge;
}

QByteArray Hash(DigestChallenge::Algorithm algorithm, const QByteArray& text) {
  return QCryptographicHash::hash(text, algorithm == DigestChallenge::Algorithm::Sha256 ? QCryptographicHash::Sha256
                                                                                        : QCryptographicHash::Md5)
      .toHex();
}

/// A value as a quoted string of a header.
QByteArray Quoted(const QByteArray& value) {
  QByteArray quoted = value;
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + quoted + '"';
}

bool StartsWith(QByteArrayView received, QByteArrayView word) {
  return received.size() >= word.size() ? received.startsWith(word) : word.startsWith(received);
}

bool IsHeaderNameCharacter(char character) {
  return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '-';
}

/// Whether a head lets its body be corrections: no type, or one of a stream's, given once, and no content coding.
bool NamesAStream(QByteArrayView head) {
  const std::optional<QByteArray> contentType = SingleHeaderValue(head, "Content-Type");
  if (!contentType || IsEncoded(head)) return false;
  const QByteArray content = MediaType(*contentType);
  return content.isEmpty() || std::ranges::find(kStreamContent, content) != kStreamContent.end();
}

/// Whether a version 1 head says that its body is no corrections: coded, or of a type that only an internet radio or
/// a web server sends. Older casters label their streams loosely, so any other type stands.
bool GivesNoStream(QByteArrayView head) {
  constexpr std::array<QByteArrayView, 3> kMediaKinds{"audio/", "video/", "image/"};
  constexpr std::array<QByteArrayView, 5> kDocuments{"text/html", "application/xhtml+xml", "application/json",
                                                     "text/xml", "application/xml"};
  if (IsEncoded(head)) return true;
  return std::ranges::any_of(HeaderValues(head, "Content-Type"), [&](const QByteArray& value) {
    const QByteArray type = MediaType(value);
    return std::ranges::any_of(kMediaKinds, [&](QByteArrayView kind) { return type.startsWith(kind); }) ||
           std::ranges::find(kDocuments, QByteArrayView(type)) != kDocuments.end();
  });
}

/// A version 1 stream follows its status line, though some casters send header lines, and the empty line that ends
/// them, first; those are no corrections. The stream cannot be taken for a header: an RTCM 3 frame starts with 0xD3,
/// RTCM 2 has no colon nor line end among its bytes, and the others are binary frames of their own.
CasterReply Version1StreamReply(QByteArrayView received, qsizetype statusEnd) {
  const QByteArrayView rest = received.sliced(statusEnd);
  if (rest.startsWith(kLineEnd)) return {CasterAnswer::Stream, statusEnd + 2};
  if (rest == "\r") return {};
  const auto name = std::ranges::find_if_not(rest, IsHeaderNameCharacter);
  const qsizetype nameLength = name - rest.begin();
  if (name == rest.end()) {
    // Nothing after the status line yet: the stream may wait for the rover's position. A name that is still
    // coming is waited for.
    if (nameLength == 0) return {.answer = CasterAnswer::Stream, .headLength = statusEnd, .headersMayFollow = true};
    return nameLength > kLongestHeaderName ? CasterReply{CasterAnswer::Stream, statusEnd} : CasterReply{};
  }
  if (nameLength == 0 || nameLength > kLongestHeaderName || *name != ':') return {CasterAnswer::Stream, statusEnd};
  const qsizetype headEnd = received.indexOf(kHeadEnd, statusEnd);
  if (headEnd < 0) return {};
  // The same status begins an internet radio's answer: header lines that give the body as audio, a web page or a
  // compressed body say that its bytes are no corrections.
  const bool noStream = GivesNoStream(received.first(headEnd + 2));
  return {noStream ? CasterAnswer::NotACaster : CasterAnswer::Stream, headEnd + 4};
}

}  // namespace

std::optional<QByteArray> SourceTableRequest(const CasterAddress& caster, const QByteArray& authorization) {
  if (!IsPlainRequestText(caster.host)) return {};
  return Request(RequestPath({}), caster, authorization);
}

QByteArray RequestPath(const QString& mountPoint) {
  return '/' + mountPoint.toLatin1();
}

std::optional<DigestChallenge> ReadDigestChallenge(QByteArrayView head) {
  std::optional<DigestChallenge> chosen;
  for (const QByteArray& value : HeaderValues(head, "WWW-Authenticate")) {
    const std::optional<DigestChallenge> challenge = ReadChallenge(value);
    if (!challenge) continue;
    if (!chosen || (chosen->algorithm == DigestChallenge::Algorithm::Md5 &&
                    challenge->algorithm == DigestChallenge::Algorithm::Sha256)) {
      chosen = challenge;
    }
  }
  return chosen;
}

QByteArray DigestAuthorization(const DigestChallenge& challenge, const CasterAddress& caster, const QByteArray& path,
                               const QByteArray& clientNonce, int nonceCount) {
  const auto h = [&](const QByteArray& text) { return Hash(challenge.algorithm, text); };
  const QByteArray user = caster.user.toUtf8();
  const QByteArray count = QByteArray::number(nonceCount, 16).rightJustified(8, '0');
  QByteArray first = h(user + ':' + challenge.realm + ':' + caster.password.toUtf8());
  if (challenge.session) first = h(first + ':' + challenge.nonce + ':' + clientNonce);
  const QByteArray second = h("GET:" + path);
  const QByteArray response =
      challenge.qopAuth ? h(first + ':' + challenge.nonce + ':' + count + ':' + clientNonce + ":auth:" + second)
                        : h(first + ':' + challenge.nonce + ':' + second);
  QByteArray algorithm = challenge.algorithm == DigestChallenge::Algorithm::Sha256 ? "SHA-256" : "MD5";
  if (challenge.session) algorithm += "-sess";
  QByteArray header = "Digest username=" + Quoted(user) + ", realm=" + Quoted(challenge.realm) +
                      ", uri=" + Quoted(path) + ", algorithm=" + algorithm + ", nonce=" + Quoted(challenge.nonce);
  if (challenge.qopAuth) header += ", nc=" + count + ", cnonce=" + Quoted(clientNonce) + ", qop=auth";
  header += ", response=" + Quoted(response);
  if (!challenge.opaque.isEmpty()) header += ", opaque=" + Quoted(challenge.opaque);
  return header;
}

std::optional<QByteArray> StreamRequest(const CasterAddress& caster, const QString& mountPoint,
                                        const QByteArray& authorization) {
  if (mountPoint.isEmpty() || !IsPlainRequestText(mountPoint) || !IsPlainRequestText(caster.host)) return {};
  // The login travels encoded, so any character may be in it.
  return Request(RequestPath(mountPoint), caster, authorization);
}

std::optional<QByteArray> Version1StreamRequest(const CasterAddress& caster, const QString& mountPoint) {
  if (!StreamRequest(caster, mountPoint)) return {};
  return Request(RequestPath(mountPoint), caster, {}, NtripVersion::One);
}

CasterReply ReadCasterReply(QByteArrayView received) {
  const qsizetype firstLineEnd = received.indexOf(kLineEnd);
  if (received.startsWith(kVersion1Stream)) {
    if (firstLineEnd < 0) return {};
    return Version1StreamReply(received, firstLineEnd + 2);
  }
  if (received.startsWith(kBadPassword)) return {CasterAnswer::LoginRefused, received.size()};
  if (received.startsWith(kBadMountPoint)) return {CasterAnswer::UnknownMountPoint, received.size()};
  const bool table = received.startsWith(kVersion1Table);
  const bool http = received.startsWith(kHttp);
  if (!table && !http) {
    const bool mayStillBe = StartsWith(received, kVersion1Stream) || StartsWith(received, kVersion1Table) ||
                            StartsWith(received, kHttp) || StartsWith(received, kBadPassword) ||
                            StartsWith(received, kBadMountPoint);
    return {mayStillBe ? CasterAnswer::Incomplete : CasterAnswer::NotACaster, 0};
  }
  if (firstLineEnd < 0) return {};
  // A refusal needs no more than its status line: some casters send nothing after it.
  if (const int status = HttpStatus(received.first(firstLineEnd)); http && status != kHttpOk)
    return {AnswerOfRefusal(status), received.size()};
  const qsizetype headEnd = received.indexOf(kHeadEnd);
  if (headEnd < 0) return {};
  const QByteArrayView head = received.first(headEnd + 2);
  const std::optional<bool> chunked = IsChunked(head);
  // A head that gives two types for its body is no caster's: which of them the body is cannot be told.
  const std::optional<QByteArray> contentType = SingleHeaderValue(head, "Content-Type");
  if (!chunked || !contentType || IsEncoded(head)) return {CasterAnswer::NotACaster, headEnd + 4};
  if (table || MediaType(*contentType) == kTableContent) return {CasterAnswer::SourceTable, headEnd + 4, *chunked};
  // A web page, a hotspot's login page or an error in JSON also answers 200: only a stream's type is one.
  return {NamesAStream(head) ? CasterAnswer::Stream : CasterAnswer::NotACaster, headEnd + 4, *chunked};
}

CasterReply ReadLateVersion1Headers(QByteArrayView received) {
  const QByteArray statusLine = QByteArray(kVersion1Stream) + kLineEnd;
  CasterReply reply = Version1StreamReply(statusLine + received.toByteArray(), statusLine.size());
  reply.headersMayFollow = false;
  if (reply.answer == CasterAnswer::Stream) reply.headLength -= statusLine.size();
  return reply;
}

namespace {

/// Where the table's end line begins; -1 when it has none.
qsizetype EndLineOf(QByteArrayView table) {
  // On a line of its own: a record may hold the word in one of its fields.
  const qsizetype size = QByteArrayView(kEndOfTable).size();
  for (qsizetype at = table.indexOf(kEndOfTable); at >= 0; at = table.indexOf(kEndOfTable, at + 1)) {
    const bool startsLine = at == 0 || table[at - 1] == '\n';
    const qsizetype end = at + size;
    const bool endsLine = end == table.size() || table[end] == '\r' || table[end] == '\n';
    if (startsLine && endsLine) return at;
  }
  return -1;
}

}  // namespace

bool IsSourceTableComplete(QByteArrayView table) {
  return EndLineOf(table) >= 0;
}

CorrectionFormat SourceTableFormat(const QString& format, bool networkSolution) {
  QString name = format.toUpper();
  name.remove(u' ').remove(u'_');
  if (name.startsWith("RTCM3")) {
    const QStringView version = QStringView(name).sliced(5);
    if (version.startsWith(u".2") || version.startsWith(u".3")) return CorrectionFormat::Rtcm32;
    if (version.startsWith(u".1")) return networkSolution ? CorrectionFormat::Rtcm31Network : CorrectionFormat::Rtcm31;
    return CorrectionFormat::Rtcm30;
  }
  if (name.startsWith("RTCM2")) {
    const QStringView version = QStringView(name).sliced(5);
    if (version.startsWith(u".3")) return CorrectionFormat::Rtcm23;
    if (version.startsWith(u".2")) return CorrectionFormat::Rtcm22;
    return CorrectionFormat::Rtcm21;
  }
  if (name.startsWith("RTCA")) return CorrectionFormat::Rtca;
  return CorrectionFormat::Unset;
}

namespace {

QStringList SourceTableFields(QStringView record) {
  // A field that holds a semicolon comes in quotation marks, which are not part of it. A quotation mark anywhere else,
  // or one that is not closed before a semicolon or the record's end, is a character of its field.
  QStringList fields;
  qsizetype at = 0;
  while (true) {
    if (record.sliced(at).startsWith(u'"')) {
      qsizetype close = record.indexOf(u'"', at + 1);
      while (close >= 0 && close + 1 < record.size() && record[close + 1] != u';')
        close = record.indexOf(u'"', close + 1);
      if (close >= 0) {
        fields.append(record.sliced(at + 1, close - at - 1).toString());
        if (close + 1 == record.size()) return fields;
        at = close + 2;
        continue;
      }
    }
    const qsizetype end = record.indexOf(u';', at);
    if (end < 0) {
      fields.append(record.sliced(at).toString());
      return fields;
    }
    fields.append(record.sliced(at, end - at).toString());
    at = end + 1;
  }
}

}  // namespace

void ParseSourceTable(QByteArrayView table, const CasterAddress& caster, CNTRIPServiceList& services) {
  // Whatever follows the end line, as a second table sent behind the first, is no part of it.
  if (const qsizetype end = EndLineOf(table); end >= 0) table = table.first(end);
  // Every record ends with its line end; what follows the last one is a record that the caster stopped sending in
  // its middle, whose format, position and network fields may be cut or missing.
  const QByteArrayView wholeLines = table.first(table.lastIndexOf('\n') + 1);
  for (const QByteArray& line : wholeLines.toByteArray().split('\n')) {
    const QStringList fields = SourceTableFields(QString::fromUtf8(line.trimmed()));
    const auto field = [&fields](int index) { return index < fields.size() ? fields[index].trimmed() : QString(); };
    if (fields.size() < kShortestRecord || fields[0] != kStreamRecord || field(kMountPoint).isEmpty()) continue;
    const bool network = field(kSolution) == "1";
    const QString authentication = field(kAuthentication).toUpper();
    CNTRIPServiceData service;
    service.SetServiceName(field(kMountPoint));
    service.SetIPAddress(caster.host);
    service.SetPort(caster.port);
    service.SetCorrectionType(SourceTableFormat(field(kFormat), network));
    if (!field(kNavigationSystems).isEmpty()) service.SetSystemType(field(kNavigationSystems));
    service.SetNetworkDescription(field(kNetwork));
    service.SetGenerator(field(kGenerator));
    service.SetGGARequired(field(kNmea) == "1");
    service.SetSolutionType(network ? rtkNTRIPSolutionTypes::Network : rtkNTRIPSolutionTypes::SingleBase);
    // A network that wants the rover's position computes a station near it; one that does not broadcasts.
    service.SetNetworkMode(network && service.GetGGARequired() ? RoverNetworkMode::Vrs : RoverNetworkMode::SingleBase);
    if (authentication == "N") {
      service.SetAuthType(rtkNTRIPAuthTypes::None);
    } else {
      service.SetAuthType(authentication == "D" ? rtkNTRIPAuthTypes::Digest : rtkNTRIPAuthTypes::Basic);
    }
    // A caster that does not say is taken to want a login, as most do.
    service.SetPasswordRequired(service.GetAuthType() != rtkNTRIPAuthTypes::None);
    service.SetPayService(field(kFee).toUpper() == "Y");
    services.AddTailService(std::move(service));
  }
}

bool ChunkDecoder::Feed(QByteArrayView bytes, QByteArray& data) {
  while (!bytes.empty() && m_state != State::Failed && m_state != State::Trailer) {
    switch (m_state) {
      case State::Size: {
        const char c = bytes.front();
        bytes = bytes.sliced(1);
        if (c == '\r') {
          m_state = State::SizeLineEnd;
        } else if (m_sizeLine.size() < kLongestSizeLine) {
          m_sizeLine += c;
        } else {
          m_state = State::Failed;
        }
        break;
      }
      case State::SizeLineEnd: {
        const bool lineFeed = bytes.front() == '\n';
        bytes = bytes.sliced(1);
        // Hexadecimal digits alone: the C library's reader would also take a sign, "0x" or a minus zero that ends
        // the body, none of which a chunk size has.
        const QByteArray size = m_sizeLine.split(';').front().trimmed();
        const bool digits = !size.isEmpty() && std::ranges::all_of(size, [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
        bool number = false;
        m_left = digits ? size.toLongLong(&number, 16) : -1;
        m_sizeLine.clear();
        if (!lineFeed || !number || m_left < 0) {
          m_state = State::Failed;
        } else {
          m_state = m_left == 0 ? State::Trailer : State::Data;
        }
        break;
      }
      case State::Data: {
        const qsizetype taken = std::min<qint64>(m_left, bytes.size());
        data.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        m_left -= taken;
        if (m_left == 0) {
          m_state = State::DataEnd;
          m_left = 2;
        }
        break;
      }
      case State::DataEnd: {
        const char expected = m_left == 2 ? '\r' : '\n';
        if (bytes.front() != expected) {
          m_state = State::Failed;
          break;
        }
        bytes = bytes.sliced(1);
        if (--m_left == 0) m_state = State::Size;
        break;
      }
      case State::Trailer:
      case State::Failed:
        break;
    }
  }
  return m_state != State::Failed;
}

}  // namespace rtk
