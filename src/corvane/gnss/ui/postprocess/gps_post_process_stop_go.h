#pragma once

#include <cstdint>
#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/postprocess/post_process_occupation.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "jobfile/db_id.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

struct CGpsPostProcessSession;

/// A series of short occupations while the receiver logs stop-and-go data for post-processing. The surveyor stands on
/// a point and presses Start; the occupation ends with Stop or by itself after the time chosen, and the screen moves on
/// to the next point name. The running occupation is kept in the receiver's session, so closing the screen leaves it
/// running and the next opening finds it.
class CGpsPostProcessStopGo : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kStatusEvery{1000};

  explicit CGpsPostProcessStopGo(QString suggestedName, Window* parent = nullptr);
  ~CGpsPostProcessStopGo() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_updating; }
  /// Runs one status tick at once, as the timer would.
  void OnUpdateTick();
  [[nodiscard]] bool IsTimedOccupationActive() const { return m_timedActive; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnCancel() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

 private:
  [[nodiscard]] CGpsPostProcessSession* Session() const;
  void Suspend();
  void CloseLost();
  void LoadReceiverAntenna();
  void ShowAntenna();
  void ShowModelName();
  void WarnOfShortfalls();
  void EnableActions();
  void EnableLength();
  void EnableStartAndAntenna(bool enable);
  [[nodiscard]] bool IsCodeMode() const;
  [[nodiscard]] QString DescriptionFromControl() const;
  [[nodiscard]] double OccupationMinutes() const;

  void OnStart();
  [[nodiscard]] bool StartOccupation();
  [[nodiscard]] bool ConfirmFarPoint(const CRtkStatusOutputData& status);
  [[nodiscard]] bool CheckSiteName();
  [[nodiscard]] bool CheckOccupationDescription();
  /// The length that the receiver is given: 0 until stopped, falling back to that when the time cannot be run.
  [[nodiscard]] double ChooseDuration();
  [[nodiscard]] CDbId StorePoint(const CRtkStatusOutputData& status);
  [[nodiscard]] QString NoteArguments(TextId text) const;

  void OnStop();
  [[nodiscard]] bool StopOccupation();
  void MoveToNextPoint();
  void EndTimedOccupation();
  void CloseIfPending();

  void ChangeAntenna();
  void ShowStatusDetails();

  QString m_receiverId;
  QString m_pointName;
  QString m_description;
  QString m_lastCode;
  CAntenna m_antenna;
  LatLngHt m_position{0, 0, 0};
  CRtkStatusOutputData m_status;
  CPreciseTimer m_timer;
  bool m_updating = false;
  std::unique_ptr<framework::CCancelDialog> m_warning;
  ThresholdWarningPacer m_warningPacer;
  StatusReadWatch m_readWatch;
  int m_ticks = 0;

  bool m_manual = true;
  int m_minutes = 0;
  int m_seconds = 0;
  double m_requiredMinutes = 0.0;
  bool m_runningManual = false;
  std::uint32_t m_startTick = 0;
  bool m_timedActive = false;
  CDbId m_storedPoint;
  bool m_closePending = false;

  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CGpsPPStatusButton m_statusButton;
};

}  // namespace corvane
