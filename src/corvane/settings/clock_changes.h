#pragma once

#include <QDateTime>

namespace corvane {

/// A change of the clock as the job's note tells it: forwards or back, by so much.
struct ClockChange {
  bool forwards;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};

/// From one time of day to another, the date left aside: 23:59:50 to 00:00:10 goes back 23 h 59 min 40 s.
[[nodiscard]] ClockChange TimeOfDayChange(QTime from, QTime to);

/// The moment rounded to the nearest whole second, a half second going down, and the change that takes it there.
struct RoundedMoment {
  QDateTime moment;
  ClockChange change;
};
[[nodiscard]] RoundedMoment RoundToSecond(const QDateTime& moment);

/// The next full minute after the moment: what the surveyor keys, so as to press Set when it comes.
[[nodiscard]] QDateTime NextFullMinute(const QDateTime& moment);

}  // namespace corvane
