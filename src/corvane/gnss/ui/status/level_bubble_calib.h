#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

/// How long the receiver's level bubble calibration stays valid, its age limit, and the calibration itself, by the
/// receiver's automatic null method or by turning the pole round. The receiver does the work; the readings are kept
/// fresh once a minute.
class CLevelBubbleCalib : public CDialogCE {
 public:
  static constexpr std::chrono::minutes kRefreshEvery{1};

  /// The four readings of the receiver's bubble information.
  CLevelBubbleCalib(int ageLimitDays, int calibrationAgeMinutes, int calibrationMethod, int fourthReading,
                    Window* parent = nullptr);

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }
  [[nodiscard]] bool IsRotation() const { return m_bRotation; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowCalibrationAge(bool bold);
  void ReadBubbleInfo();
  void OnSetAgeLimit();
  void OnCalibrate();
  /// The surveyor who stops a calibration is told nothing more.
  enum class CalibrationOutcome { Succeeded, Failed, Cancelled };
  [[nodiscard]] CalibrationOutcome RunRotationCalibration();
  void ConfirmCalibration();

  int m_nAgeLimitDays;
  int m_nCalibAgeMinutes;
  int m_nCalibMethod;
  int m_nFourthReading;
  CDescriptiveMenuButton m_btnMethod;
  bool m_bRotation = false;
  QString m_strTimeLeft;
  int m_nAgeLimitEdit;
  CPreciseTimer m_timer;
};

}  // namespace corvane
