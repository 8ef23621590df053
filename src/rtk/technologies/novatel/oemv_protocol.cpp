#include "rtk/technologies/novatel/oemv_protocol.h"

#include <array>
#include <bit>

#include <QtEndian>

namespace rtk {
namespace {

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320U;
constexpr qsizetype kCrcLength = 4;
constexpr qsizetype kAsciiCrcDigits = 8;
constexpr qsizetype kResponseIdLength = 4;
constexpr int kHexBase = 16;

constexpr int kCom1 = 32;
constexpr int kCom2 = 64;
constexpr int kCom3 = 96;
constexpr int kAux = 2208;
constexpr int kNoPorts = 0;
constexpr std::array kIndexedPorts{kCom1, kCom2, kCom3, kAux};

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) != 0 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
    table[i] = crc;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

template <typename T>
void Put(QByteArray& bytes, T value) {
  std::array<char, sizeof(T)> raw{};
  qToLittleEndian(value, raw.data());
  bytes.append(raw.data(), static_cast<qsizetype>(raw.size()));
}

template <typename T>
T Get(QByteArrayView bytes, qsizetype at) {
  return qFromLittleEndian<T>(bytes.data() + at);
}

/// The port numbering of the binary SENDHEX command.
std::uint32_t OemvPortToAllPort(int port) {
  switch (port) {
    case kCom1:
      return 1;
    case kCom2:
      return 2;
    case kCom3:
      return 3;
    case kAux:
      return 16;
    default:
      return 0;
  }
}

QByteArray Line(const QString& text) {
  return text.toLatin1() + "\r\n";
}

}  // namespace

int COemvEnumList::FindValue(const QString& word) const {
  for (const auto& [text, code] : m_pairs)
    if (text == word) return code;
  return m_defaultCode;
}

QString COemvEnumList::FindText(int code) const {
  for (const auto& [text, value] : m_pairs)
    if (value == code) return text;
  return m_defaultWord;
}

const COemvEnumList& OemvPorts() {
  static const COemvEnumList ports = [] {
    COemvEnumList list(u"NOPORTS"_qs, kNoPorts);
    for (const auto& [word, code] : std::initializer_list<std::pair<const char16_t*, int>>{{u"NOPORTS", kNoPorts},
                                                                                           {u"COM1", kCom1},
                                                                                           {u"COM2", kCom2},
                                                                                           {u"COM3", kCom3},
                                                                                           {u"THISPORT", 192},
                                                                                           {u"ALLPORTS", 8},
                                                                                           {u"XCOM1", 416},
                                                                                           {u"XCOM2", 672},
                                                                                           {u"USB1", 1440},
                                                                                           {u"USB2", 1696},
                                                                                           {u"USB3", 1952},
                                                                                           {u"AUX", kAux},
                                                                                           {u"XCOM3", 2464}})
      list.Add(QString::fromUtf16(word), code);
    return list;
  }();
  return ports;
}

int OemvPortOfIndex(int index) {
  return index >= 0 && index < std::ssize(kIndexedPorts) ? kIndexedPorts[static_cast<std::size_t>(index)] : kNoPorts;
}

std::optional<int> OemvIndexOfPort(int port) {
  for (std::size_t i = 0; i < kIndexedPorts.size(); ++i)
    if (kIndexedPorts[i] == port) return static_cast<int>(i);
  return std::nullopt;
}

bool CPatternMatch::Feed(std::uint8_t byte) {
  const auto patternByte = [this](qsizetype at) { return static_cast<std::uint8_t>(m_pattern[at]); };
  if (m_matched < m_pattern.size() && patternByte(m_matched) == byte) {
    ++m_matched;
    return m_matched == m_pattern.size();
  }
  // The longest tail of the matched bytes that, with this byte behind it, begins the pattern.
  for (qsizetype kept = std::min(m_matched, m_pattern.size() - 1); kept > 0; --kept) {
    const QByteArrayView tail = QByteArrayView(m_pattern).sliced(m_matched - kept, kept);
    if (tail == QByteArrayView(m_pattern).first(kept) && patternByte(kept) == byte) {
      m_matched = kept + 1;
      return m_matched == m_pattern.size();
    }
  }
  m_matched = patternByte(0) == byte ? 1 : 0;
  return m_matched == m_pattern.size();
}

