/*
 * Keeps a label's text at the current time or date: a timer calls Refresh, which takes the moment
 * in local time or UTC and lets the derived class format it.
 */
#include "corvane/frame/clock_controls.h"

#include "corvane/format/time_format.h"

namespace corvane {
namespace {

constexpr std::chrono::milliseconds kTick{100};

}  // namespace

ClockLabel::ClockLabel() {
  connect(&m_timer, &QTimer::timeout, this, [this] { Refresh(); });
}

void ClockLabel::StartClock() {
  // Shown at once, not a tick later.
  Refresh();
  if (!m_timer.isActive()) m_timer.start(kTick);
}

void ClockLabel::paintEvent(QPaintEvent* event) {
  StaticText::paintEvent(event);
  // The flag is cleared by the first paint, so later paints do not restart a clock that StopClock
  // has halted.
  if (std::exchange(m_startsOnPaint, false)) StartClock();
}

void ClockLabel::Refresh() {
  const QString now = FormatMoment(m_showsUtc ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTime());
  if (now != GetWindowText()) SetWindowText(now);
}

QString CTimeControl::FormatMoment(const QDateTime& moment) const {
  return FormatTimeOfDay(moment.time());
}

QString CDateControl::FormatMoment(const QDateTime& moment) const {
  return FormatDate(moment.date());
}

}  // namespace corvane
