#include "platform/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QVarLengthArray>

namespace platform {
namespace {

bool CanBeInNumber(QChar c) {
  return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'+');
}

/// `options` go to std::from_chars, which knows neither white space nor a plus sign.
template <typename Number, typename... Options>
std::optional<LeadingNumber<Number>> ReadLeading(QStringView text, Options... options) {
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace()) ++start;
  if (text.sliced(start).startsWith(u'+') && !text.sliced(start).startsWith(u"+-")) ++start;

  QVarLengthArray<char, 64> ascii;
  for (qsizetype at = start; at < text.size() && CanBeInNumber(text[at]); ++at) ascii.append(text[at].toLatin1());

  Number value{};
  const auto [end, error] = std::from_chars(ascii.begin(), ascii.end(), value, options...);
  if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
  return LeadingNumber<Number>{value, start + (end - ascii.begin())};
}

template <typename Number>
std::optional<Number> IfWhole(QStringView text, const std::optional<LeadingNumber<Number>>& number) {
  if (!number || !text.sliced(number->length).trimmed().isEmpty()) return std::nullopt;
  return number->value;
}

}  // namespace

std::optional<LeadingNumber<double>> ReadLeadingDouble(QStringView text) {
  return ReadLeading<double>(text);
}

std::optional<LeadingNumber<std::int64_t>> ReadLeadingInteger(QStringView text, int base) {
  return ReadLeading<std::int64_t>(text, base);
}

std::optional<double> ReadWholeDouble(QStringView text) {
  return IfWhole(text, ReadLeadingDouble(text));
}

std::optional<std::int64_t> ReadWholeInteger(QStringView text, int base) {
  return IfWhole(text, ReadLeadingInteger(text, base));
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
