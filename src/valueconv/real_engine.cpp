/*
 * Holds the number engine's checked setters, its loading from a locale and the conversion of a
 * double to text. FormatTo first scales the value for scientific output, then has GenerateDigits
 * round it to a digit string with a decimal position, and finally lays that out with padding,
 * grouping and fraction. Scaling has to come first because decimal places count on the scaled
 * value. Rounding to the requested places happens only in GenerateDigits; the layout just chooses
 * how many digits to show.
 */
#include "valueconv/real_engine.h"

#include <array>
#include <charconv>
#include <cmath>

#include "valueconv/string_lists.h"

namespace valueconv {
namespace {

// Fifteen digits hide the binary remainder of a double: 0.1 is stored slightly too large, yet its
// first fifteen digits are 1 and zeros.
constexpr int kSignificantDigits = 15;
/// Enough digits for the exact decimal expansion of any double, so that a tie is a true tie.
constexpr int kExactDigits = 770;
constexpr int kDecimalBase = 10;

// Reads the first character only, so "3;2;0" gives 3. Empty text gives -1, which SetGroupingSize
// refuses but SetDecimalPlaces takes as kAllDecimals.
int DigitOf(const QString& text) {
  return text.isEmpty() ? -1 : text[0].unicode() - u'0';
}

}  // namespace

/// The decimal digits of a rounded value: the value is 0.D times 10 to the power P.
struct CRealEngine::Digits {
  std::string digits;
  // 123.45 has point 3, 0.5 has 0 and 0.05 has -1.
  int point = 0;
  bool negative = false;
};

Result CRealEngine::SetDecimalPlaces(int places) {
  if (places < kAllDecimals) return Result::InvalidArgument;
  m_decimalPlaces = places;
  return Result::Ok;
}

Result CRealEngine::SetTrailingZeros(int zeros) {
  if (zeros < kAllTrailingZeros) return Result::InvalidArgument;
  m_trailingZeros = zeros;
  return Result::Ok;
}

Result CRealEngine::SetLeadingZeros(int zeros) {
  if (zeros < 0) return Result::InvalidArgument;
  m_leadingZeros = zeros;
  return Result::Ok;
}

Result CRealEngine::SetGroupingSize(int size) {
  // Zero is allowed and turns grouping off in FormatTo.
  if (size < 0 || size > kMaxGroupingSize) return Result::InvalidArgument;
  m_groupingSize = size;
  return Result::Ok;
}

Result CRealEngine::SetDecimalSeparator(const QString& text) {
  return SetNonEmptyString(text, m_decimalSeparator);
}
Result CRealEngine::SetGroupingSeparator(const QString& text) {
  return SetNonEmptyString(text, m_groupingSeparator);
}

Result CRealEngine::LoadRegionalSettings(Lcid locale) {
  // Each step runs only while the ones before it succeeded; those done stay applied.
  Result result = CConverterEngine::LoadRegionalSettings(locale);
  QString value;
  // After a failure this no longer asks the locale and returns false, which skips the remaining
  // steps.
  const auto read = [&](LocaleItem item) {
    if (Succeeded(result)) result = GetLocaleString(locale, item, value);
    return Succeeded(result);
  };
  if (read(LocaleItem::DecimalSeparator)) result = SetDecimalSeparator(value);
  if (read(LocaleItem::ThousandSeparator)) result = SetGroupingSeparator(value);
  if (read(LocaleItem::Grouping)) result = SetGroupingSize(DigitOf(value));
  if (read(LocaleItem::FractionDigits)) result = SetDecimalPlaces(DigitOf(value));
  if (read(LocaleItem::LeadingZero)) m_leadingZeros = value.startsWith(u'0') ? 0 : 1;
  if (Failed(result)) return result;
  m_trailingZeros = 0;

  QString negativeSign;
  QString positiveSign;
  if (read(LocaleItem::NegativeSign)) negativeSign = value;
  if (read(LocaleItem::PositiveSign)) positiveSign = value;
  // The signs are applied together with the mode or not at all; a failure here still leaves the
  // separators and digit counts changed.
  if (!read(LocaleItem::NegativeNumberMode)) return result;
  ApplyLocaleSigns(value, negativeSign, positiveSign);
  return Result::Ok;
}

CRealEngine::Digits CRealEngine::GenerateDigits(double value) const {
  Digits digits{.digits = "0", .point = 0, .negative = std::signbit(value)};
  if (value == 0) {
    // Fifteen significant zeros, so that zero shows no fraction digits.
    if (m_decimalPlaces == kAllDecimals) digits.digits.assign(kSignificantDigits, '0');
    return digits;
  }

  std::array<char, kExactDigits + 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                          std::chars_format::scientific, kExactDigits);
  const std::string_view text(buffer.data(), end - buffer.data());
  const std::size_t exponentAt = text.find('e');
  std::string exact;
  for (const char character : text.substr(0, exponentAt)) {
    if (character != '.') exact += character;
  }
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over.
  std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+'), text.data() + text.size(), exponent);
  digits.point = exponent + 1;

