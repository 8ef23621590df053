#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/ui/simple_instrument_screen.h"

namespace corvane {

/// The panel of the simple shot screen that shows the held shot in large type: the horizontal angle, and either the
/// zenith angle and slope distance or the horizontal and vertical distances. Values that may still be stored are
/// bold, and those measured to the second target carry a "*".
class CSimpleShotResults : public CDialogCE {
 public:
  enum class DisplayMode { ZenithAndSlope = 0, HorizontalAndVertical = 1 };

  CSimpleShotResults();

  void SetDisplayMode(DisplayMode mode);
  [[nodiscard]] DisplayMode GetDisplayMode() const { return m_mode; }
  /// The mode that the surveyor chose on the panel's button.
  [[nodiscard]] DisplayMode GetChosenMode() const;
  void ShowShot(const CShotData& shot, bool current, bool secondTarget);
  /// The slope distance, or the vertical distance beside the horizontal one.
  [[nodiscard]] const CDistanceTextCtrl& GetSecondDistance() const { return m_secondDistance.Control(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CSimpleScrollButton m_modeButton;
  DisplayMode m_mode = DisplayMode::ZenithAndSlope;
  CDistanceReadout m_horizontalDistance;
  CDistanceReadout m_secondDistance;
};

/// A simplified screen for measuring with a total station: it holds each shot with its live angles until the
/// surveyor stores it as a sideshot or a traverse point. Only one is open at a time. Opened while no job is open, it
/// shows what it measures without storing it, offers setting the circle and the choice of a job in place of the setup
/// and store commands, and closing it ends the program.
class CSimpleShotDlg : public CSimpleInstrumentScreen {
 public:
  CSimpleShotDlg(const JobHandle& job, const QString& pointName);

  DialogResult DoModal() override;
  /// For the measure key and the screen's own commands; the held shot as the screen shows it.
  [[nodiscard]] CShotData GetHeldShot();
  [[nodiscard]] bool IsDistanceCurrent() const { return m_distanceCurrent; }
  [[nodiscard]] const CSimpleShotResults& GetResults() const { return m_results; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void OnCancel() override;
  bool CanCloseAll(bool opening) override;
  bool OnInstrumentMessage(Param code, Param value) override;
  void OnDeliveredShot(const CShotData& shot) override;
  /// Also takes up a mode chosen on the panel's button.
  void RefreshStatusIcons() override;

 private:
  void BuildCommandButtons();
  void RefreshSetupText();
  void ApplyDisplayMode();
  void OnNewShot(const CShotData& shot);
  void OnMeasure();
  void OnMeasureKey();
  /// Measures and keeps the shot; false, with the held distance dropped, when there is none.
  [[nodiscard]] bool MeasureAndHold();
  void ForgetHeldDistance();
  void OnMeasureAndStore();
  void OnTraverse();
  [[nodiscard]] bool StoreHeldShot(bool traverse);
  void OnStationSetup();
  void OnStationCheck();
  void OnSettings();
  void OnTargetChanged(TargetTypes type);
  // Without a job.
  void ZeroCircle();
  void SetCircle();
  void OpenJob();
  void ShowMenu();
  /// Runs an instrument command of the main window over this screen, which no hardware key may otherwise cover.
  void RunInstrumentCommand(ControlId command);

  QString m_pointName;
  QString m_description;
  QString m_setupText;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Mid m_descriptionRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CSimpleShotResults m_results;
  /// The held shot's distance may be stored: it was measured, or came lately in a continuous mode.
  bool m_distanceCurrent = false;
  /// The held shot was measured to the second target with the second measure key.
  bool m_secondTarget = false;
  /// The held distance is the one the surveyor kept as it was measured, after any question about it: storing it asks
  /// nothing again. Guarded by the shot lock.
  bool m_heldDistanceKept = false;
  Clock::time_point m_lastDistance = Clock::now();
};

/// The main frame's command, for a total station.
void RunSimpleShot(const JobHandle& job);

}  // namespace corvane
