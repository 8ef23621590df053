#include "platform/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QVarLengthArray>

#include "platform/text/format.h"

namespace platform {
namespace {

using Ascii = QVarLengthArray<char, 64>;

bool CanBeInNumber(QChar c) {
  return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'+');
}

bool IsDecimalDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

/// The value of a digit of any base up to 36, or 36 for a character that is none.
int DigitValue(QChar c) {
  constexpr int kNoDigit = 36;
  if (IsDecimalDigit(c)) return c.unicode() - u'0';
  const char16_t lower = c.toLower().unicode();
  if (lower >= u'a' && lower <= u'z') return lower - u'a' + 10;
  return kNoDigit;
}

bool IsSign(QChar c) {
  return c == u'+' || c == u'-';
}

/// The ASCII characters of a text already checked to hold only ASCII, without a leading plus sign, which
/// std::from_chars does not take.
Ascii ToAscii(QStringView text) {
  if (!text.isEmpty() && text.front() == u'+') text = text.sliced(1);
  Ascii ascii;
  for (const QChar c : text) ascii.append(static_cast<char>(c.unicode()));
  return ascii;
}

/// The parts of a decimal number as the outside-data grammar has them: [sign] digits [. digits] [e [sign] digits],
/// with at least one digit before the exponent.
struct DecimalShape {
  qsizetype wholeDigits = 0;
  qsizetype fractionDigits = 0;
  qsizetype mantissaEnd = 0;  ///< Where the exponent starts, or the end.
};

std::optional<DecimalShape> ShapeOf(QStringView text) {
  qsizetype at = 0;
  const auto skipDigits = [&] {
    const qsizetype from = at;
    while (at < text.size() && IsDecimalDigit(text[at])) ++at;
    return at - from;
  };
  DecimalShape shape;
  if (at < text.size() && IsSign(text[at])) ++at;
  shape.wholeDigits = skipDigits();
  if (at < text.size() && text[at] == u'.') {
    ++at;
    shape.fractionDigits = skipDigits();
  }
  if (shape.wholeDigits + shape.fractionDigits == 0) return std::nullopt;
  shape.mantissaEnd = at;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    ++at;
    if (at < text.size() && IsSign(text[at])) ++at;
    if (skipDigits() == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return shape;
}

/// True when a number that std::from_chars found out of range lies below the smallest double rather than above the
/// largest: its first significant digit stands at a negative power of ten.
bool IsTooSmall(QStringView text, const DecimalShape& shape) {
  qsizetype power = shape.wholeDigits;  // the power of ten just above the first significant digit
  const QStringView mantissa = text.first(shape.mantissaEnd);
  for (const QChar c : mantissa) {
    if (c == u'.' || IsSign(c)) continue;
    if (c != u'0') break;
    --power;
  }
  std::int64_t exponent = 0;
  if (shape.mantissaEnd < text.size()) {
    const Ascii digits = ToAscii(text.sliced(shape.mantissaEnd + 1));
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), exponent);
    if (error != std::errc{}) return digits.front() == '-';
  }
  // Compared so that neither side can overflow: the exponent may be the largest or smallest that an int64 holds.
  return exponent <= -power;
}

/// `options` go to std::from_chars, which knows neither white space nor a plus sign.
template <typename Number, typename... Options>
std::optional<LeadingNumber<Number>> ReadLeading(QStringView text, Options... options) {
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace()) ++start;
  if (text.sliced(start).startsWith(u'+') && !text.sliced(start).startsWith(u"+-")) ++start;

  Ascii ascii;
  for (qsizetype at = start; at < text.size() && CanBeInNumber(text[at]); ++at) ascii.append(text[at].toLatin1());

  Number value{};
  const auto [end, error] = std::from_chars(ascii.begin(), ascii.end(), value, options...);
  if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
  return LeadingNumber<Number>{value, start + (end - ascii.begin())};
}

QString BoundText(double bound) {
  return Format("%1", bound);
}

}  // namespace

