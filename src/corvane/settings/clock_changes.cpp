#include "corvane/settings/clock_changes.h"

namespace corvane {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kHalfSecond = 500;

}  // namespace

ClockChange TimeOfDayChange(QTime from, QTime to) {
  const int fromSeconds = from.msecsSinceStartOfDay() / kMillisecondsPerSecond;
  const int toSeconds = to.msecsSinceStartOfDay() / kMillisecondsPerSecond;
  const bool forwards = toSeconds >= fromSeconds;
  const int difference = forwards ? toSeconds - fromSeconds : fromSeconds - toSeconds;
  return {.forwards = forwards,
          .hours = difference / kSecondsPerHour,
          .minutes = difference % kSecondsPerHour / kSecondsPerMinute,
          .seconds = difference % kSecondsPerMinute};
}

RoundedMoment RoundToSecond(const QDateTime& moment) {
  const int milliseconds = moment.time().msec();
  const QDateTime whole = moment.addMSecs(-milliseconds);
  if (milliseconds > kHalfSecond)
    return {whole.addSecs(1), {.forwards = true, .milliseconds = kMillisecondsPerSecond - milliseconds}};
  return {whole, {.forwards = false, .milliseconds = milliseconds}};
}

QDateTime NextFullMinute(const QDateTime& moment) {
  QDateTime minute = moment;
  minute.setTime(QTime(moment.time().hour(), moment.time().minute()));
  return minute.addSecs(kSecondsPerMinute);
}

}  // namespace corvane
