#include "diagreport/local_time.h"

#include <array>

#include <QTimeZone>

namespace diagreport {
namespace {

constexpr std::array kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kLastOccurrence = 5;
constexpr int kDaysInWeek = 7;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Day of the year, from 0, of the first of the month.
int FirstDayOfMonth(int year, int month) {
  return kDaysBeforeMonth.at(month - 1) + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

/// Day of the year, from 0, on which the rule's change falls in that year.
int RuleDay(const ZoneRuleDate& rule, int year) {
  const int first = FirstDayOfMonth(year, rule.month);
  if (rule.year != 0) return first + rule.day - 1;
  const QDate firstOfMonth(year, rule.month, 1);
  const int firstWeekday = firstOfMonth.dayOfWeek() % kDaysInWeek;  // 0 = Sunday
  int day = (rule.weekday - firstWeekday + kDaysInWeek) % kDaysInWeek + (rule.day - 1) * kDaysInWeek;
  if (rule.day == kLastOccurrence && day >= firstOfMonth.daysInMonth()) day -= kDaysInWeek;
  return first + day;
}

QTime RuleTime(const ZoneRuleDate& rule) {
  return QTime(rule.hour, rule.minute, rule.second, rule.millisecond);
}

bool IsDaylightTime(const TimeZoneRules& rules, const QDateTime& standard) {
  if (rules.daylightDate.month == 0) return false;
  const int year = standard.date().year();
  const int start = RuleDay(rules.daylightDate, year);
  const int end = RuleDay(rules.standardDate, year);
  const int day = standard.date().dayOfYear() - 1;
  const QTime time = standard.time();
  if (day == start) return time >= RuleTime(rules.daylightDate);
  if (day == end) return time < RuleTime(rules.standardDate);
  if (start < end) return start < day && day < end;
  return day < end || day > start;
}

ZoneRuleDate DateOfChange(const QDateTime& localBefore) {
  const QDate date = localBefore.date();
  const QTime time = localBefore.time();
  return {date.year(),   date.month(), date.dayOfWeek() % kDaysInWeek, date.day(), time.hour(), time.minute(),
          time.second(), time.msec()};
}

}  // namespace

std::optional<TimeZoneRules> SystemTimeZoneRules() {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  if (!zone.isValid()) return std::nullopt;
  const QDate today = QDate::currentDate();
  const QDateTime startOfYear(QDate(today.year(), 1, 1), QTime(0, 0), Qt::UTC);
  constexpr int kMinute = 60;

  TimeZoneRules rules;
  rules.bias = -zone.standardTimeOffset(startOfYear) / kMinute;
  if (!zone.hasDaylightTime()) return rules;
  const auto transitions = zone.transitions(startOfYear, startOfYear.addYears(1));
  for (const QTimeZone::OffsetData& change : transitions) {
    // The rule's time is the local time, standard or daylight, that the clock showed just before the change.
    const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
    const QDateTime localBefore = change.atUtc.addSecs(before).toUTC();
    if (change.daylightTimeOffset != 0) {
      rules.daylightBias = -change.daylightTimeOffset / kMinute;
      rules.daylightDate = DateOfChange(localBefore);
    } else {
      rules.standardDate = DateOfChange(localBefore);
    }
  }
  if (rules.standardDate.month == 0) rules.daylightDate = {};
  return rules;
}

std::optional<QDateTime> UtcFileTimeToLocalSystemTime(const QDateTime& utc, const std::optional<TimeZoneRules>& rules) {
  if (!rules || !utc.isValid()) return std::nullopt;
  constexpr qint64 kSecondsPerMinute = 60;
  const QDateTime fields(utc.toUTC().date(), utc.toUTC().time(), Qt::UTC);
  const QDateTime standard = fields.addSecs(-rules->bias * kSecondsPerMinute);
  const int extra = IsDaylightTime(*rules, standard) ? rules->daylightBias : rules->standardBias;
  return standard.addSecs(-extra * kSecondsPerMinute);
}

std::optional<QDateTime> UtcFileTimeToLocalSystemTime(const QDateTime& utc) {
  return UtcFileTimeToLocalSystemTime(utc, SystemTimeZoneRules());
}

}  // namespace diagreport