QString NumberRange::Describe() const {
  const bool hasLowest = lowest > -kInfinity;
  const bool hasHighest = highest < kInfinity;
  if (hasLowest && hasHighest) {
    if (!lowestOpen && !highestOpen) return Format("from %1 to %2", BoundText(lowest), BoundText(highest));
    return Format("%1 %2 and %3 %4", lowestOpen ? "above" : "at least", BoundText(lowest),
                  highestOpen ? "below" : "at most", BoundText(highest));
  }
  if (hasLowest) return Format("%1 %2", lowestOpen ? "above" : "at least", BoundText(lowest));
  if (hasHighest) return Format("%1 %2", highestOpen ? "below" : "at most", BoundText(highest));
  return {};
}

NumberReading<double> ReadNumber(QStringView text, const NumberRange& range) {
  const QStringView trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {std::nullopt, NumberFault::Empty};
  const std::optional<DecimalShape> shape = ShapeOf(trimmed);
  if (!shape) return {std::nullopt, NumberFault::NotANumber};

  const Ascii ascii = ToAscii(trimmed);
  double value{};
  const auto [end, error] = std::from_chars(ascii.begin(), ascii.end(), value);
  if (error == std::errc::result_out_of_range && IsTooSmall(trimmed, *shape)) {
    value = trimmed.front() == u'-' ? -0.0 : 0.0;
  } else if (error != std::errc{} || !std::isfinite(value)) {
    return {std::nullopt, NumberFault::NotFinite};
  }
  if (!range.Contains(value)) return {std::nullopt, NumberFault::OutOfRange};
  return {value, NumberFault::None};
}

NumberReading<std::int64_t> ReadIntegerNumber(QStringView text, std::int64_t lowest, std::int64_t highest, int base) {
  const QStringView trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {std::nullopt, NumberFault::Empty};
  const QStringView digits = IsSign(trimmed.front()) ? trimmed.sliced(1) : trimmed;
  const bool allDigits =
      !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [base](QChar c) { return DigitValue(c) < base; });
  if (!allDigits) return {std::nullopt, NumberFault::NotANumber};

  const Ascii ascii = ToAscii(trimmed);
  std::int64_t value{};
  const auto [end, error] = std::from_chars(ascii.begin(), ascii.end(), value, base);
  if (error == std::errc::result_out_of_range) return {std::nullopt, NumberFault::OutOfRange};
  if (error != std::errc{} || end != ascii.end()) return {std::nullopt, NumberFault::NotANumber};
  if (value < lowest || value > highest) return {std::nullopt, NumberFault::OutOfRange};
  return {value, NumberFault::None};
}

QString DescribeNumberFault(QStringView field, QStringView text, NumberFault fault, const NumberRange& range) {
  switch (fault) {
    case NumberFault::None:
      return {};
    case NumberFault::Empty:
      return Format("%1 holds no number", field);
    case NumberFault::NotANumber:
      return Format("%1 \"%2\" is not a number", field, text);
    case NumberFault::NotFinite:
      return Format("%1 \"%2\" is not a finite number", field, text);
    case NumberFault::OutOfRange: {
      const QString allowed = range.Describe();
      if (allowed.isEmpty()) return Format("%1 %2 is out of range", field, text.trimmed());
      return Format("%1 %2 is out of range: it must be %3", field, text.trimmed(), allowed);
    }
  }
  return {};
}

std::optional<LeadingNumber<double>> ReadLeadingDouble(QStringView text) {
  return ReadLeading<double>(text);
}

std::optional<LeadingNumber<std::int64_t>> ReadLeadingInteger(QStringView text, int base) {
  return ReadLeading<std::int64_t>(text, base);
}

std::optional<double> ReadWholeDouble(QStringView text) {
  return ReadNumber(text).value;
}

std::optional<std::int64_t> ReadWholeInteger(QStringView text, int base) {
  return ReadIntegerNumber(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                           base)
      .value;
}

double ToDouble(QStringView text) {
  const auto number = ReadLeadingDouble(text);
  return number ? number->value : 0.0;
}

int ToInt(QStringView text) {
  using Limits = std::numeric_limits<int>;
  const auto number = ReadLeadingInteger(text);
  return number ? static_cast<int>(std::clamp<std::int64_t>(number->value, Limits::min(), Limits::max())) : 0;
}

}  // namespace platform
