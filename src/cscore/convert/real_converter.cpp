/*
 * Formats and parses floating-point numbers, and lengths held in metres, by the converter's own
 * settings and the current symbols. For output, FormatNumber rounds the magnitude, prints it in
 * plain "." notation, then takes the text apart and rebuilds it with sign, padding, grouping and
 * decimal symbol. For input, the text is stripped of blanks and grouping, brought back to "."
 * notation and scanned, and the stored value changes after the parse has succeeded. The length
 * converter wraps both paths with a scale factor and a unit name.
 */
#include "cscore/convert/real_converter.h"

#include <cmath>

#include "cscore/base/text.h"
#include "cscore/convert/number_text.h"

namespace cscore {
namespace {

/// Decimals that a double carries in all.
constexpr int kSignificantDecimals = 15;
// Also the limit in scientific notation, where one digit before the point and 14 after it make up
// the 15.
constexpr int kDecimalsOfZero = 14;

struct LengthUnit {
  /// Metres to the unit, and the unit to metres; each stored as it is, not as the other's reciprocal.
  double fromMetres;
  double toMetres;
};

/// By unit number.
constexpr LengthUnit kLengthUnits[] = {
    {1, 1},
    {3.28083989501, 0.30480000000029017},
    {39.37007874012, 0.02540000000002418},
    {1.0936132983366667, 0.9144000000008705},
    {0.001, 1000},
    {0.0006213711922367424, 1609.3440000015323},
    {0.0005399568034557236, 1852},
    {3.28083333333, 0.3048006096015289},
    {1000, 0.001},
    {0.999986403685, 1.0000135964998622},
    {0.0497096953789394, 20.11680000001915},
    {4.97096953789394, 0.20116800000019147},
    {100, 0.01},
};

/// The order in which typed unit names are tried.
constexpr int kUnitNameOrder[] = {0, 12, 1, 2, 3, 4, 8, 9, 10, 11, 5, 6, 7};

// m_Unit is a public field that can hold any number, so it is checked here before it indexes the
// table.
bool IsLengthUnit(int unit) {
  return unit >= 0 && unit < static_cast<int>(std::size(kLengthUnits));
}

}  // namespace

// kUnset passes the size check, so this can also clear the value.
bool tRealConverter::SetValue(double value) {
  if (IsTooLarge(value)) return true;
  m_Value = value;
  return false;
}

void tRealConverter::SetDecimals(std::int32_t decimals) {
  m_Decimals = decimals;
  // kAllDecimals must not become the minimum, or FormatNumber would pad the fraction to 10000
  // zeros.
  if (m_FixedDecimals) m_MinDecimals = decimals == kAllDecimals ? 0 : decimals;
}

// Works on the magnitude and returns it without the sign, which FormatNumber adds later. The
// result still holds the small bias, which lies two places beyond the decimals shown and drops out
// in printing.
double tRealConverter::RoundForDisplay(double value) const {
  double magnitude = std::abs(value);
  double decimals = m_Decimals;
  // Decimals count from the leading digit here: 12346 with 3 decimals gives 3 - 4 = -1, so it is
  // rounded to tens, 12350, and prints as 1.235E+04.
  if (m_Notation == kScientificNotation && magnitude != 0) decimals -= std::floor(std::log10(magnitude));
  // The bias keeps a value that lies just below a rounding boundary from showing one unit low.
  double bias = 1 / std::pow(10.0, decimals + 2);
  if (m_Rounding == kTruncate) bias *= 0.001;
  if (m_Notation == kScientificNotation) bias = 0;
  magnitude += bias;
  // Steps are the rounding units in 1. With 3 decimals they are 1000, 200 or 40, that is units of
  // 0.001, 0.005 or 0.025, so 1.2368 becomes 1.237, 1.235 or 1.225 by the three nearest rules.
  const auto roundedBy = [magnitude](double steps, bool nearest) {
    return std::floor(magnitude * steps + (nearest ? 0.5 : 0)) / steps;
  };
  double rounded = magnitude;
  switch (m_Rounding) {
    case kTruncate:
      rounded = roundedBy(std::pow(10.0, decimals), false);
      break;
    case kNearest:
      rounded = roundedBy(std::pow(10.0, decimals), true);
      break;
    case kNearestFive:
      rounded = roundedBy(2 * std::pow(10.0, decimals - 1), true);
      break;
    case kNearestQuarter:
      rounded = roundedBy(4 * std::pow(10.0, decimals - 2), true);
      break;
    default:
      break;
  }
  return rounded + bias;
}

QString tRealConverter::FormatNumber(double value) const {
  const tConverterSymbols& symbols = GetSymbols();
  if (value == kUnset) return symbols.GetUnsetText();
  double magnitude = std::abs(value);
  int available = kDecimalsOfZero;
  if (m_Notation != kScientificNotation && magnitude != 0)
    available = std::max(0, kSignificantDecimals - static_cast<int>(std::ceil(std::log10(magnitude))));
  // Digits beyond the 15 that a double carries would be noise: 1234.5 has 4 integer digits, so at
  // most 15 - 4 = 11 decimals are printed.
  const int precision = m_Decimals == kAllDecimals ? available : std::min(m_Decimals, available);
  if (m_Decimals < available) magnitude = RoundForDisplay(value);
  const QString printed =
      m_Notation == kScientificNotation ? PrintScientific(magnitude, precision) : PrintFixed(magnitude, precision);
  // The sign is decided on the printed digits, so -0.0001 with 3 decimals shows as zero without a
  // minus.
  const bool negative = value < 0 && HasNonZeroDigit(printed);

  // The printed text always uses "." and "E", whatever the symbols are, so it can be split here:
  // "1.250E+03" gives "1", "250" and "+03".
  const qsizetype point = printed.indexOf(u'.');
  const qsizetype exponentAt = printed.indexOf(u'E');
  const qsizetype integerEnd = point >= 0 ? point : (exponentAt >= 0 ? exponentAt : printed.size());
  QString integer = printed.left(integerEnd);
  QString fraction =
      point >= 0 ? printed.mid(point + 1, (exponentAt >= 0 ? exponentAt : printed.size()) - point - 1) : QString();
  const QString exponent = exponentAt >= 0 ? printed.mid(exponentAt + 1) : QString();
  // Trailing zeros go, down to the minimum: "500" becomes "5" with a minimum of 0 and "50" with 2.
  // A fraction that ends up empty also loses its decimal symbol below.
  if (!fraction.isEmpty() && precision != m_MinDecimals) {
    while (fraction.endsWith(u'0')) fraction.chop(1);
    while (fraction.size() < m_MinDecimals) fraction.append(u'0');
  }
  // Padding comes before grouping, so that the added zeros are grouped like other digits.
  integer = integer.rightJustified(m_MinIntegerDigits, u'0');
  if (m_Grouping && exponent.isEmpty()) integer = InsertGroupSeparators(integer, symbols.GetThousandsSymbol());

  const QString sign = SignText(negative, symbols.GetMinusSign(), symbols.GetPlusSign());
  // The length so far, with one place each for the decimal symbol and the "E". The filling zeros
  // go between sign and digits, which keeps the sign in front.
  const qsizetype used = sign.size() + integer.size() + fraction.size() + exponent.size() +
                         (fraction.isEmpty() ? 0 : 1) + (exponent.isEmpty() ? 0 : 1);
  QString text = sign + Zeros(used) + integer;
  if (!fraction.isEmpty()) text += symbols.GetDecimalSymbol() + fraction;
  if (!exponent.isEmpty()) text += u'E' + exponent;
  return text;
}

QString tRealConverter::Compact(const QString& text) const {
  QString compact = text;
  compact.remove(u' ');
  // A grouping symbol of several characters is removed character by character, wherever they
  // stand.
  for (const QChar character : GetSymbols().GetThousandsSymbol()) compact.remove(character);
  return compact;
}

tConverterStatus tRealConverter::ParseNumber(const QString& text, double& value) const {
  QString compact = Compact(text);
  if (IsUnsetText(compact)) {
    value = kUnset;
    return {};
  }
  // Grouping characters must be gone before this step. With "." for grouping and "," for decimals,
  // "1.234,5" becomes "1234,5" and then "1234.5"; in the other order the new point would be
  // removed too.
  compact.replace(GetSymbols().GetDecimalSymbol(), ".");
  double scanned = 0;
  switch (ScanDouble(compact, scanned)) {
    case tScan::Nothing:
      return tConverterError::InvalidFloatingPointNumber;
    case tScan::NumberAndMore:
      return tConverterError::ResidualRubbish;
    case tScan::Number:
      break;
  }
  // ScanDouble reports an overflow as the largest double, which is refused here. On each error
  // path the caller's value is left as it was.
  if (IsTooLarge(scanned)) return tConverterError::NumberTooLarge;
  value = scanned;
  return {};
}

tConverterStatus tRealConverter::FromWideText(const QString& text) {
  double value = kUnset;
  const tConverterStatus status = ParseNumber(text, value);
  if (status.IsOk()) SetValue(value);
  return status;
}

bool tRealConverter::IsUnsetText(const QString& text) const {
  return text.isEmpty() || text.toUpper() == GetSymbols().GetUnsetText().toUpper();
}

bool tRealConverter::TakeSign(QString& text) const {
  if (text.isEmpty()) return false;
  const tConverterSymbols& symbols = GetSymbols();
  // Every text starts with an empty string, so without the check an empty minus sign would make
  // each number negative.
  if (!symbols.GetMinusSign().isEmpty() && text.startsWith(symbols.GetMinusSign())) {
    text.remove(0, symbols.GetMinusSign().size());
    return true;
  }
  if (!symbols.GetPlusSign().isEmpty() && text.startsWith(symbols.GetPlusSign()))
    text.remove(0, symbols.GetPlusSign().size());
  return false;
}

QString tRealConverter::TakeLeadingDigits(QString& text) {
  qsizetype end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const QString digits = text.left(end);
  text.remove(0, end);
  return digits;
}

QString tRealConverter::TakeLeadingNonDigits(QString& text) {
  qsizetype end = 0;
  while (end < text.size() && !IsDigit(text[end])) ++end;
  const QString taken = text.left(end);
  text.remove(0, end);
  return taken;
}

// Takes the number off the front and leaves the rest: "12.5ft" returns "12.5" and leaves "ft". The
// decimal symbol stays as typed, because ParseNumber translates it.
QString tRealConverter::TakeNumber(QString& text) const {
  QString number = TakeLeadingDigits(text);
  const QString& decimal = GetSymbols().GetDecimalSymbol();
  if (decimal.isEmpty() || !text.startsWith(decimal)) return number;
  text.remove(0, decimal.size());
  return number + decimal + TakeLeadingDigits(text);
}

bool tRealConverter::HasNonZeroDigit(const QString& text) {
  return std::ranges::any_of(text, [](QChar character) { return character >= u'1' && character <= u'9'; });
}

QString tLengthConverter::ToWideText() const {
  const tConverterSymbols& symbols = GetSymbols();
  if (m_Value == kUnset) return symbols.GetUnsetText();
  // A unit number outside the table shows the number 0 without a name.
  const bool known = IsLengthUnit(m_Unit);
  QString text = FormatNumber(known ? m_Value * kLengthUnits[m_Unit].fromMetres : 0);
  if (HasSpaceBeforeUnits()) text += u' ';
  if (ShowsUnits() && known) text += symbols.GetLengthUnitName(m_Unit);
  return text;
}

tConverterStatus tLengthConverter::FromWideText(const QString& text) {
  QString rest = Compact(text);
  if (IsUnsetText(rest)) {
    m_Value = kUnset;
    return {};
  }
  // The sign is taken off first because TakeNumber starts at a digit or the decimal symbol. "-10
  // ft" leaves 10 and "ft"; 10 * 0.3048 is then negated to about -3.048 metres.
  const bool negative = TakeSign(rest);
  const QString number = TakeNumber(rest);
  const QString unitName = rest.trimmed().toUpper();
  const int unit = unitName.isEmpty() ? m_Unit : MatchUnitName(unitName);
  if (unitName.size() > 0 && unit < 0) return tConverterError::ResidualRubbish;
  double value = kUnset;
  if (const tConverterStatus status = ParseNumber(number, value); !status.IsOk()) return status;
  // A unit name without digits, such as "ft", arrives here as unset, and kUnset must be neither
  // scaled nor negated.
  if (value != kUnset) {
    value *= IsLengthUnit(unit) ? kLengthUnits[unit].toMetres : 0;
    if (negative) value = -value;
  }
  SetValue(value);
  return {};
}

int tLengthConverter::MatchUnitName(const QString& text) const {
  const QString wanted = text.toUpper();
  // If two units have names that differ in case alone, the one earlier in this order wins.
  for (int unit : kUnitNameOrder) {
    if (GetSymbols().GetLengthUnitName(unit).toUpper() == wanted) return unit;
  }
  return -1;
}

}  // namespace cscore
