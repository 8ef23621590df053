#pragma once

#include <memory>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/stakeout/offset/offset_section.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class COffsetStakingWizardBaseClass;
class CPolyRecord;
class JobHandle;

/// The first page of offset staking: the line of the job to stake along, and its start station.
class COffsetStakingPickLine : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2070};

  COffsetStakingPickLine();

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  COffsetStakingWizardBaseClass* m_wizard = nullptr;
  double m_startStation = kUnset;
  /// Show the setup and require one in the conventional modes.
  bool m_showSetup = true;
  /// Warn of a line that cannot give design elevations.
  bool m_checkElevations = true;
  /// Ask before a line is taken whose points a setup rests on, as for a routine that may move them.
  bool m_checkLinePoints = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  /// The line that the page picks, and the job whose setup it shows: the offset staking wizard's, unless a routine
  /// that builds on the page keeps its own.
  [[nodiscard]] virtual CPolyRecord& Line() const;
  [[nodiscard]] virtual const JobHandle& Job() const;
  void RefreshSetupText();

 private:
  void WarnOfMissingElevations() const;

  CCompoundLineControl m_lineRow;
  CCompoundStationControl m_startRow;
  QString m_setupText;
};

/// The cross section of offset staking: the widths and cross slopes of both sides, and a curb or ditch beyond them.
class COffsetStakingSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2071};

  COffsetStakingSetup();
  ~COffsetStakingSetup() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  COffsetStakingWizardBaseClass* m_wizard = nullptr;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  void OnCurbCheck();
  void ShowShapeNote();
  void DrawSection();

  CCompoundHorizontalDistanceControl m_curbOffsetRow;
  CCompoundHorizontalDistanceControl m_leftWidthRow;
  CCompoundHorizontalDistanceControl m_rightWidthRow;
  CSimpleScrollButton m_shapeButton;
  std::unique_ptr<CMiniPreviewMapCtrl> m_preview;
};

/// The station, the section point and the offsets from it; Next works out the target. After each stored point the
/// page may advance by itself.
class COffsetStakingPickStation : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2072};

  COffsetStakingPickStation();
  ~COffsetStakingPickStation() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  COffsetStakingWizardBaseClass* m_wizard = nullptr;
  DialogId m_nextPageId;
  DialogId m_backPageId{COffsetStakingSetup::kPageId};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  [[nodiscard]] bool ComputeTarget();
  /// False when the station did not move: beyond the line, or at a limit of the auto-advance range.
  bool StepStation(double delta);
  void ShowKindFields();
  [[nodiscard]] QString GetKindLabel() const;
  void DrawSection();
  void SetAutoAdvanceLimits();
  void AutoAdvance();
  void OnKindMoved();
  void OnOffsetCheck(ControlId check, ControlId value);
  void OnAutoAdvanceSettings();
  void Redraw();

  double m_interval;
  bool m_autoAdvance = false;
  double m_slope = 0;
  double m_width = 0;
  double m_stepBase = kUnset;
  double m_shownStation = kUnset;
  double m_builtInterval = kUnset;
  double m_autoStart = kUnset;
  double m_autoEnd = kUnset;
  double m_autoStep = 0;
  AutoAdvanceWalk m_advance;
  QString m_kindLabel;
  bool m_updating = false;

  CCompoundStationControl m_stationRow;
  CCompoundHorizontalDistanceControl m_widthRow;
  CCompoundHorizontalDistanceControl m_offsetRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_preview;
};

/// The solution page of offset staking, which draws the line and the target.
class COffsetStakingSolved : public CStakeSolved {
 public:
  COffsetStakingSolved() { SetHelpId(kHelpId); }

  void RefreshMap() override;

  static constexpr unsigned kHelpId = 33325;
};

/// The measuring page of offset staking, with its own help.
class COffsetStakingGun : public CStakeGun {
 public:
  COffsetStakingGun() { SetHelpId(kHelpId); }

  static constexpr unsigned kHelpId = 33327;
};

/// What the offset staking wizards share: the line, its cross section and the chosen point, taken from what the last
/// run left and given back at the end.
class COffsetStakingWizardBaseClass : public CStakeWizardBaseClass {
 public:
  explicit COffsetStakingWizardBaseClass(const JobHandle& job);
  ~COffsetStakingWizardBaseClass() override;

  void UpdateDescription() override;

  COffsetStakingPickLine m_pickLinePage;
  COffsetStakingSetup m_setupPage;

  OffsetSection m_section;
  OffsetChoice m_choice;
  CurbShape m_curbShape = CurbShape::Diagonal;
  /// False in the wizards that have no curb shapes.
  bool m_hasCurbShape = true;
  double m_station = kUnset;
  CLocation m_linePoint = CLocation::InitNull();

  /// The section with the curb shape, when the wizard has one.
  [[nodiscard]] OffsetSection Section() const;

 protected:
  /// The line and section pages, first of the wizards that stake along a line.
  void AddLinePages();
};

/// Offset staking with a total station, from command 32863.
class COffsetStakingWizard : public COffsetStakingWizardBaseClass {
 public:
  explicit COffsetStakingWizard(const JobHandle& job);
  ~COffsetStakingWizard() override;

 private:
  COffsetStakingPickStation m_stationPage;
  COffsetStakingSolved m_solvedPage;
  COffsetStakingGun m_gunPage;
};

}  // namespace corvane
