/*
 * Turns times, dates and counts of seconds into text, and typed durations back into seconds. A
 * text is built in one fixed pattern and then handed to the locale settings for the regional form;
 * FormatMinutesSeconds skips that step. Durations are brought to whole seconds by the same clamp
 * in both directions.
 */
#include "corvane/format/time_format.h"

#include <algorithm>
#include <limits>

#include <QRegularExpression>

#include "corvane/format/number_format.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kSeconds{5747};
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kDurationFields = 3;

QString InRegionalForm(const QString& time) {
  return GetLocaleSettings().LocalizeTime(time, true, false, false);
}

QString FormatShiftedTime(QTime time, int hourOffset, QStringView pattern) {
  // QTime wraps at midnight: 23:30 with an offset of 2 reads 01:30.
  return InRegionalForm(time.addSecs(hourOffset * kSecondsPerHour).toString(pattern));
}

int WholeSeconds(double seconds) {
  using Limits = std::numeric_limits<int>;
  // The clamp comes first because casting a double beyond the range of int is undefined. The cast
  // then drops the fraction, so 59.9 becomes 59.
  return static_cast<int>(std::clamp<double>(seconds, Limits::min(), Limits::max()));
}

}  // namespace

QString FormatTimeOfDay(QTime time, int hourOffset) {
  return FormatShiftedTime(time, hourOffset, u"HH:mm:ss");
}

QString FormatTimeOfDayMs(QTime time, int hourOffset) {
  return FormatShiftedTime(time, hourOffset, u"HH:mm:ss.zzz");
}

QString FormatDate(QDate date) {
  return GetLocaleSettings().LocalizeDate(date.toString(u"MM/dd/yyyy"), u'/', false);
}

QString FormatDuration(double seconds, bool withUnit) {
  if (ShowsAsUnset(seconds)) return FormatUnset();
  const int whole = WholeSeconds(seconds);
  const int minutes = whole / kSecondsPerMinute;
  if (whole >= kSecondsPerHour) {
    // 3725 seconds hold 62 minutes, so the hour is taken out again with % 60: 1:02:05.
    return InRegionalForm(Format("%d:%02d:%02d", whole / kSecondsPerHour, minutes % 60, whole % 60));
  }
  if (minutes > 0) return InRegionalForm(Format("0:%d:%02d", minutes, whole % kSecondsPerMinute));

  const QString text = InRegionalForm(Format("0:0:%d", whole));
  return withUnit ? text + u' ' + LoadResourceString(kSeconds) : text;
}

QString FormatMinutesSeconds(double seconds) {
  const int whole = WholeSeconds(seconds);
  return Format("%d:%02d", whole / kSecondsPerMinute, std::max(0, whole % kSecondsPerMinute));
}

int ParseDuration(const QString& text) {
  static const QRegularExpression kSeparators(QStringLiteral("[: ]"));
  double seconds = 0;
  for (const QString& field : text.split(kSeparators, Qt::SkipEmptyParts).mid(0, kDurationFields)) {
    // Each number moves the earlier ones up by sixty: "1:02:05" runs 1, 62, 3725. A field without
    // a number is skipped and moves nothing.
    if (const auto number = ReadLeadingInteger(field)) seconds = seconds * 60 + static_cast<double>(number->value);
  }
  return WholeSeconds(seconds);
}

}  // namespace corvane
