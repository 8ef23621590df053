#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/slope/line_slope_solution.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "corvane/stakeout/ui/wizard/staking_wizard_pages.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CMapCtrl;
class CMiniPreviewMapCtrl;
class CSlopeStakingWizardBaseClass;

/// The station of a slope stake, the cut and fill slopes and, with a second offset, the hinge that the fill slope
/// starts from. Next works out the hinges in the section and on the ground.
class CSlopeStakingPickStation : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2084};

  explicit CSlopeStakingPickStation(CSlopeStakingWizardBaseClass& wizard);
  ~CSlopeStakingPickStation() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void Redraw();
  void StepStation();
  void MoveHinge(int step);
  void ShowHinge();
  [[nodiscard]] bool ComputeHinges();

  CSlopeStakingWizardBaseClass& m_wizard;
  double m_interval;
  double m_referenceStation = kUnset;
  double m_shownStation = kUnset;
  double m_lastInterval = kUnset;
  int m_hingeCount = 1;
  /// The line that the job's notes last named; none before the first.
  std::optional<QString> m_notedLine;
  bool m_activating = false;
  CCompoundStationControl m_stationRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_preview;
};

/// What the measuring pages of slope staking show alike, over the page base of their instrument: the catch point's
/// solution from each measured rod, in texts and in a section or plan view, and the live rod on the views.
template <class Base>
class SlopeStakingDisplay : public Base {
 public:
  SlopeStakingDisplay(DialogId layout, CSlopeStakingWizardBaseClass& wizard);
  ~SlopeStakingDisplay() override;

  /// A measured rod with elevation, and a valid solution.
  [[nodiscard]] bool HasStakedPosition() const {
    return HasMeasurement() && m_measured.HasElevation() && m_solutionValid;
  }
  [[nodiscard]] const CLocation& MeasuredLocation() const { return m_measured; }

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

  /// Whether the page holds a measurement that can be staked.
  [[nodiscard]] virtual bool HasMeasurement() const = 0;
  /// The page's own readouts of the measurement, shown with the data view.
  virtual void ShowMeasurementValues() {}
  virtual void OnSlopeChoice() { SolveSlope(); }
  /// Whether the layout shows the rod's elevation with the measurement.
  [[nodiscard]] virtual bool ShowsRodElevation() const { return true; }

  void ResetSolution();
  void SolveSlope();
  void ShowTexts();
  void ShowView();
  void RedrawView();
  /// A live rod, drawn but not solved.
  void TrackLive(const CLocation& location);
  /// No live rod any more: the views show the measured one alone.
  void ForgetLive();
  void OpenResults();
  void TitlePage();

  CSlopeStakingWizardBaseClass& m_wizard;
  CLocation m_measured = CLocation::InitNull();

  /// Why there is nothing to stake yet: no rod where a slope applies, or a slope without a value.
  void SayWhyNothingIsStaked() const;

 private:
  void ClearSolutionTexts();
  void DrawSectionView();
  void DrawPlanView();
  void FillStakeValues(const LineSlopeSolution& solution, double stationDelta);
  /// The station of the measured rod on the line, or beside it beyond its ends; none when neither gives one.
  [[nodiscard]] std::optional<double> GetMeasuredStation() const;
  void ShowStation();

  CLocation m_measuredPair = CLocation::InitNull();
  CLocation m_livePair = CLocation::InitNull();
  CLocation m_liveLocation = CLocation::InitNull();
  std::vector<CLocation> m_history;
  bool m_solutionValid = false;
  bool m_slopeUnknown = false;  ///< The last rod met a slope without a value.
  CSimpleScrollButton m_viewButton;
  CSimpleScrollButton m_kindButton;
  std::unique_ptr<CMiniPreviewMapCtrl> m_sectionMap;
  std::unique_ptr<CMiniPreviewMapCtrl> m_planMap;
  struct Texts {
    QString verticalResult, catchDistance, stationDifference, toHinge, fromHinge, offset, height, observedSlope;
    QString move, verticalCaption, stationCaption, sideCaption, designSlope, heightCaption, hingeCaption;
    QString elevation;
  } m_texts;
};

