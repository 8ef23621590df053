#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include <QString>

// Reading numbers from text. The decimal mark is always ".", whatever the process locale, and "nan", "inf" and values
// too large for the type are not numbers.
//
// Everything that comes from outside (files, streams, peers) is read with ReadNumber or ReadIntegerNumber: a text is a
// number only when it is wholly one, finite and in the field's range, and the caller names the element, line or record
// in its message (DescribeNumberFault). The leading-number readers are for the few places whose format asks for that
// reading; each such caller says so in a comment.
namespace platform {

/// Why a text is not the number a field wants.
enum class NumberFault {
  None,
  Empty,       ///< Nothing but white space.
  NotANumber,  ///< Anything but an optional sign, digits with at most one decimal point, and an optional exponent.
  NotFinite,   ///< "nan", "inf", or too large in magnitude for the type.
  OutOfRange,  ///< A number, but outside the field's range.
};

/// The values that a field may take. A bound is included unless it is open.
struct NumberRange {
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  double lowest = -kInfinity;
  double highest = kInfinity;
  bool lowestOpen = false;
  bool highestOpen = false;

  static constexpr NumberRange Between(double lowest, double highest) { return {lowest, highest, false, false}; }
  static constexpr NumberRange AtLeast(double lowest) { return {lowest, kInfinity, false, false}; }
  static constexpr NumberRange Above(double lowest) { return {lowest, kInfinity, true, false}; }
  static constexpr NumberRange Below(double highest) { return {-kInfinity, highest, false, true}; }

  [[nodiscard]] constexpr bool Contains(double value) const {
    const bool aboveLowest = lowestOpen ? value > lowest : value >= lowest;
    const bool belowHighest = highestOpen ? value < highest : value <= highest;
    return aboveLowest && belowHighest;
  }
  /// "above 0", "from -90 to 90", "at least 0", "below 1"; empty for every finite value.
  [[nodiscard]] QString Describe() const;
};

/// A reading: the value, or why there is none.
template <typename Number>
struct NumberReading {
  std::optional<Number> value;
  NumberFault fault = NumberFault::None;

  explicit operator bool() const { return value.has_value(); }
  const Number& operator*() const { return *value; }
};

/// The number that the text is, with nothing but white space around it: an optional sign, digits with at most one
/// decimal point (".5" and "5." count), and an optional exponent ("1e-3", "2E+5"); finite and within the range.
/// A value too small for a double reads as 0.
[[nodiscard]] NumberReading<double> ReadNumber(QStringView text, const NumberRange& range = {});
/// The integer that the text is, with nothing but white space around it: an optional sign and digits of the base, with
/// no point and no exponent; from `lowest` to `highest`, both included.
[[nodiscard]] NumberReading<std::int64_t> ReadIntegerNumber(
    QStringView text, std::int64_t lowest = std::numeric_limits<std::int64_t>::min(),
    std::int64_t highest = std::numeric_limits<std::int64_t>::max(), int base = 10);

/// What a failed reading says, with the field's name (an element, attribute, line or record) first:
/// `Latitude "91" is out of range: it must be from -90 to 90`. Empty for NumberFault::None.
[[nodiscard]] QString DescribeNumberFault(QStringView field, QStringView text, NumberFault fault,
                                          const NumberRange& range = {});

template <typename Number>
struct LeadingNumber {
  Number value;
  qsizetype length;  ///< Characters used, with the white space before the number.
};

/// The number that the text starts with: "12.5 m" gives 12.5 and length 4.
[[nodiscard]] std::optional<LeadingNumber<double>> ReadLeadingDouble(QStringView text);
[[nodiscard]] std::optional<LeadingNumber<std::int64_t>> ReadLeadingInteger(QStringView text, int base = 10);

/// ReadNumber and ReadIntegerNumber without a range, for callers that need no reason.
[[nodiscard]] std::optional<double> ReadWholeDouble(QStringView text);
[[nodiscard]] std::optional<std::int64_t> ReadWholeInteger(QStringView text, int base = 10);

/// The leading number, or 0 when there is none. ToInt clamps to the range of an int.
double ToDouble(QStringView text);
int ToInt(QStringView text);

}  // namespace platform
