#pragma once

#include <array>
#include <optional>

#include "framework/ui/dialog_shared.h"
#include "instruments/messages.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CRoboticInstrument;
class CCvMarlin;
class CMorwickQx;

/// The last page of a robotic instrument's settings: its buttons start the adjustments that the instrument runs with
/// the surveyor. They work only where the screen was opened for the collimation.
class RoboticCollimationPage : public InstrumentSettingsPage {
 public:
  void Save() override {}

 protected:
  RoboticCollimationPage(DialogId layout, CRoboticInstrument& instrument, bool collimating);
  void OnInitDialog() override;
  /// Both steps of the telescope's collimation, or the trunnion axis's alone; then the instrument goes back to face 1.
  void RunOpticalCollimation(bool bothSteps);
  virtual void PrepareOpticalCollimation(bool /*bothSteps*/) {}
  /// The tracker's collimation on the collimation screen, then back to face 1.
  void RunTrackerCollimation();
  virtual void PrepareTrackerCollimation() {}
  /// Cancels what is left of the procedure and turns the telescope back to face 1.
  void EndProcedure();
  void EndProcedureWithoutTurning();

  CRoboticInstrument& m_robotic;
  bool m_collimating;
};

class CMorwickQxSettingsCollimation : public RoboticCollimationPage {
 public:
  CMorwickQxSettingsCollimation(CMorwickQx& instrument, bool collimating);

 protected:
  void OnInitDialog() override;

 private:
  /// Levels the compensator and finds its tilt offset, then points the telescope where it pointed before.
  void OnCompensatorCalibration();

  CMorwickQx& m_qseries;
};

class CCvMarlinSettingsCollimation : public RoboticCollimationPage {
 public:
  CCvMarlinSettingsCollimation(CCvMarlin& instrument, bool collimating);

 protected:
  void PrepareOpticalCollimation(bool bothSteps) override;
  void PrepareTrackerCollimation() override;

 private:
  void OnCompensatorCollimation();
  void SwitchLaserPointerOff();

  CCvMarlin& m_marlin;
};

/// One step of the telescope's collimation: the surveyor points at a target in both faces, as often in each, and the
/// instrument works out the errors, which are shown beside the old ones and stored when the surveyor agrees. OK from
/// the first step (the collimation errors) leads on to the second (the trunnion axis).
class RoboticCollimationsDlg : public CDialogCEShared {
 public:
  /// The answer when the result was neither taken nor refused.
  static constexpr DialogResult kAbandoned{3};

 protected:
  RoboticCollimationsDlg(CRoboticInstrument& instrument, bool collimationStep);

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnCancel() override;

  [[nodiscard]] bool IsMarlin() const;
  [[nodiscard]] QString AngleText(double radians) const;

 private:
  void OnInstrumentKey(Param event, Param);
  void Measure();
  void ChangeFace();
  /// The instrument reads its angles all the time, except while it does something else.
  void Interrupt(void (RoboticCollimationsDlg::*step)());
  void StartContinuousShots();
  void StopContinuousShots();
  [[nodiscard]] std::optional<DialogResult> ErrorAfterPointing();
  [[nodiscard]] std::optional<DialogResult> ErrorAfterResult();
  /// Ends the dialog, or nothing when the surveyor measures on.
  [[nodiscard]] std::optional<DialogResult> Result();
  [[nodiscard]] std::optional<DialogResult> AskCollimationResult(const QString& text);
  [[nodiscard]] std::optional<DialogResult> AskTrunnionResult(const QString& text);
  [[nodiscard]] bool Store();

  CRoboticInstrument& m_instrument;
  bool m_collimationStep;
  int m_faceOneCount = 0;
  int m_faceTwoCount = 0;
  std::array<double, 3> m_current{};
  bool m_shooting = false;
  std::optional<InstrumentEventClaim> m_eventClaim;
};

class CMorwickQxCollimationsDlg : public RoboticCollimationsDlg {
 public:
  CMorwickQxCollimationsDlg(CMorwickQx& instrument, bool collimationStep);
};

class CCvMarlinCollimationsDlg : public RoboticCollimationsDlg {
 public:
  CCvMarlinCollimationsDlg(CCvMarlin& instrument, bool collimationStep);
};

}  // namespace instruments
