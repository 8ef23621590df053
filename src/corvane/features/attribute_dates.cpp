#include "corvane/features/attribute_dates.h"

#include <QLocale>

#include "corvane/format/time_format.h"
#include "framework/text/locale_settings.h"

namespace corvane {
namespace {

// 31 December 1999 23:55:00 universal time: a date and time whose every field shows its width.
constexpr qint64 kExampleMoment = 946684500;
constexpr int kSecondsPerHour = 3600;

QString LongDate(QDate date) {
  // The day and month names of the C library, whatever the region.
  return QLocale::c().toString(date, QStringLiteral("dddd, MMMM dd, yyyy"));
}

QString HoursMinutes(QTime time, int hourOffset) {
  const QTime shown = time.addSecs(hourOffset * kSecondsPerHour);
  return GetLocaleSettings().LocalizeTime(shown.toString(u"HH:mm"), true, false, false);
}

}  // namespace

QString FormatAttributeDateTime(const QString& format, const QDateTime& moment, int hourOffset) {
  // Date and time both come from local time, so that the date shown is that of the time beside it.
  const QDateTime local = moment.toLocalTime();
  if (format == u"d") return FormatDate(local.date());
  if (format == u"D") return LongDate(local.date());
  if (format == u"f") return LongDate(local.date()) + u' ' + HoursMinutes(local.time(), hourOffset);
  if (format == u"F") return LongDate(local.date()) + u' ' + FormatTimeOfDay(local.time(), hourOffset);
  if (format == u"t") return HoursMinutes(local.time(), hourOffset);
  if (format == u"T") return FormatTimeOfDay(local.time(), hourOffset);
  return {};
}

QString FormatAttributeButtonValue(const QString& format, bool isDate, const QDateTime& moment, int hourOffset) {
  const QString value = FormatAttributeDateTime(format, moment, hourOffset);
  if (!value.isEmpty()) return value;
  return FormatAttributeDateTime(isDate ? QStringLiteral("d") : QStringLiteral("t"), moment, hourOffset);
}

QString AttributeFormatExample(const QString& format, int hourOffset) {
  const QString example = FormatAttributeDateTime(format, QDateTime::fromSecsSinceEpoch(kExampleMoment), hourOffset);
  return example.isEmpty() ? QString() : u'(' + example + u')';
}

}  // namespace corvane
