#pragma once

#include <QDateTime>
#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The date or time of an attribute definition's format ("d", "D", "f", "F", "t" or "T") at a moment, in local time;
/// empty for any other format. The hour offset shifts the hour shown, as the sun observation sets it.
[[nodiscard]] QString FormatAttributeDateTime(const QString& format, const QDateTime& moment, int hourOffset = 0);
/// What the current date or time button of a row inserts for the format: unknown date formats give the short date,
/// unknown time formats the time in hours and minutes.
[[nodiscard]] QString FormatAttributeButtonValue(const QString& format, bool isDate, const QDateTime& moment,
                                                 int hourOffset = 0);
/// The example under a date or time field, in parentheses; empty for an unknown format.
[[nodiscard]] QString AttributeFormatExample(const QString& format, int hourOffset = 0);

}  // namespace corvane
