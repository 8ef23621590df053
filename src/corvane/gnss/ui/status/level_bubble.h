#pragma once

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

/// The receiver's electronic level bubble, live, with its status on a status button, so that the surveyor can level
/// the pole. From the menu it offers the bubble's calibration; over a measurement it offers to accept, and hands the
/// latest position back to the measurement when it closes.
class CCvLevelBubble : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kRefreshEvery{250};

  /// The caller's records, when given, outlive the dialog.
  CCvLevelBubble(bool measureMode, CRtkStatusOutputData* callerStatus, CRtkPositionOutputData* callerPosition,
                 Window* parent = nullptr);
  ~CCvLevelBubble() override;

  /// The last tilts shown, in gon; unset while the receiver gives none.
  [[nodiscard]] double GetTiltX() const { return m_dTiltX; }
  [[nodiscard]] double GetTiltY() const { return m_dTiltY; }
  [[nodiscard]] const C3dLevelBubbleCtrl& GetBubble() const { return m_bubble; }

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnTimerTick();
  void ShowTilt();
  void OnGpsStatus();
  void OnCalibrate();
  void CloseWith(DialogResult result);

  C3dLevelBubbleCtrl m_bubble{/*compact=*/false};
  CGpsStatusNEZButton m_btnStatus{false};
  QString m_strText;
  bool m_bMeasureMode;
  CRtkStatusOutputData m_status;
  CRtkStatusOutputData* m_pCallerStatus;
  CRtkPositionOutputData m_position;
  CRtkPositionOutputData* m_pCallerPosition;
  double m_dTiltX = kUnset;
  double m_dTiltY = kUnset;
  CPreciseTimer m_timer;
  bool m_bBubbleOn = true;
};

/// The level bubble over a measurement, when the receiver has one; Ok when there is none.
[[nodiscard]] DialogResult RunLevelBubbleForMeasurement(const CRtkStatusOutputData& status,
                                                        CRtkPositionOutputData& position);

/// The main menu's level bubble, with its calibration.
void RunLevelBubble();

}  // namespace corvane
