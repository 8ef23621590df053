/*
 * Writes and reads 32-bit integers digit by digit, with sign texts around them and separators
 * between groups. Reading collects the digits first and settles the sign from the texts on both
 * sides, because the largest magnitude allowed depends on the sign. Text that does not fit returns
 * Ok with success false and value 0.
 */
#include "valueconv/integer_engine.h"

#include "valueconv/signs.h"
#include "valueconv/string_lists.h"

namespace valueconv {
namespace {

constexpr double kLargestPositive = 2147483647.0;
// One more than the positive limit, since the range reaches down to -2147483648.
constexpr double kLargestNegative = 2147483648.0;
constexpr double kDecimalBase = 10;

bool IsDigit(QChar character) {
  return character >= u'0' && character <= u'9';
}

}  // namespace

Result CIntegerEngine::SetGroupingSeparator(const QString& text) {
  return SetNonEmptyString(text, m_groupingSeparator);
}

Result CIntegerEngine::SetGroupingSize(int size) {
  if (size < 0 || size > kMaxGroupingSize) return Result::InvalidArgument;
  m_groupingSize = size;
  return Result::Ok;
}

Result CIntegerEngine::SetLeadingZeros(int zeros) {
  if (zeros < 0) return Result::InvalidArgument;
  m_leadingZeros = zeros;
  return Result::Ok;
}

Result CIntegerEngine::FormatTo(std::int32_t value, CTextBuilder& builder) {
  const bool negative = value < 0;
  // Widened before negating, because the magnitude of -2147483648 does not fit in 32 bits.
  const QString digits = QString::number(negative ? -static_cast<std::int64_t>(value) : value);
  builder.Append(negative ? m_negativePrefix : m_positivePrefix);
  const int zeros = std::max(m_leadingZeros - static_cast<int>(digits.size()), 0);
  int remaining = zeros + static_cast<int>(digits.size());
  const auto write = [&](QChar digit) {
    builder.AppendChar(digit);
    --remaining;
    // Groups are counted from the right by the digits still to come, padding zeros included: 5
    // with four digits and groups of three is written 0,005. The last digit gets no separator
    // after it.
    if (m_groupingSize > 0 && remaining > 0 && remaining % m_groupingSize == 0) builder.Append(m_groupingSeparator);
  };
  for (int index = 0; index < zeros; ++index) write(u'0');
  for (const QChar digit : digits) write(digit);
  builder.Append(negative ? m_negativeSuffix : m_positiveSuffix);
  return Result::Ok;
}

Result CIntegerEngine::ParseAt(CTextCursor& cursor, std::int32_t& value, bool& success) {
  value = 0;
  success = false;
  const SignTexts texts = Signs();
  const std::vector<bool> signs = MatchSigns(cursor, texts);

  // Any two digits may have a grouping separator between them; leniently a space separator needs no digit after it.
  const bool swallowSpaceGroups = LenientParsing() && m_groupingSeparator == u" ";
  std::vector<int> digits;
  bool pendingGroup = false;
  while (IsDigit(cursor.Peek())) {
    digits.push_back(cursor.Peek().unicode() - u'0');
    cursor.Advance(1);
    // The separator is consumed in either case; only the demand for a following digit is waived.
    // Otherwise a text such as "1," is refused.
    pendingGroup = cursor.AcceptString(m_groupingSeparator) && !swallowSpaceGroups;
  }
  if (digits.empty() || pendingGroup) return Result::Ok;
  const std::optional<Sign> sign = DecideSign(signs, MatchEndings(cursor, texts));
  if (!sign) return Result::Ok;

  const double largest = *sign == Sign::Negative ? kLargestNegative : kLargestPositive;
  std::int64_t magnitude = 0;
  for (const int digit : digits) {
    // Tests for overflow before multiplying, so the magnitude stays in bounds however long the
    // text is. After 214748364 a digit 8 is refused for a positive number but accepted for a
    // negative one. Leading zeros skip the test, which would divide by zero.
    if (magnitude != 0 && (largest - digit) / static_cast<double>(magnitude) < kDecimalBase) return Result::Ok;
    magnitude = magnitude * 10 + digit;
  }
  value = static_cast<std::int32_t>(*sign == Sign::Negative ? -magnitude : magnitude);
  success = true;
  return Result::Ok;
}

Result CIntegerEngine::LoadRegionalSettings(Lcid locale) {
  std::ignore = CIntegerValueEngine::LoadRegionalSettings(locale);
  QString value;
  const auto read = [&](LocaleItem item) { return Succeeded(GetLocaleString(locale, item, value)); };
  // Each step ends the loading on failure but keeps what earlier steps have set, so the order
  // decides what survives.
  if (!read(LocaleItem::ThousandSeparator) || Failed(SetGroupingSeparator(value))) return Result::Ok;
  // Only the first group size counts: "3;2;0" gives 3. An empty text becomes -1, which
  // SetGroupingSize refuses.
  if (!read(LocaleItem::Grouping) || Failed(SetGroupingSize(value.isEmpty() ? -1 : value[0].unicode() - u'0'))) {
    return Result::Ok;
  }
  if (!read(LocaleItem::LeadingZero)) return Result::Ok;
  m_leadingZeros = value.startsWith(u'0') ? 0 : 1;

  QString negativeSign;
  QString positiveSign;
  if (!read(LocaleItem::NegativeSign)) return Result::Ok;
  negativeSign = value;
  if (!read(LocaleItem::PositiveSign)) return Result::Ok;
  positiveSign = value;
  if (!read(LocaleItem::NegativeNumberMode)) return Result::Ok;
  // The signs are applied together, once both texts and the mode have been read.
  ApplyLocaleSigns(value, negativeSign, positiveSign);
  return Result::Ok;
}

}  // namespace valueconv
