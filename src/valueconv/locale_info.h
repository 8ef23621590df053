#pragma once

#include <functional>
#include <optional>

#include <QLocale>
#include <QString>

#include "valueconv/result.h"

namespace valueconv {

/// The regional values that the engines read, by the numbers under which the locale information is known.
enum class LocaleItem : std::uint32_t {
  DecimalSeparator = 0x0E,
  ThousandSeparator = 0x0F,
  Grouping = 0x10,
  FractionDigits = 0x11,
  LeadingZero = 0x12,
  DateSeparator = 0x1D,
  TimeSeparator = 0x1E,
  ShortDate = 0x1F,
  LongDate = 0x20,
  MorningDesignator = 0x28,
  AfternoonDesignator = 0x29,
  /// Monday to Sunday are 0x2A to 0x30, their abbreviations 0x31 to 0x37.
  FirstDayName = 0x2A,
  FirstAbbreviatedDayName = 0x31,
  /// January to December are 0x38 to 0x43, their abbreviations 0x44 to 0x4F.
  FirstMonthName = 0x38,
  FirstAbbreviatedMonthName = 0x44,
  PositiveSign = 0x50,
  NegativeSign = 0x51,
  TimeFormat = 0x1003,
  NegativeNumberMode = 0x1010,
};

[[nodiscard]] constexpr LocaleItem operator+(LocaleItem first, int offset) {
  return static_cast<LocaleItem>(static_cast<std::uint32_t>(first) + offset);
}

/// The language and country of a locale identifier; the user's locale for 0, 0x400 and 0x800.
[[nodiscard]] QLocale QLocaleOf(Lcid locale);
/// The identifier of the language the program runs in.
[[nodiscard]] Lcid ThreadLanguage();

/// Answers a locale's values; null when the locale or the item is unknown. Tests replace it.
using LocaleSource = std::function<std::optional<QString>(Lcid locale, LocaleItem item)>;
/// Null restores the system's source.
void SetLocaleSource(LocaleSource source);

/// One locale value; InvalidArgument for a locale or item that the system does not know.
[[nodiscard]] Result GetLocaleString(Lcid locale, LocaleItem item, QString& value);

}  // namespace valueconv