  int kept = kSignificantDigits;
  if (m_decimalPlaces != kAllDecimals) {
    // The minimum caps the total at fifteen digits. For 123.456 with two places, point is 3 and
    // kept 5, giving 12346.
    kept = digits.point + std::min(m_decimalPlaces, kSignificantDigits - 1 - exponent);
  }
  // With two places, 0.004 keeps no digit and becomes zero, while 0.006 passes on and is carried
  // up to 0.01.
  if (kept < 0 || (kept == 0 && exact[0] < '5')) {
    digits.digits = "0";
    digits.point = 0;
    return digits;
  }
  // Round to nearest on the exact expansion, a tie going away from zero.
  std::string rounded = exact.substr(0, kept);
  if (static_cast<std::size_t>(kept) < exact.size() && exact[kept] >= '5') {
    int index = kept - 1;
    // A carry runs through nines: 9.99 to one place turns 99 into 100 and moves point from 1 to 2.
    for (; index >= 0 && rounded[index] == '9'; --index) rounded[index] = '0';
    if (index >= 0) {
      ++rounded[index];
    } else {
      rounded.insert(rounded.begin(), '1');
      ++digits.point;
    }
  }
  digits.digits = rounded;
  return digits;
}

Result CRealEngine::FormatTo(double value, CTextBuilder& builder) {
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  const bool scientific = m_realFormat == static_cast<std::int32_t>(rxfRealFormats::rxfScientific);
  int exponent = 0;
  // Zero is left out because multiplying it would never bring it up to 1 and the loop would not
  // end.
  if (scientific && value != 0) {
    while (GreaterWithTolerance(std::fabs(value), kDecimalBase)) {
      ++exponent;
      value /= kDecimalBase;
    }
    while (LessWithTolerance(std::fabs(value), 1)) {
      --exponent;
      value *= kDecimalBase;
    }
  }

  Digits generated = GenerateDigits(value);
  const std::string& digits = generated.digits;
  const int point = generated.point;
  const int count = static_cast<int>(digits.size());
  const int zeros = static_cast<int>(
      digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
  // A value that rounds to zero never shows a negative sign.
  const bool negative = generated.negative && count != zeros;
  builder.Append(negative ? m_negativePrefix : m_positivePrefix);

  const int integerDigits = std::max(point, m_leadingZeros);
  int pad = m_leadingZeros - std::max(point, 0);
  // Without this a zero with no leading zeros and no fraction would print no digit.
  if (integerDigits == 0 && count == zeros &&
      (m_trailingZeros == 0 || (m_trailingZeros == kAllTrailingZeros && m_decimalPlaces <= 0))) {
    pad = 1;
  }
  int used = 0;
  // Integer and fraction share this position. Past the last digit it supplies zeros, which fill up
  // 1e20 after its fifteen digits.
  const auto nextDigit = [&] { return used < count ? QChar(digits[used++]) : QChar(u'0'); };
  int remaining = std::max(pad, 0) + std::max(point, 0);
  const auto appendIntegerDigit = [&](QChar digit) {
    builder.AppendChar(digit);
    --remaining;
    // Counting the digits still to come places the separators: 1234567 in threes has six left
    // after the 1, giving 1,234,567.
    if (m_groupingSize > 0 && remaining > 0 && remaining % m_groupingSize == 0) builder.Append(m_groupingSeparator);
  };
  for (int index = 0; index < pad; ++index) appendIntegerDigit(u'0');
  for (int index = 0; index < point; ++index) appendIntegerDigit(nextDigit());

  int fraction = 0;
  if (m_decimalPlaces == kAllDecimals) {
    int trailing = 0;
    for (int index = count - 1; index >= used && digits[index] == '0'; --index) ++trailing;
    fraction = std::max(m_trailingZeros, kSignificantDigits - point - trailing);
  } else if (m_trailingZeros == kAllTrailingZeros) {
    fraction = m_decimalPlaces;
  } else if (m_trailingZeros < m_decimalPlaces) {
    int dropped = std::max(0, m_decimalPlaces - (count - used));
    for (int index = count - 1; index >= used; --index) {
      if (digits[index] != '0') {
        // Zeros between separator and first digit are not in digits, so they were counted as
        // dropped; the negative point takes them back. For 0.05 with four places, 3 becomes 2 and
        // two digits show.
        if (point < 0) dropped += point;
        break;
      }
      ++dropped;
    }
    fraction = std::max(m_trailingZeros, m_decimalPlaces - dropped);
  } else {
    fraction = m_trailingZeros;
  }
  if (fraction > 0) {
    builder.Append(m_decimalSeparator);
    const int leading = std::max(-point, 0);
    for (int index = 0; index < fraction; ++index) builder.AppendChar(index < leading ? QChar(u'0') : nextDigit());
  }
  builder.Append(negative ? m_negativeSuffix : m_positiveSuffix);
  // The exponent follows the suffix, the order in which ParseAt reads them.
  if (scientific) builder.Append(m_exponentSymbol + QString::number(exponent));
  return Result::Ok;
}

}  // namespace valueconv
