/*
 * Turns numbers and angles into exchange text and back. Both float forms and both angle forms go
 * through FormatDouble and ParseDouble, so the rules for unset and out-of-range values sit in
 * those two functions alone.
 */
#include "roadfmt/exchange_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "framework/angles.h"
#include "platform/text/numbers.h"

namespace roadfmt {
namespace {

constexpr int kMostDecimals = 20;
// 309 digits before the point for the largest double, a sign, the point and the decimals.
constexpr int kLongestFixed = 312 + kMostDecimals;

}  // namespace

QString FormatDouble(double value, int decimals) {
  // Written as a negated range so that NaN, which fails every comparison, is caught too.
  if (!(value >= kLowestWrittenValue && value < kBeyondWrittenValues)) return {};
  std::array<char, kLongestFixed> buffer{};
  // The clamp bounds the length of the text, so it fits the buffer and the result's error code
  // needs no test.
  const int precision = std::clamp(decimals, 0, kMostDecimals);
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
  return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString FormatFloat(float value, int decimals) {
  return FormatDouble(static_cast<double>(value), decimals);
}

double ParseDouble(QStringView text) {
  return text.isEmpty() ? kUnset : ToDouble(text);
}

float ParseFloat(QStringView text) {
  return static_cast<float>(ParseDouble(text));
}

QString RadiansToDegreesText(double radians, int decimals) {
  if (radians < kLowestWrittenValue) return {};
  return FormatDouble(radians * 180 / kPi, decimals);
}

double DegreesTextToRadians(QStringView text) {
  // Returned before the scaling, which would turn kUnset into some other number.
  if (text.isEmpty()) return kUnset;
  return ParseDouble(text) * kPi / 180;
}

}  // namespace roadfmt
