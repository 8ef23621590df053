#pragma once

#include <functional>
#include <optional>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/records/input_data.h"
#include "rtk/rtk.h"

namespace corvane {

class CCompoundSmartDescCtrl;
class CCorvaneDoc;
class CurrentSetup;

/// The base of every modal GNSS measuring screen. It reads the active receiver's position on a 250 ms tick, once per
/// update interval, gives up after too many failed reads in a row, and accepts by itself when the criteria monitor
/// says so; the screen that derives from it shows what it reads.
class CGpsMeasurementBaseClass : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kTick = GnssMeasuringLink::kTick;
  static constexpr std::chrono::milliseconds kUpdateInterval{1000};

  CGpsMeasurementBaseClass(const JobHandle& job, bool requireLevel, const QString& pointName,
                           CCompoundSmartDescCtrl* description, DialogId layout, Window* parent = nullptr);
  ~CGpsMeasurementBaseClass() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_link.IsRunning(); }
  /// Stops the updates while another screen covers this one, and starts them again when it returns.
  bool Pause(bool pause);

  /// The display that shows the receiver's tilt, when the receiver has a level bubble, and where it reports the level.
  virtual void AttachLevelBubble(C3dLevelBubbleCtrl* display, const LevelBubbleReport& report = {}) {
    m_levelBubble = display;
    m_levelReport = report;
  }
  [[nodiscard]] virtual bool IsMeasuring() const { return false; }
  virtual void CloseWithResult(DialogResult result);
  virtual void OnUpdateTick();

  /// The job's base has gone since the screen opened, or the receiver's port has closed.
  [[nodiscard]] bool IsConnectionLost() const;
  /// Starts the receiver's data collection and, unless it collects without an occupation, the monitor's occupation.
  [[nodiscard]] rtkReceiverError StartDataCollection(const CRtkInputData& input);
  [[nodiscard]] rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position);
  /// The staking screens' store of the point where the rover stands; true when a point was stored.
  bool StoreAtCurrentPosition(const PointPrompts& prompts);

  [[nodiscard]] CGpsCriteriaMonitor& GetMonitor() { return m_monitor; }
  [[nodiscard]] const CRtkPositionOutputData& GetPosition() const { return m_position; }
  [[nodiscard]] const QString& GetStatusText() const { return m_statusText; }
  [[nodiscard]] int GetReadCount() const { return m_readCount; }

  int m_measurementKind = 0;

 protected:
  void OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

  /// The monitor accepted the position without asking: true when the screen stored its result, which closes it.
  [[nodiscard]] virtual bool StorePosition() = 0;
  virtual void ShowReceiverBusy() = 0;
  virtual void ShowPositionFailure() = 0;
  /// Copies the polled position into m_position, reduces and shows it; false ends the poll.
  [[nodiscard]] virtual bool ShowPosition() = 0;
  /// With `clearAll` also the texts that stay between reads.
  virtual void ClearPosition(bool clearAll) = 0;

  /// Reads the position once, or again every 50 ms until it is fresh or the update interval is over. False when the
  /// tick is to end.
  bool PollPosition();
  void UpdateLevelBubble();
  void OnProgramSettings();
  /// The GNSS status screen, with the updates stopped; a lost connection ends this screen afterwards.
  void OnGpsStatus();
  void ResetCounts() { m_readCount = m_fixCount = 0; }

  JobHandle m_job;
  bool m_requireLevel;
  CRtkPositionOutputData m_position;
  CRtkPositionOutputData m_polledPosition;
  CRtkRawOutputData m_rawOutput;
  std::chrono::milliseconds m_updateInterval = kUpdateInterval;
  int m_readCount = 0;
  int m_fixCount = 0;
  QString m_statusText;
  bool m_hasFix = false;
  CGpsCriteriaMonitor m_monitor;
  GnssMeasuringLink m_link;
  std::uint32_t m_settingsPages;
  CRtkPositionOutputData m_storedPosition;
  CNewGpsPoint m_newPoint;
  CPointRecord* m_storedPoint = nullptr;

 private:
  [[nodiscard]] bool FailPoll(rtkReceiverError code);
  void EndAfterReceiverError(TextId message);

  C3dLevelBubbleCtrl* m_levelBubble = nullptr;
  LevelBubbleReport m_levelReport;
};

/// What the store of the point where the rover stands works on, of the screen that stores.
struct CurrentPositionStoreParts {
  CCorvaneDoc& job;
  CRtkPositionOutputData& position;
  CRtkPositionOutputData& storedPosition;
  CRtkRawOutputData& rawOutput;
  CGpsCriteriaMonitor& monitor;
  CNewGpsPoint& builder;
  bool requireLevel = false;
  std::function<bool()> connectionLost;
  std::function<void()> startUpdates;
  /// The connection is lost: the screen ends.
  std::function<void()> end;
};
/// Reads the position, waits for its baseline, has the surveyor confirm it by the topographic criteria and stores it
/// under the next free name after the last GNSS point. The screen's updates are stopped before, and run again after
/// unless the screen ends. True when a point was stored.
bool StoreGnssPointAtCurrentPosition(const CurrentPositionStoreParts& parts, const PointPrompts& prompts);

/// The grid place of the position's mark, through the coordinate system of the setup's job; none, after the engine's
/// message, when it cannot be had.
[[nodiscard]] std::optional<CLocation> ComputeGridOfPosition(CurrentSetup& setup,
                                                             const CRtkPositionOutputData& position);
/// Latitude, longitude and height as a point's geodetic position holds them.
[[nodiscard]] CLocation GeodeticOf(const CRtkPositionOutputData& position);

}  // namespace corvane
