#include "instruments/reply_parsing.h"

#include <algorithm>

#include "instruments/namespace.h"
#include "platform/text/numbers.h"

namespace instruments {

int ParseIntAt(const QString& text, qsizetype position) {
  return ToInt(text.mid(position));
}

std::uint16_t ParseHexWord(const QString& text) {
  constexpr int kDigitsPerWord = 4;
  static const QString kHexDigits = "0123456789ABCDEF";

  std::uint16_t value = 0;
  for (const QChar character : text.left(kDigitsPerWord).toUpper()) {
    const qsizetype digit = kHexDigits.indexOf(character);
    if (digit < 0) break;
    value = static_cast<std::uint16_t>(value * kHexDigits.size() + digit);
  }
  return value;
}

QString TokenAt(const QString& text, const QString& separators, qsizetype position) {
  const QString rest = text.mid(position);
  const auto end = std::ranges::find_first_of(rest, separators);
  return rest.left(end - rest.begin());
}

std::optional<qsizetype> FindCommaField(int comma, const QString& text) {
  if (comma < 1) return {};

  qsizetype position = 0;
  for (int passed = 0; passed < comma; ++passed) {
    const qsizetype found = text.indexOf(',', position);
    if (found < 0) return {};
    position = found + 1;
  }
  if (position >= text.size()) return {};
  return position;
}

std::optional<int> ReadBatteryPercent(QStringView text) {
  constexpr std::int64_t kFullBattery = 100;
  const std::optional<std::int64_t> percent = platform::ReadIntegerNumber(text, 0, kFullBattery).value;
  return percent ? std::optional(static_cast<int>(*percent)) : std::nullopt;
}

std::optional<int> ReadAveragingCount(const QString& reply, qsizetype position) {
  constexpr std::int64_t kLargestCount = 99;
  static const QString kValueEnds = QStringLiteral(" \x03\x04\r\n");
  const std::optional<std::int64_t> count =
      platform::ReadIntegerNumber(TokenAt(reply, kValueEnds, position), 0, kLargestCount).value;
  return count ? std::optional(static_cast<int>(*count)) : std::nullopt;
}

bool VerifyNmeaChecksum(const QString& sentence) {
  const qsizetype start = sentence.indexOf('$');
  const qsizetype star = sentence.indexOf('*');
  if (start < 0 || star < start) return false;

  // The checksum is two hexadecimal digits, neither fewer nor more: a sum of four digits whose last two happen to
  // match, or of one digit, belongs to a sentence that was damaged.
  constexpr qsizetype kChecksumDigits = 2;
  const auto isHex = [](QChar c) { return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F'); };
  const QString digits = sentence.mid(star + 1, kChecksumDigits);
  const qsizetype after = star + 1 + kChecksumDigits;
  if (digits.size() != kChecksumDigits || !std::ranges::all_of(digits, isHex) ||
      (after < sentence.size() && isHex(sentence[after]))) {
    return false;
  }

  std::uint8_t checksum = 0;
  for (const QChar character : sentence.mid(start + 1, star - start - 1)) checksum ^= character.cell();
  return checksum == ParseHexWord(digits);
}

QString FirstWholeNmeaSentence(const QString& text) {
  // Each sentence ends at the first "*" after its "$"; a start cut short before it is passed over. A sentence whose
  // checksum fails, as one that lost bytes from its middle and its line end, gives way to a whole one after it; when
  // none follows, it is the one given, so that its checksum is reported.
  std::optional<QString> damaged;
  for (qsizetype start = text.indexOf('$'); start >= 0;) {
    const qsizetype star = text.indexOf('*', start);
    if (star < 0) return damaged.value_or(text.mid(text.lastIndexOf('$')));
    QString sentence = text.mid(text.lastIndexOf('$', star));
    if (VerifyNmeaChecksum(sentence)) return sentence;
    if (!damaged) damaged = std::move(sentence);
    start = text.indexOf('$', star);
  }
  return damaged.value_or(text);
}

}  // namespace instruments
