#pragma once

#include <cstdint>

#include <QDateTime>

#include "corvane/frame/clock_controls.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

struct ClockChange;

/// Sets the computer's clock, in local time or in UTC, and holds the DUT correction of sun observations. The clock is
/// set at once when a button is pressed, and each change is noted in the open job.
class CProgramSettingsDateTime : public CProgramSettingsPage {
 public:
  CProgramSettingsDateTime();

  void Apply() override {}

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;

 private:
  enum Zone { kUtc = 0, kLocalTime = 1 };

  void OnZoneChanged();
  /// The day keyed is one of the month keyed; else the surveyor is told the month's days.
  [[nodiscard]] bool IsDayOfMonth();
  void OnSetDate();
  void OnSetTime();
  void OnRoundClock();
  void FollowZone();
  void ProposeNextMinute();
  [[nodiscard]] QDateTime NowInZone() const;
  /// Sets the clock, and tells the surveyor when the computer refuses. Only a change that was made is noted.
  [[nodiscard]] static bool SetClock(const QDateTime& moment);
  [[nodiscard]] QString ZoneLabel() const;
  static void AddNote(const QString& text);

  int m_zone = kLocalTime;
  std::uint16_t m_year = 0;
  std::uint16_t m_month = 0;
  std::uint16_t m_day = 0;
  std::uint16_t m_hour = 0;
  std::uint16_t m_minute = 0;
  std::uint16_t m_second = 0;
  double m_dut;
  CTimeControl m_time;
  CDateControl m_date;
};

}  // namespace corvane
