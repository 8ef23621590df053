#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "instruments/guarded.h"

namespace instruments {

enum class LockState { Undetermined = -1, NotLocked = 0, Locked = 1, Predicting = 2 };
enum class TiltState { NotReported = -1, InRange = 0, OutOfRange = 1 };
enum class SwitchState { NotReported = -1, Off = 0, On = 1 };

/// The status that an instrument last reported. This is a plain value: the instrument guards its own copy, and hands
/// out copies of it.
class CStatusData {
 public:
  static constexpr int kNoLevel = -1;  ///< In place of a percentage that the instrument does not give.
  static constexpr int kFullLevel = 100;

  [[nodiscard]] QString GetStatusData_Status() const { return m_status; }
  [[nodiscard]] QString GetStatusData_BatteryStatus() const { return m_batteryStatus; }
  [[nodiscard]] QString GetStatusData_RadioLinkStatus() const { return m_radioLinkStatus; }
  void SetStatusData_Status(const QString& text) { m_status = text; }
  void SetStatusData_BatteryStatus(const QString& text) { m_batteryStatus = text; }
  void SetStatusData_RadioLinkStatus(const QString& text) { m_radioLinkStatus = text; }
  /// For an instrument that reports no battery: `text` says so where its battery is shown, and there are no levels.
  void SetBatteryNotReported(const QString& text) {
    m_batteryLevel = kNoLevel;
    m_externalPowerLevel = kNoLevel;
    m_batteryStatus = text;
  }

  LockState m_lockState = LockState::NotLocked;
  TiltState m_tiltState = TiltState::NotReported;
  SwitchState m_laserPointer = SwitchState::NotReported;
  SwitchState m_trackLight = SwitchState::Off;
  int m_batteryLevel = kFullLevel;        ///< Percent.
  int m_externalPowerLevel = kFullLevel;  ///< Percent.
  int m_signalLevel = kNoLevel;           ///< Percent.

 private:
  QString m_status;
  QString m_batteryStatus;
  QString m_radioLinkStatus;
};

/// The progress of a still picture that an instrument with a camera is taking. Any thread may use it.
class CStillPicStatusData {
 public:
  /// The counters and flags of the transfer; the camera's driver gives them their meaning.
  struct Progress {
    std::array<std::uint32_t, 4> m_values{};
    std::array<bool, 2> m_flags{};
  };

  void InitData() { m_state.Set({}); }
  void SafeCopyData(const CStillPicStatusData& source) { m_state = source.m_state; }

  [[nodiscard]] Progress GetProgress() const { return m_state.Get().m_progress; }
  void SetProgress(const Progress& progress) {
    m_state.Update([&](State& state) { state.m_progress = progress; });
  }

  [[nodiscard]] QString GetTempFileNameW() const { return m_state.Get().m_tempFileName; }
  void SetTempFileName(const QString& name) {
    m_state.Update([&](State& state) { state.m_tempFileName = name; });
  }

 private:
  struct State {
    Progress m_progress;
    QString m_tempFileName;
  };

  Guarded<State> m_state;
};

}  // namespace instruments
