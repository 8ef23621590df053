#include "rtk/wire_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/text/numbers.h"

namespace rtk {
namespace {

constexpr int kBitsPerDigit = 4;
constexpr double kDegree = std::numbers::pi / 180;

struct Exchange {
  std::uint8_t request;
  std::uint8_t reply;
};

constexpr Exchange kExchanges[] = {
    {0x06, 0x07}, {0x08, 0x09}, {0x14, 0x15}, {0x16, 0x17}, {0x30, 0x31}, {0x32, 0x33}, {0x34, 0x35},
    {0x4A, 0x4B}, {0x54, 0x55}, {0x56, 0x57}, {0x77, 0x77}, {0x7A, 0x7A}, {0xB6, 0xB6}, {0xC0, 0x53},
};

std::uint8_t ByteOfDigits(QStringView pair) {
  return static_cast<std::uint8_t>(HexDigitValue(pair[0]) << kBitsPerDigit | HexDigitValue(pair[1]));
}

/// The axis of an angle: its hemisphere letters and its largest magnitude.
struct AngleAxis {
  char16_t positive;
  char16_t negative;
  double limit;
};
constexpr AngleAxis kLatitudeAxis{u'N', u'S', 90};
constexpr AngleAxis kLongitudeAxis{u'E', u'W', 180};

/// Digits with at most one decimal point: NMEA writes its angles with no sign and no exponent.
bool IsPlainDecimal(QStringView text) {
  qsizetype points = 0;
  for (const QChar character : text) {
    if (character == u'.') {
      ++points;
    } else if (character < u'0' || character > u'9') {
      return false;
    }
  }
  return points <= 1 && text != u".";
}

std::optional<double> Angle(QStringView degreesMinutes, QStringView hemisphere, const AngleAxis& axis) {
  if (hemisphere.size() != 1 || (hemisphere[0] != axis.positive && hemisphere[0] != axis.negative)) {
    return std::nullopt;
  }
  if (degreesMinutes.isEmpty() || !IsPlainDecimal(degreesMinutes)) return std::nullopt;
  const std::optional<double> value = platform::ReadWholeDouble(degreesMinutes);
  if (!value) return std::nullopt;
  const double degrees = std::floor(*value / 100);
  const double minutes = *value - degrees * 100;
  constexpr double kMinutesPerDegree = 60;
  if (minutes >= kMinutesPerDegree) return std::nullopt;
  const double angle = degrees + minutes / kMinutesPerDegree;
  if (angle > axis.limit) return std::nullopt;
  return (hemisphere[0] == axis.positive ? angle : -angle) * kDegree;
}

}  // namespace

std::optional<std::uint8_t> ComputeNmeaChecksum(QStringView sentence) {
  const qsizetype start = sentence.indexOf(u'$');
  const qsizetype end = sentence.lastIndexOf(u'*');
  if (start < 0 || end < start) return std::nullopt;
  std::uint8_t checksum = 0;
  for (const QChar character : sentence.first(end).sliced(start + 1)) checksum ^= character.cell();
  return checksum;
}

std::optional<std::uint8_t> GetNmeaChecksumField(QStringView sentence) {
  const qsizetype star = sentence.lastIndexOf(u'*');
  if (star <= 0 || star + 2 >= sentence.size()) return std::nullopt;
  return ByteOfDigits(sentence.sliced(star + 1));
}

bool VerifyNmeaChecksum(QStringView sentence) {
  const auto computed = ComputeNmeaChecksum(sentence);
  return computed && computed == GetNmeaChecksumField(sentence);
}

bool FitsSentence(QStringView text) {
  return std::ranges::none_of(text,
                              [](QChar c) { return c == u',' || c == u'*' || c == u'$' || c == u'\r' || c == u'\n'; });
}

std::optional<double> ReadNmeaLatitude(QStringView degreesMinutes, QStringView hemisphere) {
  return Angle(degreesMinutes, hemisphere, kLatitudeAxis);
}

std::optional<double> ReadNmeaLongitude(QStringView degreesMinutes, QStringView hemisphere) {
  return Angle(degreesMinutes, hemisphere, kLongitudeAxis);
}

std::uint8_t HexDigitValue(QChar digit) {
  const qsizetype value = QStringView(u"0123456789ABCDEF").indexOf(digit, 0, Qt::CaseInsensitive);
  return value < 0 ? kNotAHexDigit : static_cast<std::uint8_t>(value);
}

QString BytesToHex(QByteArrayView bytes) {
  return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

std::optional<QByteArray> HexToBytes(QStringView text, qsizetype maxBytes) {
  if (text.size() % 2 != 0) return std::nullopt;
  QByteArray bytes;
  for (; !text.isEmpty() && bytes.size() < maxBytes; text = text.sliced(2))
    bytes += static_cast<char>(ByteOfDigits(text));
  return bytes;
}

QByteArray CopyBytesReversed(QByteArrayView source) {
  QByteArray reversed = source.toByteArray();
  std::ranges::reverse(reversed);
  return reversed;
}

void ReverseElementBytes(std::span<char>& cursor, std::size_t elementSize, std::size_t elementCount) {
  for (; elementCount > 0 && cursor.size() >= elementSize; --elementCount) {
    std::ranges::reverse(cursor.first(elementSize));
    cursor = cursor.subspan(elementSize);
  }
}

std::uint8_t GetReplyPacketType(std::uint8_t requestType) {
  const auto* exchange = std::ranges::find(kExchanges, requestType, &Exchange::request);
  return exchange == std::end(kExchanges) ? kNoReplyPacket : exchange->reply;
}

}  // namespace rtk
