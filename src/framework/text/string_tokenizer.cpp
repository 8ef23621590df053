#include "framework/text/string_tokenizer.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

#include "platform/text/numbers.h"

namespace framework {
namespace {

// The C library's conversions that these formats were written for saturate: an integer beyond every range reads as the
// nearest limit, and a decimal too small for a double reads as zero. Only a decimal too large for one is no number.

/// The sign, if any, and what follows it; white space before the number is skipped.
std::pair<bool, QStringView> SplitSign(QStringView text) {
  text = text.trimmed();
  const bool isNegative = text.startsWith(u'-');
  if (isNegative || text.startsWith(u'+')) text = text.sliced(1);
  return {isNegative, text};
}

constexpr int kDecimal = 10;

bool IsDigitOfBase(QChar c, int base) {
  const char16_t unit = c.toLower().unicode();
  const int value = unit >= u'0' && unit <= u'9'   ? unit - u'0'
                    : unit >= u'a' && unit <= u'z' ? unit - u'a' + kDecimal
                                                   : base;
  return value < base;
}

/// The limit that an integer which the reader refused saturates at, or none when the text starts no integer at all.
std::optional<std::int64_t> SaturatedInteger(QStringView text, int base) {
  const auto [isNegative, digits] = SplitSign(text);
  if (digits.isEmpty() || !IsDigitOfBase(digits.front(), base)) return std::nullopt;
  return isNegative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

/// The power of ten of the first digit that is not 0 (0 for the units, -1 for the tenths), and what follows the digits;
/// none for a text that starts with no digits or only zeros.
std::optional<std::pair<std::int64_t, QStringView>> OrderOfDigits(QStringView number) {
  // The place of the first digit that is not 0: its index in the whole part, or -1, -2, ... in the fraction.
  std::optional<std::int64_t> firstPlace;
  std::int64_t wholeDigits = 0;
  std::int64_t fractionPlace = 0;
  bool isFraction = false;
  qsizetype at = 0;
  for (; at < number.size(); ++at) {
    const QChar c = number[at];
    if (c == u'.' && !isFraction) {
      isFraction = true;
      continue;
    }
    if (!IsDigitOfBase(c, kDecimal)) break;
    if (isFraction) --fractionPlace;
    if (!firstPlace && c != u'0') firstPlace = isFraction ? fractionPlace : wholeDigits;
    if (!isFraction) ++wholeDigits;
  }
  if (!firstPlace) return std::nullopt;
  // In the whole part the units are its last digit.
  const std::int64_t power = *firstPlace < 0 ? *firstPlace : wholeDigits - 1 - *firstPlace;
  return std::pair{power, number.sliced(at)};
}

/// Zero, with the number's sign, for a decimal that the reader refused as too small for a double; none otherwise.
std::optional<double> UnderflowedDecimal(QStringView text) {
  const auto [isNegative, number] = SplitSign(text);
  const auto digits = OrderOfDigits(number);
  if (!digits) return std::nullopt;
  const auto [power, rest] = *digits;
  std::int64_t exponent = 0;
  if (rest.startsWith(u'e', Qt::CaseInsensitive)) {
    const QStringView exponentText = rest.sliced(1);
    // An exponent beyond 64 bits saturates as well.
    if (const auto value = ReadLeadingInteger(exponentText)) {
      exponent = value->value;
    } else if (const auto limit = SaturatedInteger(exponentText, kDecimal)) {
      exponent = *limit;
    }
  }
  if (exponent >= -power) return std::nullopt;
  return isNegative ? -0.0 : 0.0;
}

}  // namespace

void CStringTokenizer::SetText(QString text) {
  m_text = std::move(text);
  m_position = 0;
}

std::optional<QString> CStringTokenizer::TakeToken(bool keepDelimiter) {
  if (m_trimLeft) SkipWhiteSpace();
  if (AtEnd()) return Error();

  const qsizetype start = m_position;
  while (!AtEnd() && !AtDelimiter()) ++m_position;
  qsizetype end = m_position;
  if (!AtEnd()) {
    const QChar delimiter = m_text.at(m_position++);
    if (keepDelimiter) ++end;
    if (m_mergeSpace) SkipRestOfSeparator(delimiter);
  }
  while (m_trimRight && end > start && m_text.at(end - 1).isSpace()) --end;
  return m_text.sliced(start, end - start);
}

void CStringTokenizer::SkipWhiteSpace() {
  while (!AtEnd() && m_text.at(m_position).isSpace()) ++m_position;
}

void CStringTokenizer::SkipRestOfSeparator(QChar delimiter) {
  SkipWhiteSpace();
  if (!delimiter.isSpace() || !AtDelimiter()) return;
  ++m_position;
  SkipWhiteSpace();
}

// The tokenizer reads a token's leading number, as the C library's conversion does: its callers' formats ask for that
// reading. A field of outside data that must be wholly a number is read with platform::ReadNumber instead.
std::optional<double> CStringTokenizer::GetNextTokenDouble() {
  const QString token = GetNextToken().value_or(QString());
  if (const auto number = ReadLeadingDouble(token)) return number->value;
  if (const auto zero = UnderflowedDecimal(token)) return zero;
  return Error();
}

std::optional<std::int64_t> CStringTokenizer::TakeInteger(int base) {
  constexpr int kHexadecimal = 16;
  QString token = GetNextToken().value_or(QString()).trimmed();
  if (base == kHexadecimal && token.startsWith(u"0x", Qt::CaseInsensitive)) token.remove(0, 2);
  // The leading number, as for GetNextTokenDouble.
  if (const auto number = ReadLeadingInteger(token, base)) return number->value;
  if (const auto limit = SaturatedInteger(token, base)) return limit;
  return Error();
}

std::optional<int> CStringTokenizer::GetNextTokenInt(int base, bool checkRange) {
  const auto number = TakeInteger(base);
  if (!number) return std::nullopt;
  const auto value = static_cast<int>(std::clamp<std::int64_t>(*number, INT_MIN, INT_MAX));
  if (checkRange && (value == INT_MIN || value == INT_MAX)) return Error();
  return value;
}

std::optional<unsigned> CStringTokenizer::GetNextTokenUInt(int base, bool checkRange) {
  const auto number = TakeInteger(base);
  if (!number) return std::nullopt;
  // A negative number is taken from 2^32, as the unsigned conversion does, as long as it is no further below 0 than the
  // largest value lies above it.
  const bool isBeyond = *number > UINT_MAX || *number < -static_cast<std::int64_t>(UINT_MAX);
  const auto value = isBeyond ? UINT_MAX : static_cast<unsigned>(*number);
  if (checkRange && value == UINT_MAX) return Error();
  return value;
}

std::optional<std::uint16_t> CStringTokenizer::GetNextTokenUShort(int base, bool checkRange) {
  const auto number = GetNextTokenUInt(base, checkRange);
  if (!number) return std::nullopt;
  return static_cast<std::uint16_t>(*number);
}

std::nullopt_t CStringTokenizer::Error() const {
  if (m_throwOnError) throw TokenError();
  return std::nullopt;
}

}  // namespace framework
