#pragma once

#include <chrono>
#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "instruments/shot_data.h"
#include "platform/system/clock.h"

namespace corvane {

/// Station setup leaves the distance to its target for the next remote control, which measures face two with it.
void SetExpectedTargetDistance(double metres);
/// The distance left for it, once: it is 0 afterwards.
[[nodiscard]] double TakeExpectedTargetDistance();

/// The instrument's state as the remote control shows it: its status, a second status line and its radio link.
struct RemoteControlTexts {
  QString status;
  QString second;
  QString link;
};

/// What the remote control's update cycle needs of the screen that it runs for.
class RemoteControlScreen {
 public:
  virtual ~RemoteControlScreen() = default;

  /// Starts measuring continuously; `restart` asks the instrument to begin a new series.
  [[nodiscard]] virtual bool StartContinuousShot(std::uint32_t wantedValues, bool restart) = 0;
  /// Stops the instrument's operation and waits until it has stopped.
  virtual void CancelAsyncOperation(bool scheduleDistanceMeterStop) = 0;
  /// The newest continuous shot, reduced with the current setup; false when there is none.
  [[nodiscard]] virtual bool FetchContinuousShot(CShotData& shot) = 0;
  /// Brings the GNSS assist's state up to date; once a cycle, whether or not a shot came.
  virtual void RefreshAssist() {}
  /// A new shot, or an invalid one, for the page that is shown.
  virtual void UpdatePages(const CShotData& shot) = 0;
  /// A live shot with a distance, measured in a distance mode.
  virtual void OnDistanceShot(const CShotData& /*shot*/) {}
  virtual void ShowTexts(const RemoteControlTexts& texts) = 0;
  /// The blinking sign that live values arrive.
  virtual void ShowLiveIcon(bool lit) = 0;
};

/// The remote control's 200 ms cycle: while no command runs the instrument measures continuously, and each tick
/// fetches the newest shot, keeps the status and link texts and the live sign current and hands the shot to the
/// screen. Every command suspends it while it talks to the instrument. Runs on the user-interface
/// thread; times come from the platform's clock.
class RemoteControlCycle {
 public:
  static constexpr std::chrono::milliseconds kPeriod{200};
  /// Within this a live shot counts as current.
  static constexpr std::chrono::milliseconds kShotLifetime{5000};
  /// Cycles in a distance mode without a distance before the surveyor is told once.
  static constexpr int kMissingDistanceCycles = 12;
  /// What a shot with angles alone stands for as the last complete shot.
  static constexpr double kNoDistance = 9999.999;

  explicit RemoteControlCycle(RemoteControlScreen& screen);

  /// Whether the instrument's distance-meter mode measures distances continuously.
  void SetDistanceMode(bool distances) { m_distanceMode = distances; }
  [[nodiscard]] bool IsDistanceMode() const { return m_distanceMode; }

  /// Starts continuous measuring and waits a while for the first shot. False, changing nothing, when it runs already;
  /// the caller then starts its timer.
  bool ResumeUpdates(bool restart);
  /// Stops continuous measuring; the caller stops its timer.
  void SuspendUpdates(bool cancel);
  [[nodiscard]] bool IsRunning() const { return m_running; }

  /// One cycle. The screen has checked the link first.
  void UpdateStatus();

  [[nodiscard]] const CShotData& GetContinuousShot() const { return m_continuousShot; }
  [[nodiscard]] CShotData& ContinuousShot() { return m_continuousShot; }
  [[nodiscard]] const CShotData& GetLastCompleteShot() const { return m_lastCompleteShot; }
  [[nodiscard]] const CShotData& GetFaceTwoShot() const { return m_faceTwoShot; }
  void SetFaceTwoDistance(double distance) { m_faceTwoShot.m_slopeDistance = distance; }
  [[nodiscard]] bool IsShotComplete() const { return m_shotComplete; }
  void ClearShotComplete() { m_shotComplete = false; }
  /// Forgets the distances of the continuous shot, after the distance meter's mode changed.
  void ClearContinuousDistances();
  /// A search started; the first locked shot clears it.
  void NoteSearch() { m_searchTime = Clock::now(); }
  [[nodiscard]] bool IsSearchPending() const { return m_searchTime != Clock::time_point{}; }
  void ResetMissingDistanceCount();
  [[nodiscard]] const RemoteControlTexts& GetTexts() const { return m_texts; }
  void SetStatusText(const QString& text) { m_texts.status = text; }

 private:
  [[nodiscard]] bool ShowBusyInstrument();
  void TakeShot(const CShotData& shot);
  void UpdateLiveIcon();
  void ReadStatusTexts(bool haveShot);

  RemoteControlScreen& m_screen;
  bool m_running = false;
  bool m_distanceMode = false;

  CShotData m_continuousShot;
  CShotData m_lastCompleteShot;
  CShotData m_faceTwoShot;
  bool m_shotComplete = false;
  int m_missingDistanceCount = 0;
  Clock::time_point m_searchTime;

  RemoteControlTexts m_texts;
  QString m_parkedStatus;
  bool m_showingParked = true;
  Clock::time_point m_lastStatusRead;
  Clock::time_point m_lastBlink;
  bool m_iconLit = false;
};

}  // namespace corvane
