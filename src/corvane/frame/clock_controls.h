#pragma once

#include <QDateTime>
#include <QTimer>

#include "corvane/namespace.h"
#include "platform/ui/controls.h"

namespace corvane {

/// A label that keeps up with the computer's clock from when it is first painted. Bind it with `DDX_Control`.
class ClockLabel : public StaticText {
 public:
  ClockLabel();

  void StartClock();
  /// The text keeps its last value.
  void StopClock() { m_timer.stop(); }
  void UseLocalTime() { m_showsUtc = false; }
  void UseUtc() { m_showsUtc = true; }

 protected:
  [[nodiscard]] virtual QString FormatMoment(const QDateTime& moment) const = 0;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  QTimer m_timer;
  bool m_startsOnPaint = true;
  bool m_showsUtc = false;
};

class CTimeControl : public ClockLabel {
 protected:
  [[nodiscard]] QString FormatMoment(const QDateTime& moment) const override;
};

class CDateControl : public ClockLabel {
 protected:
  [[nodiscard]] QString FormatMoment(const QDateTime& moment) const override;
};

}  // namespace corvane