QByteArray EscapeBinaryMessage(QByteArrayView message, std::uint8_t byte, std::uint8_t inserted) {
  QByteArray escaped;
  escaped.reserve(message.size());
  for (const char c : message) {
    if (static_cast<std::uint8_t>(c) == byte) escaped.append(static_cast<char>(inserted));
    escaped.append(c);
  }
  return escaped;
}

std::uint32_t OemvCrc32(QByteArrayView bytes) {
  std::uint32_t crc = 0;
  for (const char byte : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (crc >> 8);
  return crc;
}

QByteArray BuildOemvBinaryCommand(std::uint16_t messageId, QByteArrayView body) {
  QByteArray message(kOemvBinarySync, 3);
  Put<std::uint8_t>(message, COemvHeader::kLength);
  Put<std::uint16_t>(message, messageId);
  Put<std::uint8_t>(message, 0);
  Put<std::uint8_t>(message, COemvHeader::kThisPort);
  Put<std::uint16_t>(message, static_cast<std::uint16_t>(body.size()));
  message.resize(COemvHeader::kLength, '\0');
  message.append(body);
  Put<std::uint32_t>(message, OemvCrc32(message));
  return message;
}

std::optional<COemvHeader> DecodeBinaryHeader(QByteArrayView message) {
  if (message.size() < COemvHeader::kLength || !message.startsWith(QByteArrayView(kOemvBinarySync, 3)))
    return std::nullopt;
  COemvHeader header;
  header.headerLength = Get<std::uint8_t>(message, 3);
  header.messageId = Get<std::uint16_t>(message, 4);
  header.messageType = Get<std::uint8_t>(message, 6);
  header.portAddress = Get<std::uint8_t>(message, 7);
  header.messageLength = Get<std::uint16_t>(message, 8);
  header.sequence = Get<std::uint16_t>(message, 10);
  header.idleTime = Get<std::uint8_t>(message, 12);
  header.timeStatus = Get<std::uint8_t>(message, 13);
  header.week = Get<std::uint16_t>(message, 14);
  header.milliseconds = Get<std::uint32_t>(message, 16);
  header.receiverStatus = Get<std::uint32_t>(message, 20);
  header.reserved = Get<std::uint16_t>(message, 24);
  header.softwareVersion = Get<std::uint16_t>(message, 26);
  return header;
}

rtkReceiverError CheckOemvBinaryMessage(QByteArrayView message) {
  const auto header = DecodeBinaryHeader(message);
  if (!header || header->headerLength < COemvHeader::kLength) return rtkReceiverError::BadReply;
  const qsizetype covered = qsizetype{header->headerLength} + header->messageLength;
  if (message.size() < covered + kCrcLength) return rtkReceiverError::BadReply;
  return OemvCrc32(message.first(covered)) == Get<std::uint32_t>(message, covered) ? rtkReceiverError::Ok
                                                                                   : rtkReceiverError::BadChecksum;
}

bool CheckOemvAsciiCrc(QByteArrayView line) {
  const qsizetype star = line.lastIndexOf('*');
  if (!line.startsWith('#') || star < 0) return false;
  const QByteArrayView digits = line.sliced(star + 1).trimmed();
  if (digits.size() != kAsciiCrcDigits) return false;
  bool ok = false;
  const std::uint32_t stored = digits.toUInt(&ok, kHexBase);
  return ok && stored == OemvCrc32(line.sliced(1, star - 1));
}

COemvResponse DecodeBinaryResponse(QByteArrayView message, std::uint32_t receivedTick) {
  COemvResponse response;
  response.m_receivedTick = receivedTick;
  const auto header = DecodeBinaryHeader(message);
  if (!header) return response;
  response.m_messageId = header->messageId;
  const qsizetype bodyAt = header->headerLength;
  if (header->messageLength < kResponseIdLength || message.size() < bodyAt + header->messageLength) return response;
  response.m_status = static_cast<int>(Get<std::uint32_t>(message, bodyAt));
  const QByteArrayView text = message.sliced(bodyAt + kResponseIdLength, header->messageLength - kResponseIdLength);
  const qsizetype end = text.indexOf('\0');
  response.m_text = QString::fromLatin1(end < 0 ? text : text.first(end));
  return response;
}

COemvResponse DecodeAbbreviatedResponse(QByteArrayView line, std::uint32_t receivedTick) {
  COemvResponse response;
  response.m_receivedTick = receivedTick;
  QByteArrayView text = line.startsWith('<') ? line.sliced(1) : line;
  while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
  response.m_text = QString::fromLatin1(text);
  response.m_status = response.m_text == u"OK" ? COemvResponse::kOk : -1;
  return response;
}

OemvReplyVerdict JudgeOemvReply(const QString& text) {
  if (text == u"OK") return {rtkReceiverError::Ok, false};
  if (text == u"ERROR:Requested log does not exist") return {rtkReceiverError::CommandRefused, false};
  if (text == u"ERROR:PRN not locked out") return {rtkReceiverError::SatelliteNotLockedOut, false};
  if (text == u"ERROR:PRN already locked out") return {rtkReceiverError::SatelliteAlreadyLockedOut, false};
  return {rtkReceiverError::CommandRefused, true};
}

QByteArray OemvFixPositionCommand(double latitudeDegrees, double longitudeDegrees, double height) {
  return Line(QString::asprintf("FIX POSITION %0.11f %0.11f %0.4f", latitudeDegrees, longitudeDegrees, height));
}

QByteArray OemvFixNoneCommand() {
  return Line(QString::asprintf("FIX NONE %f", 0.0));
}

QByteArray OemvSendHexCommand(int port, QByteArrayView bytes) {
  return Line(u"SENDHEX %1 %2 %3"_qs.arg(OemvPorts().FindText(port))
                  .arg(bytes.size())
                  .arg(QString::fromLatin1(bytes.toByteArray().toHex().toUpper())));
}

QByteArray OemvRtkQualityLevelCommand(int level) {
  return Line(level == 1 ? u"RTKQUALITYLEVEL NORMAL"_qs : u"RTKQUALITYLEVEL EXTRA_SAFE"_qs);
}

QByteArray OemvSbasControlCommand(bool enable) {
  return Line(enable ? u"SBASCONTROL ENABLE AUTO"_qs : u"SBASCONTROL DISABLE AUTO"_qs);
}

QByteArray OemvBinarySendHexCommand(int port, QByteArrayView bytes) {
  QByteArray body;
  Put<std::uint32_t>(body, OemvPortToAllPort(port));
  Put<std::uint32_t>(body, static_cast<std::uint32_t>(bytes.size()));
  body.append(bytes);
  return BuildOemvBinaryCommand(kOemvSendHexId, body);
}

namespace {

/// The port, the message id and its binary form with the reserved byte, which LOG and UNLOG begin with.
QByteArray LogTarget(int port, std::uint16_t messageId) {
  constexpr std::uint8_t kBinaryForm = 0;
  QByteArray body;
  Put<std::uint32_t>(body, static_cast<std::uint32_t>(port));
  Put<std::uint16_t>(body, messageId);
  Put<std::uint8_t>(body, kBinaryForm);
  Put<std::uint8_t>(body, 0);
  return body;
}

}  // namespace

QByteArray OemvBinaryLogCommand(int port, std::uint16_t messageId, OemvTrigger trigger, double periodSeconds) {
  constexpr double kNoOffset = 0.0;
  constexpr std::uint32_t kNoHold = 0;
  QByteArray body = LogTarget(port, messageId);
  Put<std::uint32_t>(body, static_cast<std::uint32_t>(trigger));
  Put<double>(body, periodSeconds);
  Put<double>(body, kNoOffset);
  Put<std::uint32_t>(body, kNoHold);
  return BuildOemvBinaryCommand(kOemvLogId, body);
}

QByteArray OemvBinaryUnlogCommand(int port, std::uint16_t messageId) {
  return BuildOemvBinaryCommand(kOemvUnlogId, LogTarget(port, messageId));
}

}  // namespace rtk
