/*
 * Fills a text with typed arguments in one of two styles: printf conversions, which use up the
 * arguments in order, or numbered placeholders from "%1" to "%9", which pick them by position. The
 * text itself decides the style, once for the whole of it. In the printf style each conversion is
 * parsed, its "*" counts are filled in, and the argument is converted by the type it really holds,
 * so a conversion letter that does not match never misreads it. Inserted text is not scanned
 * again, so a percent sign in an argument comes out as it is.
 */
#include "platform/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/text/numbers.h"

namespace platform {
namespace {

constexpr int kDefaultPrecision = 6;
constexpr int kWidestField = 4096;
constexpr int kLongestDouble = 320;  // digits before the point, sign and exponent
constexpr int kFromArgument = -2;    // "*"
constexpr int kNotGiven = -1;
constexpr int kMostPositionalArguments = 9;

/// One printf conversion, such as "%-8.3lf".
struct Conversion {
  // A view into the parsed text, which must outlive the conversion.
  QStringView flags;
  int width = kNotGiven;
  int precision = kNotGiven;
  bool is64Bit = false;
  char16_t type = 0;
  qsizetype length = 0;  // of the whole conversion in the text

  bool Has(char16_t flag) const { return flags.contains(QChar(flag)); }
  bool IsOneOf(QStringView types) const { return types.contains(QChar(type)); }
};

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

int TakeCount(QStringView& rest) {
  if (rest.startsWith(u'*')) {
    rest = rest.sliced(1);
    return kFromArgument;
  }
  int count = kNotGiven;
  for (; !rest.isEmpty() && IsDigit(rest.front()); rest = rest.sliced(1)) {
    // The limit is applied after each digit, so a long number cannot overflow: "99999" goes 9, 99,
    // 999, 4096, 4096.
    count = std::min(std::max(count, 0) * 10 + rest.front().digitValue(), kWidestField);
  }
  return count;
}

/// `text` starts at the percent sign.
std::optional<Conversion> ParseConversion(QStringView text) {
  Conversion conversion;
  qsizetype flagsEnd = 1;
  while (flagsEnd < text.size() && QStringView(u"-+ 0#").contains(text[flagsEnd])) ++flagsEnd;
  conversion.flags = text.sliced(1, flagsEnd - 1);

  QStringView rest = text.sliced(flagsEnd);
  conversion.width = TakeCount(rest);
  if (rest.startsWith(u'.')) {
    rest = rest.sliced(1);
    const int precision = TakeCount(rest);
    // A point without digits means precision 0, not the default of six: "%.0f" and "%.f" are the
    // same.
    conversion.precision = precision == kNotGiven ? 0 : precision;
  }
  // The first match ends the search, so "ll" must stand before "l" and "hh" before "h". A plain
  // "l" does not count as 64 bits.
  for (const QStringView size : {u"I64", u"ll", u"z", u"hh", u"h", u"l", u"L"}) {
    if (!rest.startsWith(size)) continue;
    conversion.is64Bit = size == u"I64" || size == u"ll" || size == u"z";
    rest = rest.sliced(size.size());
    break;
  }
  if (rest.isEmpty()) return std::nullopt;
  conversion.type = rest.front().unicode();
  // The rest now starts at the type letter. For "%-8.3lf" that is 7 characters less 1, plus 1 for
  // the letter itself: 7.
  conversion.length = text.size() - rest.size() + 1;
  return conversion.IsOneOf(u"diuxXofFeEgGcCsS") ? std::optional(conversion) : std::nullopt;
}

/// "%3d" and "%1.3f" are conversions; "%3 " is not, and nobody would write "%1d" as one.
bool IsPositional(QStringView text) {
  // The search goes on two characters later, so that the second sign of "%%" is not taken for the
  // start of a placeholder in "%%1".
  for (qsizetype at = text.indexOf(u'%'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'%', at + 2)) {
    if (text[at + 1] < u'1' || text[at + 1] > u'9') continue;
    const auto conversion = ParseConversion(text.sliced(at));
    if (!conversion || (conversion->width == 1 && conversion->precision == kNotGiven)) return true;
  }
  return false;
}

// Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 reads "0.3".
QString AsText(const FormatArgument& argument) {
  return std::visit(
      []<typename T>(const T& value) {
        if constexpr (std::is_same_v<T, QString>)
          return value;
        else if constexpr (std::is_same_v<T, double>)
          return QString::number(value, 'g', 15);
        else
          return QString::number(value);
      },
      argument.Get());
}

// A double loses its fraction when a whole number is asked for. Beyond 9e18, near the limit of 64
// bits, the cast would be undefined, so the result is 0, as it is for NaN, which fails the
// comparison. Text counts as 0 too, which matters only for a "*" count, since Convert prints text
// before it gets here.
template <typename Number>
Number AsNumber(const FormatArgument& argument) {
  return std::visit(
      []<typename T>(const T& value) -> Number {
        if constexpr (std::is_same_v<T, QString>)
          return 0;
        else if constexpr (std::is_same_v<T, double> && std::is_integral_v<Number>)
          return std::abs(value) < 9e18 ? static_cast<Number>(value) : 0;
        else
          return static_cast<Number>(value);
      },
      argument.Get());
}

// A width that was not given is negative and adds nothing; a text longer than the width is kept
// whole.
QString Pad(const QString& text, const Conversion& conversion) {
  return conversion.Has(u'-') ? text.leftJustified(conversion.width) : text.rightJustified(conversion.width);
}

// Zeros go between the sign and the digits, blanks outside both: "%+08.2f" of 3.5 pads "3.50" to
// seven places and gives "+0003.50". A "-" flag overrides the zeros.
QString SignAndPad(QString digits, bool negative, bool zerosAllowed, const Conversion& conversion) {
  QString sign;
  if (negative)
    sign = u'-';
  else if (conversion.Has(u'+'))
    sign = u'+';
  else if (conversion.Has(u' '))
    sign = u' ';

  if (zerosAllowed && conversion.Has(u'0') && !conversion.Has(u'-')) {
    digits = digits.rightJustified(conversion.width - sign.size(), u'0');
  }
  return Pad(sign + digits, conversion);
}

// The magnitude is negated as an unsigned number, so that the lowest 64-bit value does not
// overflow. A negative value in an unsigned conversion is cut to 32 bits unless a 64-bit size was
// given: -1 gives "ffffffff" for "%x" and sixteen f's for "%llx". A given precision sets the least
// number of digits and switches off the "0" flag.
QString FormatInteger(std::int64_t value, const Conversion& conversion) {
  const bool negative = value < 0 && conversion.IsOneOf(u"di");
  auto magnitude = static_cast<std::uint64_t>(value);
  if (negative)
    magnitude = 0 - magnitude;
  else if (value < 0 && !conversion.is64Bit)
    magnitude = static_cast<std::uint32_t>(value);

  const int base = conversion.IsOneOf(u"xX") ? 16 : conversion.type == u'o' ? 8 : 10;
  QString digits = QString::number(magnitude, base).rightJustified(conversion.precision, u'0');
  if (base == 16 && conversion.Has(u'#')) digits.prepend(u"0x");
  if (conversion.type == u'X') digits = digits.toUpper();
  return SignAndPad(digits, negative, conversion.precision < 0, conversion);
}

QString FormatReal(double value, const Conversion& conversion) {
  // Infinity and NaN become dashes that still fill the width, so columns stay aligned.
  if (!std::isfinite(value)) return Pad("---", conversion);

  const int precision = conversion.precision < 0 ? kDefaultPrecision : conversion.precision;
  const auto style = conversion.IsOneOf(u"fF")   ? std::chars_format::fixed
                     : conversion.IsOneOf(u"eE") ? std::chars_format::scientific
                                                 : std::chars_format::general;
  // The largest double has 309 digits before the point in fixed style; the precision adds the
  // digits behind it.
  std::string buffer(kLongestDouble + precision, '\0');
  const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(value), style, precision).ptr;
  QString digits = QString::fromLatin1(buffer.data(), end - buffer.data());
  if (conversion.IsOneOf(u"EG")) digits = digits.toUpper();
  return SignAndPad(digits, std::signbit(value), true, conversion);
}

QString Convert(const FormatArgument& argument, const Conversion& conversion) {
  // For text the precision is the most characters kept, "%.3s" of "abcdef" giving "abc"; a
  // negative one keeps them all.
  if (conversion.IsOneOf(u"sS")) return Pad(AsText(argument).left(conversion.precision), conversion);
  // Text given to a numeric conversion is printed as it is, not as 0.
  if (std::holds_alternative<QString>(argument.Get())) return Pad(AsText(argument), conversion);
  if (conversion.IsOneOf(u"cC")) return Pad(QChar(static_cast<char16_t>(AsNumber<std::int64_t>(argument))), conversion);
  if (conversion.IsOneOf(u"diuxXo")) return FormatInteger(AsNumber<std::int64_t>(argument), conversion);
  return FormatReal(AsNumber<double>(argument), conversion);
}

QString FormatPrintfStyle(QStringView text, std::span<const FormatArgument> arguments) {
  // A "*" takes the next argument as its count, and a negative one becomes "not given". Width must
  // be resolved before precision, and both before the value: "%*.*f" with 8, 2 and 3.14159 gives
  // "3.14" behind four blanks.
  const auto resolve = [&arguments](int& count) {
    if (count != kFromArgument || arguments.empty()) return;
    count =
        static_cast<int>(std::clamp<std::int64_t>(AsNumber<std::int64_t>(arguments.front()), kNotGiven, kWidestField));
    arguments = arguments.subspan(1);
  };

  QString result;
  for (qsizetype at = text.indexOf(u'%'); at >= 0; at = text.indexOf(u'%')) {
    result += text.first(at);
    text = text.sliced(at);
    auto conversion = ParseConversion(text);
    if (conversion) {
      resolve(conversion->width);
      resolve(conversion->precision);
    }
    if (conversion && !arguments.empty()) {
      result += Convert(arguments.front(), *conversion);
      arguments = arguments.subspan(1);
      text = text.sliced(conversion->length);
    } else {
      // "%%" becomes one sign. An unknown conversion, or one left without an argument, loses
      // nothing: its sign is copied here and the rest follows as plain text.
      result += u'%';
      text = text.sliced(text.startsWith(u"%%") ? 2 : 1);
    }
  }
  return result += text;
}

/// Placeholders are numbered without a gap: "%1" and "%3" without "%2" take one argument.
int CountPlaceholders(QStringView text) {
  int count = 0;
  while (count < kMostPositionalArguments && text.contains(u'%' + QString::number(count + 1))) ++count;
  return count;
}

QString FormatPositional(QStringView text, std::span<const FormatArgument> arguments) {
  // A placeholder numbered beyond the arguments given stays in the text.
  const int count = std::min(CountPlaceholders(text), static_cast<int>(arguments.size()));
  QString result;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] != u'%') {
      result += text[at];
    } else if (++at < text.size()) {
      const QChar next = text[at];
      const int number = IsDigit(next) && next != u'0' ? ToInt(text.sliced(at)) : 0;
      if (number >= 1 && number <= count)
        result += AsText(arguments[number - 1]);
      else if (next == u'%')
        result += next;
      else if (next != u'.')
        result += text.sliced(at - 1, 2);
    }
  }
  return result;
}

}  // namespace

QString FormatList(QStringView text, std::span<const FormatArgument> arguments) {
  return IsPositional(text) ? FormatPositional(text, arguments) : FormatPrintfStyle(text, arguments);
}

}  // namespace platform
