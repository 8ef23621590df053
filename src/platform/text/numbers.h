#pragma once

#include <cstdint>
#include <optional>

#include <QString>

// Reading numbers from text. The decimal mark is always ".", leading white space is skipped, and "nan", "inf" and
// values too large for the type are not numbers.
namespace platform {

template <typename Number>
struct LeadingNumber {
  Number value;
  qsizetype length;  ///< Characters used, with the white space before the number.
};

/// The number that the text starts with: "12.5 m" gives 12.5 and length 4.
[[nodiscard]] std::optional<LeadingNumber<double>> ReadLeadingDouble(QStringView text);
[[nodiscard]] std::optional<LeadingNumber<std::int64_t>> ReadLeadingInteger(QStringView text, int base = 10);

/// The number that the text is, with nothing but white space around it.
[[nodiscard]] std::optional<double> ReadWholeDouble(QStringView text);
[[nodiscard]] std::optional<std::int64_t> ReadWholeInteger(QStringView text, int base = 10);

/// The leading number, or 0 when there is none. ToInt clamps to the range of an int.
double ToDouble(QStringView text);
int ToInt(QStringView text);

}  // namespace platform
