/*
 * Turns numbers into text for lists, results and edit fields. FormatNumber is the common path: it
 * sorts out unset values, settles the decimals, prints in plain C form, falls back to an exponent
 * for long numbers, and applies the regional form last. The width, percent and slope formatters
 * work out a value or a count of decimals and hand it to that path. Zero trimming and sign removal
 * look for a point and a leading minus, so they have to run before localisation.
 */
#include "corvane/format/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "corvane/format/format_settings.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr int kMinEditDecimals = 6;
constexpr int kExponentLength = 4;  // "e+12"
constexpr int kDigitsPerGroup = 3;
/// From here on numbers are written with an exponent whatever their length.
constexpr double kLowestExponentValue = 1e160;

/// The number as printf writes it in the C locale: an exact tie rounds to the even digit, as the binary value
/// decides (0.5 gives "0", 0.125 at two decimals "0.12"), where Qt's own conversion rounds ties away from zero.
QString PrintNumber(double value, int decimals, std::chars_format format) {
  // Fixed notation is asked for below 1e160 only, so at most 160 digits stand before the point and
  // about 350 decimals still fit. If they do not, Qt's conversion takes over.
  std::array<char, 512> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, decimals);
  if (error != std::errc{}) return QString::number(value, format == std::chars_format::fixed ? 'f' : 'e', decimals);
  return QString::fromLatin1(buffer.data(), end - buffer.data());
}

/// Keeps one digit after the point, so that the text still reads as a real number.
void DropTrailingZeros(QString& number) {
  while (number.endsWith(u'0') && !number.endsWith(u".0")) number.chop(1);
}

// A small negative value can round to nothing: -0.004 at two decimals prints as "-0.00" and
// becomes "0.00", while "-0.01" keeps its sign.
void DropSignOfZero(QString& number) {
  const auto isNonZeroDigit = [](QChar character) { return character.digitValue() > 0; };
  if (number.startsWith(u'-') && std::ranges::none_of(std::as_const(number), isNonZeroDigit)) number.remove(0, 1);
}

QString FormatWithExponent(double value, int decimals, TextForm form) {
  form.grouping = false;
  return ApplyRegionalForm(PrintNumber(value, decimals, std::chars_format::scientific), form);
}

}  // namespace

bool ShowsAsUnset(double value) {
  // NaN needs its own test, since it compares false with any limit and would otherwise count as
  // shown.
  return std::isnan(value) || value < kLowestShownValue;
}

QString FormatUnset(TextForm form) {
  return form.edit ? QString() : QStringLiteral("---");
}

QString ApplyRegionalForm(const QString& number, TextForm form) {
  if (!form.regional) return number;
  const bool grouping = form.grouping && !form.edit && GetFormatSettings().m_useThousandsSeparators;
  return GetLocaleSettings().LocalizeNumber(number, grouping);
}

QString FormatNumber(double value, int decimals, TextForm form) {
  if (ShowsAsUnset(value)) return FormatUnset(form);
  const bool trimsDecimals = form.edit && !form.displayDecimals;
  // In edit form 1.5 is printed as "1.500000" and trimmed to "1.5", and 2 ends as "2.0". In other
  // forms a negative count of decimals becomes zero.
  decimals = std::max(decimals, trimsDecimals ? kMinEditDecimals : 0);

  if (value >= kLowestExponentValue) return FormatWithExponent(value, decimals, form);
  QString number = PrintNumber(value, decimals, std::chars_format::fixed);
  // The length includes sign, point and zeros not yet trimmed. At three decimals 1e24 takes 29
  // characters and stays fixed; 1e25 takes 30 and gets an exponent.
  if (number.size() > kMaxNumberLength) return FormatWithExponent(value, decimals, form);
  if (trimsDecimals) DropTrailingZeros(number);
  DropSignOfZero(number);
  return ApplyRegionalForm(number, form);
}

QString FormatNumber3(double value, TextForm form) {
  return FormatNumber(value, 3, form);
}

QString FormatInteger(qint64 value, TextForm form) {
  return ApplyRegionalForm(QString::number(value), form);
}

QString FormatNumberInWidth(double value, int width, int maxDecimals, TextForm form) {
  if (form.edit || ShowsAsUnset(value)) return FormatNumber(value, maxDecimals, form);

  // The first digit, the point and a sign always take their places.
  const int room = width - (value < 0 ? 3 : 2);
  // No place is left for decimals here, and the result may be wider than asked.
  if (room <= 0) return FormatNumber(value, 0, form);

  const double magnitude = std::abs(value);
  // Counts the digits before the point beyond the first. Zero and infinity are kept out because
  // their logarithm has no int value. For 1234.567 in width 8 the room is 6, the further digits
  // are 3 plus 1 for a separator, and 2 decimals remain: "1,234.57".
  int furtherDigits = magnitude > 1 && std::isfinite(magnitude) ? static_cast<int>(std::log10(magnitude)) : 0;
  if (form.grouping) furtherDigits += furtherDigits / kDigitsPerGroup;

  const auto limited = [maxDecimals](int decimals) { return std::max(0, std::min(decimals, maxDecimals)); };
  const int decimals = limited(room - furtherDigits);
  const QString text = FormatNumber(value, decimals, form);
  // Just a text without decimals can go on to the exponent: 1234567 in width 6 has room 4, gets no
  // decimals, is still too long and becomes "1e+06".
  if (decimals > 0 || text.size() <= width) return text;
  return FormatWithExponent(value, limited(room - kExponentLength), form);
}

QString FormatPercent(double ratio, TextForm form) {
  // An unset ratio returns before the percent sign is added.
  if (ShowsAsUnset(ratio)) return FormatUnset(form);
  const QString number = FormatNumber(ratio * 100, GetFormatSettings().m_distance, form);
  return form.edit ? number : number + u'%';
}

QString FormatSlopeRatio(double run, TextForm form) {
  if (ShowsAsUnset(run)) return FormatUnset(form);
  return FormatNumber(run, GetFormatSettings().m_distance, form);
}

QString MakeIndentedLabel(QString text, int indent) {
  while (text.endsWith(u':')) text.chop(1);
  return QString(indent, u' ') + text + u':';
}

QString LoadIndentedLabel(TextId text, int indent) {
  return MakeIndentedLabel(LoadResourceString(text), indent);
}

}  // namespace corvane
