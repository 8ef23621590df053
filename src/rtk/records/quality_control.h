#pragma once

#include "platform/unset.h"
#include "rtk/records/gps_time.h"

namespace rtk {

/// The summary of one occupation, which the receiver's driver keeps up to date while it lasts.
struct CQualityControl {
  void InitData() { *this = {}; }
  [[nodiscard]] bool IsValid() const;

  /// Clears the record.
  void StartSession(std::uint16_t week, double seconds);
  void StartSession(const CGpsTime& time) { StartSession(time.GetWeek(), time.GetSeconds()); }
  void StopSession(std::uint16_t week, double seconds);
  void StopSession(const CGpsTime& time) { StopSession(time.GetWeek(), time.GetSeconds()); }
  void StopSession() { m_started = false; }
  [[nodiscard]] bool SessionStarted() const { return m_started; }

  /// In whole seconds, and without leap seconds.
  [[nodiscard]] CGpsTime GetStartTime() const;
  [[nodiscard]] CGpsTime GetStopTime() const;

  bool m_started = false;
  int m_minimumSatellites = -1;
  /// The latest values.
  double m_pdop = kUnset;
  double m_hdop = kUnset;
  double m_vdop = kUnset;
  /// In thousandths of an L1 cycle of 0.19 m.
  double m_rmsMillicycles = kUnset;
  int m_epochCount = -1;
  std::uint16_t m_startWeek = 0;
  double m_startSeconds = kUnset;
  std::uint16_t m_stopWeek = 0;
  double m_stopSeconds = kUnset;
};

}  // namespace rtk
