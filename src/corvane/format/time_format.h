#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Times of day, dates and elapsed times in the surveyor's regional forms.

namespace corvane {

/// On the 24-hour clock. The offset shifts only the hour shown.
[[nodiscard]] QString FormatTimeOfDay(QTime time, int hourOffset = 0);
[[nodiscard]] QString FormatTimeOfDayMs(QTime time, int hourOffset = 0);
[[nodiscard]] QString FormatDate(QDate date);

/// Hours, minutes and seconds. Only a time under a minute gets a unit.
[[nodiscard]] QString FormatDuration(double seconds, bool withUnit = false);
/// A remaining time such as "1:30".
[[nodiscard]] QString FormatMinutesSeconds(double seconds);

/// The seconds in "h:m:s", "m:s" or "s"; 0 for a text without numbers.
[[nodiscard]] int ParseDuration(const QString& text);

}  // namespace corvane