/// The measuring page with a total station: a shot for each measure command.
template <class InstrumentPage>
class SlopeStakingMeasuringPage : public SlopeStakingDisplay<InstrumentPage> {
 public:
  SlopeStakingMeasuringPage(DialogId layout, CSlopeStakingWizardBaseClass& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  [[nodiscard]] const CShotData& Shot() const { return m_shot; }

 protected:
  [[nodiscard]] CLocation& GetMeasuredLocation() override { return this->m_measured; }
  [[nodiscard]] CShotData& GetShotRecord() override { return m_shot; }
  void OnTrackingPosition(const CLocation& location, const CShotData& /*shot*/) override { this->TrackLive(location); }
  void OnShotTaken() override { this->SolveSlope(); }
  void ClearShot() override;
  [[nodiscard]] bool CanFinishPage() override;
  /// Back from the store page with another target height, the surveyor decides whether the shot stays.
  [[nodiscard]] bool CanActivatePage(bool forward) override { return this->AskToKeepShotAfterHeightChange(forward); }
  [[nodiscard]] bool HasMeasurement() const override;
  void ShowMeasurementValues() override { this->ShowShotValues(); }
  void OnSlopeChoice() override;
  /// Another target chosen on the instrument may come with another distance-meter mode, which the button shows.
  bool OnInstrumentMessage(Param code, Param value) override;
  /// A slope is staked from the rod's height: a setup that gives none is refused before anything is measured.
  void OnMeasure() override;

 private:
  /// Stores the measured rod as an ordinary sideshot, whatever it is against the slopes.
  void StoreSideshot();

  CShotData m_shot;
};

class CSlopeStakingGun : public SlopeStakingMeasuringPage<CGunStakingWizardPage> {
 public:
  static constexpr DialogId kPageId{2085};
  explicit CSlopeStakingGun(CSlopeStakingWizardBaseClass& wizard) : SlopeStakingMeasuringPage(kPageId, wizard) {}
};

/// Follows the prism and draws the tracked rod as it moves; solves each measured one.
class CSlopeStakingRemote : public SlopeStakingMeasuringPage<CRemoteStakingWizardPage> {
 public:
  static constexpr DialogId kPageId{2106};
  explicit CSlopeStakingRemote(CSlopeStakingWizardBaseClass& wizard);
};

/// Stores the rod on the catch point with the slope stake's values, and can go on to stake an offset stake at a
/// distance beyond it across the section.
class CSlopeStakingStore : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2088};

  explicit CSlopeStakingStore(CSlopeStakingWizardBaseClass& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId{CSlopeStakingPickStation::kPageId};
  double m_offsetStakeDistance = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// The offset stake's distance is scaled at the start of the line.
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  void Store();
  [[nodiscard]] bool StoreConventional();
  [[nodiscard]] bool StoreGnss();
  void ShowStored(bool stored);
  [[nodiscard]] PageChoice GoToOffsetStake();

  CSlopeStakingWizardBaseClass& m_wizard;
  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundHorizontalDistanceControl m_offsetRow;
  QString m_pointName;
  QString m_description;
  QString m_storedName;
  QString m_storedDescription;
  CLocation m_location = CLocation::InitNull();
  CShotData m_shot;
  CRtkPositionOutputData m_position;
  bool m_offsetStakeRequested = false;
  bool m_stored = false;
};

/// Slope staking of a line: the offset staking line and section, then the slopes, the hinges and the catch points.
class CSlopeStakingWizardBaseClass : public COffsetStakingWizardBaseClass {
 public:
  explicit CSlopeStakingWizardBaseClass(const JobHandle& job);
  ~CSlopeStakingWizardBaseClass() override;

  void UpdateDescription() override;
  /// The line, section and stake solution pages have the help of slope staking; the others their own.
  [[nodiscard]] unsigned GetHelpId() const override;
  /// The rod and shot of the measuring page in use, when it holds a valid solution.
  virtual bool GetConventionalMeasurement(CLocation& location, CShotData& shot) = 0;
  /// The rod and its position record of the GNSS measuring page, when it holds a valid solution.
  virtual bool GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) {
    location = CLocation::InitNull();
    position = {};
    return false;
  }

  /// The wizard's title, which its pages show.
  [[nodiscard]] virtual QString GetTitleText() const;
  /// "prefix station side".
  [[nodiscard]] QString BuildStakeDescription(const QString& prefix) const;
  /// The section at the station, with the hinges and their slopes, in section coordinates.
  void DrawLineCrossSection(CMapCtrl& map) const;
  /// The direction of the section from the left cut hinge across to the right; 0 when there is none.
  [[nodiscard]] double GetSectionDirection() const;
  /// The road's sides, when a road is staked.
  [[nodiscard]] virtual const RoadSlopeSides* GetRoadSlopeSides() const { return nullptr; }
  /// The design section for the measuring page's view; `left` names the side the rod is on.
  virtual void DrawSection(CMapCtrl& map, bool /*left*/) const { DrawLineCrossSection(map); }

  CSlopeStakingPickStation m_stationPage{*this};
  CSlopeStakingStore m_storePage{*this};

  int m_hingeIndex = 0;
  LineSlopes m_slopes;
  LineSlopeHinges m_hinges;
  /// The hinges on the ground, with elevation.
  LineSlopeHinges m_hingePoints{CLocation::InitNull(), CLocation::InitNull(), CLocation::InitNull(),
                                CLocation::InitNull()};
  StakeTargetRecord m_stakeValues;
  /// The GNSS stake, whose name and description an occupation gives.
  CNewGpsStakeoutPoint m_gpsStakeoutPoint;
  QString m_measuredStationText;
  CLocation m_measuredPair = CLocation::InitNull();
};

/// With a total station, from command 32864: the conventional measuring page, or the robotic one for an instrument
/// operated remotely, then the store page and the stake pages of the offset stake.
class CSlopeStakingWizard : public CSlopeStakingWizardBaseClass {
 public:
  explicit CSlopeStakingWizard(const JobHandle& job);
  ~CSlopeStakingWizard() override;

  bool GetConventionalMeasurement(CLocation& location, CShotData& shot) override;

 private:
  std::unique_ptr<CSlopeStakingGun> m_gun;
  std::unique_ptr<CSlopeStakingRemote> m_remote;
  /// Whether the run measures on the robotic page, as the instrument was operated when it began.
  bool m_robotic;
  CStakeSolved m_solvedPage;
  CStakeGun m_stakePage;
};

}  // namespace corvane
