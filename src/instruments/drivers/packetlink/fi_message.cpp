/*
 * Builds, carries and decodes single function-interface messages in one growable byte buffer, and
 * words the trace lines about them. The buffer may be larger than the message: m_length, not the
 * array's size, marks the end. Reads go through Take, which moves the cursor and, on a short
 * message, sets a lasting overrun mark instead of stopping the caller, so a decoder can read a
 * whole row of fields and check IsOverrun once at the end. For a response, ReadStatus comes first,
 * as it puts the cursor on the result bytes.
 */
#include "instruments/drivers/packetlink/fi_message.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "framework/text/locale_settings.h"
#include "instruments/logs.h"
#include "platform/text/code_pages.h"

namespace instruments {
namespace {

constexpr std::uint8_t kKindShift = 6;
constexpr std::uint8_t kKindMask = 0xC0;
constexpr std::uint8_t kSubFieldShift = 3;
constexpr std::uint8_t kSubFieldMask = 0x38;
constexpr std::uint16_t kIdentifierMask = 0x07FF;
/// Growth asks for this much beyond what an append needs.
constexpr int kGrowthMargin = 2;
/// The link layer's header before the FI message: flags, length, addressee and sender.
constexpr int kLinkHeaderSize = 5;

constexpr auto kSerious = "SERIOUS COMMAND FAILURE DETECTED:";
constexpr auto kUnrecognised = "Instrument returned unrecognised request status.";

enum UnusualStatus : std::uint8_t {
  kUnreachablePosition = 81,
  kLaserConflict = 82,
  kAccessDenied = 88,
  kBadState = 89,
  kCameraModeRefused = 210,
};

bool IsUsualStatus(int status) {
  switch (status) {
    case TS_OK:
    case TS_ABORTED:
    case TS_NOT_ALLOWED:
    case TS_IN_PROGRESS:
    case TS_NO_TARGET:
    case TS_FI_NOT_FOUND:
    case TS_EVENT_FOLLOWS:
    case TS_VAR_OPERATION_FAILED:
      return true;
    default:
      // A closed range: by the status table, 94 to 99.
      return status >= TS_VARIABLE_ID_NOT_FOUND && status <= TS_FAIL;
  }
}

// Writes only the low byte, as two upper-case digits and a blank, so a wider value must be passed
// in pieces: 0x0107 gives "07 ".
void AppendHex(QString& text, int value) {
  text += QStringLiteral("%1 ").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

FIMessage::FIMessage(std::uint16_t identifier) {
  EnsureCapacity(kHeaderSize);
  SetKind(FIKind::Request);
  SetIdentifier(identifier);
}

// Makes room for `needed` bytes and guarantees a header: a message shorter than two bytes comes
// out with a zero header and length 2, while one that has a header keeps its length.
void FIMessage::EnsureCapacity(int needed) {
  if (needed <= GetCapacity() && HasHeader()) return;
  const bool first = !HasHeader();
  // The first allocation holds the header, even for a copy of a message that has none.
  if (first) needed = std::max(needed, kHeaderSize);
  if (needed > GetCapacity()) {
    // The size is the next multiple of 512 strictly above the need: 2 gives 512, and 512 gives
    // 1024.
    QByteArray grown((needed / kCapacityStep + 1) * kCapacityStep, '\0');
    std::memcpy(grown.data(), m_bytes.constData(), static_cast<std::size_t>(m_length));
    m_bytes = std::move(grown);
  }
  if (first) {
    m_bytes[0] = '\0';
    m_bytes[1] = '\0';
    m_length = kHeaderSize;
  }
}

void FIMessage::SetKind(FIKind kind) {
  EnsureCapacity(kHeaderSize);
  m_bytes[1] = static_cast<char>((Byte(1) & ~kKindMask) | (static_cast<std::uint8_t>(kind) << kKindShift));
}

void FIMessage::SetSubField(int value) {
  EnsureCapacity(kHeaderSize);
  m_bytes[1] = static_cast<char>((Byte(1) & ~kSubFieldMask) | ((value << kSubFieldShift) & kSubFieldMask));
}

// Replaces bits 0-10 across both bytes and keeps the sub-field and kind: identifier 91 in a new
// request makes 0x405B, stored as 5B 40.
void FIMessage::SetIdentifier(std::uint16_t identifier) {
  EnsureCapacity(kHeaderSize);
  const auto header = static_cast<std::uint16_t>((Byte(0) | (Byte(1) << 8)) & ~kIdentifierMask);
  const auto value = static_cast<std::uint16_t>(header | (identifier & kIdentifierMask));
  m_bytes[0] = static_cast<char>(value & 0xFF);
  m_bytes[1] = static_cast<char>(value >> 8);
}

void FIMessage::Append(QByteArrayView bytes) {
  if (bytes.isEmpty()) return;  // an empty view may carry no data pointer at all
  EnsureCapacity(m_length + static_cast<int>(bytes.size()) + kGrowthMargin);
  std::memcpy(m_bytes.data() + m_length, bytes.data(), static_cast<std::size_t>(bytes.size()));
  m_length += static_cast<int>(bytes.size());
}

void FIMessage::AppendU8(std::uint8_t value) {
  Append(QByteArrayView(reinterpret_cast<const char*>(&value), 1));
}

void FIMessage::AppendU16(std::uint16_t value) {
  const char bytes[] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  Append(QByteArrayView(bytes, sizeof bytes));
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void FIMessage::AppendU32(std::uint32_t value) {
  AppendU16(static_cast<std::uint16_t>(value & 0xFFFF));
  AppendU16(static_cast<std::uint16_t>(value >> 16));
}

void FIMessage::AppendBytes(QByteArrayView bytes) {
  Append(bytes);
}

void FIMessage::SetPayload(QByteArrayView bytes) {
  EnsureCapacity(kHeaderSize + static_cast<int>(bytes.size()));
  std::memcpy(m_bytes.data() + kHeaderSize, bytes.data(), static_cast<std::size_t>(bytes.size()));
  m_length = kHeaderSize + static_cast<int>(bytes.size());
}

void FIMessage::SetBytes(QByteArrayView bytes) {
  // Copied first, since the view may point into this message's own buffer, which EnsureCapacity
  // can replace.
  const QByteArray copy = bytes.toByteArray();
  EnsureCapacity(static_cast<int>(copy.size()));
  std::memcpy(m_bytes.data(), copy.constData(), static_cast<std::size_t>(copy.size()));
  m_length = static_cast<int>(copy.size());
  m_overrun = false;
}

// The array becomes the buffer with no spare room, so the next append allocates. The cursor stays
// where it was.
void FIMessage::Adopt(QByteArray bytes) {
  m_length = static_cast<int>(bytes.size());
  m_bytes = std::move(bytes);
  m_overrun = false;
}

void FIMessage::TakeOver(FIMessage& other) {
  // Without this, handing a message to itself would put its cursor back to 2 and clear its overrun
  // mark.
  if (&other == this) return;
  Adopt(other.Release());
}

QByteArray FIMessage::Release() {
  QByteArray bytes = std::move(m_bytes);
  // Cuts off the spare capacity, so that the receiver can take the array's size as the message
  // length.
  bytes.truncate(m_length);
  m_bytes = QByteArray();
  m_length = 0;
  m_cursor = kHeaderSize;
  return bytes;
}

FIKind FIMessage::GetKind() const {
  return HasHeader() ? static_cast<FIKind>(Byte(1) >> kKindShift) : FIKind::None;
}

int FIMessage::GetSubField() const {
  return HasHeader() ? (Byte(1) & kSubFieldMask) >> kSubFieldShift : 0;
}

std::uint16_t FIMessage::GetIdentifier() const {
  return HasHeader() ? static_cast<std::uint16_t>((Byte(0) | (Byte(1) << 8)) & kIdentifierMask) : 0;
}

QByteArrayView FIMessage::GetPayload() const {
  return HasHeader() ? GetData().sliced(kHeaderSize) : QByteArrayView();
}

// A failed take moves the cursor to the end, so later reads of one byte or more fail too, rather
// than decode misplaced bytes. The view points into the buffer and holds only until the message
// changes.
QByteArrayView FIMessage::Take(int count) {
  if (m_cursor < 0 || count < 0 || m_cursor + count > m_length) {
    m_overrun = true;
    m_cursor = m_length;
    return {};
  }
  const QByteArrayView bytes = GetData().sliced(m_cursor, count);
  m_cursor += count;
  return bytes;
}

std::uint64_t FIMessage::ReadLittleEndian(int width) {
  const QByteArrayView bytes = Take(width);
  std::uint64_t value = 0;
  // Runs from the last byte to the first: 5B 40 gives 0x405B. After a failed Take there are no
  // bytes, and the value stays 0.
  for (qsizetype index = bytes.size(); index-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[index]);
  return value;
}

std::uint8_t FIMessage::ReadU8() {
  return static_cast<std::uint8_t>(ReadLittleEndian(sizeof(std::uint8_t)));
}

std::uint16_t FIMessage::ReadU16() {
  return static_cast<std::uint16_t>(ReadLittleEndian(sizeof(std::uint16_t)));
}

std::uint32_t FIMessage::ReadU32() {
  return static_cast<std::uint32_t>(ReadLittleEndian(sizeof(std::uint32_t)));
}

double FIMessage::ReadDouble() {
  return std::bit_cast<double>(ReadLittleEndian(sizeof(double)));
}

QString FIMessage::ReadShortString() {
  const int count = ReadU8();
  const QByteArrayView characters = Take(count);
  // The terminator has to be there too: if it is missing, the overrun mark is set and the text is
  // dropped.
  Take(1);
  return m_overrun ? QString() : QString::fromLatin1(characters);
}

// The cursor moves by the declared length even if the text ends sooner: length 5 with a 0 byte
// after "AB" gives "AB" and skips six bytes.
QString FIMessage::ReadLongString() {
  const int count = ReadU16();
  const int start = m_cursor;
  const QByteArrayView characters = Take(count + 1);
  if (m_overrun) return {};
  const auto end = characters.indexOf('\0');
  m_cursor = start + count + 1;
  return QString::fromLatin1(end < 0 ? characters.first(count) : characters.first(end));
}

QString FIMessage::ReadFixedString(int count) {
  const QByteArrayView characters = Take(count);
  const auto end = characters.indexOf('\0');
  // The instrument keeps these texts as the program sent them, in its code page.
  return DecodeText(end < 0 ? characters : characters.first(end), GetCodePage());
}

// Starts at the fixed status offset wherever the cursor stands, and leaves it at 3. An overrun
// mark set by an earlier read also gives TS_FAIL.
std::uint8_t FIMessage::ReadStatus(FIDriver driver) {
  SetCursor(kStatusOffset);
  const std::uint8_t status = ReadU8();
  if (IsOverrun()) {
    // A reply cut off before its status is no answer from the instrument: the request failed.
    WriteTrafficLog("FI Message: the reply ends before its request status.\n");
    return TS_FAIL;
  }
  for (const QString& line : StatusTrace(driver, status)) WriteTrafficLog(line + QLatin1Char('\n'));
  return status;
}

// Called on the reply, with the request as `other`: only this message's sub-field must be 0, and
// the kinds are not compared.
bool FIMessage::Matches(const FIMessage& other) const {
  return GetIdentifier() == other.GetIdentifier() && GetSubField() == 0;
}

// The texts for 81 and 82 belong to the Marlin driver and the one for 210 to the other; with the
// wrong driver the case breaks out to the two general lines at the end.
QStringList StatusTrace(FIDriver driver, int status) {
  if (IsUsualStatus(status)) return {};
  const bool marlin = driver == FIDriver::Marlin;
  switch (status) {
    case kUnreachablePosition:
      if (marlin) return {"Due to c and k some positions (with VA close/equal to 0 gon) are impossible to reach!"};
      break;
    case kLaserConflict:
      if (marlin) return {"combination of laser source and EDM mode caused conflicts and denied to switch on."};
      break;
    case kAccessDenied:
      return {kSerious, "CV does not have access to use the function."};
    case kBadState:
      return {"Instrument in bad state for this request."};
    case kCameraModeRefused:
      if (!marlin) return {"Wrong or incompatible SetModeImageAutoExposure or SetModeFormat."};
      break;
    default:
      break;
  }
  return {kSerious, kUnrecognised};
}

// The link header is rebuilt here, not taken from the wire. A request for function 91 without
// payload has 2 bytes and link length 7, so it reads "SNP Tx [ 00 07 00", then addressee and
// sender, then "5B 40 ]".
QString TrafficDump(FIDirection direction, int addressee, int sender, const FIMessage& message) {
  QString text = direction == FIDirection::Sent ? QStringLiteral("SNP Tx [ ") : QStringLiteral("SNP Rx [ ");
  const int linkLength = message.GetLength() + kLinkHeaderSize;
  AppendHex(text, 0);
  AppendHex(text, linkLength);
  AppendHex(text, linkLength >> 8);
  AppendHex(text, addressee);
  AppendHex(text, sender);
  for (const char byte : message.GetData()) AppendHex(text, static_cast<std::uint8_t>(byte));
  return text + QLatin1Char(']');
}

QString FunctionTrace(FIDirection direction, int fi, const FIMessage& message) {
  return QStringLiteral("%1 %2").arg(direction == FIDirection::Sent ? QStringLiteral("Tx") : QStringLiteral("Rx"),
                                     FunctionName(FIDriver::Marlin, fi, message.GetIdentifier()));
}

}  // namespace instruments
