#pragma once

#include <array>
#include <memory>

#include "corvane/controls/rows/station_rows.h"
#include "corvane/roads/road_station_iterator.h"
#include "corvane/roads/road_template.h"
#include "corvane/roads/ui/road_offset_screens.h"
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CSlopeStakingRoadPage;
class CSlopeStakingRoadWizardBase;

/// The plan tab: the road, the section line between the cut hinges, and the templates and element at the station.
class CSlopeRoadHMap : public CEasyTabPage {
 public:
  CSlopeRoadHMap();
  ~CSlopeRoadHMap() override;

  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  QString m_leftTemplate;
  QString m_rightTemplate;
  QString m_element;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The cross-section tab.
class CSlopeRoadVMap : public CEasyTabPage {
 public:
  CSlopeRoadVMap();
  ~CSlopeRoadVMap() override;

  std::unique_ptr<CMiniPreviewMapCtrl> m_map;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The four side slopes, each taken from its template unless the surveyor overrides it.
class CSlopeRoadSlopes : public CEasyTabPage {
 public:
  explicit CSlopeRoadSlopes(CSlopeStakingRoadPage& page);

  /// Writes the slopes into the edits, enabling those overridden; without `ok` all are disabled.
  void ShowSlopes(bool ok);

  /// Right fill, right cut, left fill, left cut.
  std::array<bool, 4> m_overridden{};

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EnableEdits();
  [[nodiscard]] std::array<double*, 4> Slopes() const;

  CSlopeStakingRoadPage& m_page;
  bool m_writing = false;
};

/// Which template point each side's fill or cut slope starts from; the outermost by default.
class CSlopeRoadHingeSegments : public CEasyTabPage {
 public:
  CSlopeRoadHingeSegments(DialogId layout, CSlopeStakingRoadPage& page, bool cut);

  /// With `ok` the choice follows the templates, and the hinges are computed; false when they cannot be.
  bool Refresh(bool ok);
  [[nodiscard]] bool ComputeHinges();
  [[nodiscard]] bool ChoosesOutermost(bool left) const;
  [[nodiscard]] int Count(bool left) const { return m_count[left ? 0 : 1]; }

  CRoadTemplate m_left;
  CRoadTemplate m_right;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void Move(bool left, int step);
  void ShowChoice();

  CSlopeStakingRoadPage& m_page;
  bool m_cut;
  std::array<int, 2> m_index{};
  std::array<int, 2> m_count{-1, -1};
  std::array<QString, 2> m_text;
};

/// The road slope staking page: the station on the road and its interval, with the plan, the section, the slopes and
/// the fill and cut hinges on five tabs. It puts into the wizard all that the slope solution needs.
class CSlopeStakingRoadPage : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2112};

  explicit CSlopeStakingRoadPage(CSlopeStakingRoadWizardBase& wizard);
  ~CSlopeStakingRoadPage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  /// After a change of station, templates, hinges or slopes.
  void Refresh(bool ok, bool keepSlopes);
  void DrawPlanView(bool ok);
  void DrawSectionView(bool ok);

  CSlopeStakingRoadWizardBase& m_wizard;
  DialogId m_nextPageId;
  DialogId m_backPageId;
  CSlopeRoadSlopes m_slopesTab{*this};
  CSlopeRoadHingeSegments m_fillTab;
  CSlopeRoadHingeSegments m_cutTab;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool UpdateTemplates(bool ok, bool keepSlopes);
  void ShowStationKinds(double station);
  void StepStation();
  void OnStationEdited();
  /// Reads the station row alone into the wizard; false when it does not read or lies off the road.
  bool ReadStation();

  CRoadRecord* m_road = nullptr;
  double m_interval;
  double m_referenceStation = kUnset;
  double m_shownStation = kUnset;
  double m_lastInterval = kUnset;
  CRoadStationIterator m_stationList;
  CDbId m_notedRoadId;
  bool m_updating = false;
  QString m_kindText;
  CCompoundRoadStationControl m_stationRow;
  CEasyTab m_tabs;
  CSlopeRoadHMap m_planTab;
  CSlopeRoadVMap m_sectionTab;
};

/// What the road slope staking wizards share: the road and the road slope page, before the measuring pages.
class CSlopeStakingRoadWizardBase : public CSlopeStakingWizardBaseClass {
 public:
  explicit CSlopeStakingRoadWizardBase(const JobHandle& job);
  ~CSlopeStakingRoadWizardBase() override;

  [[nodiscard]] bool UsesRoadStations() const override { return true; }
  [[nodiscard]] QString GetTitleText() const override;
  [[nodiscard]] const RoadSlopeSides* GetRoadSlopeSides() const override { return &m_roadSides; }
  void DrawSection(CMapCtrl& map, bool left) const override;
  [[nodiscard]] CRoadRecord* GetRoad() const { return m_pickRoadPage.m_pRoad; }
  /// The template of a side in force at the station, as the road page holds it.
  [[nodiscard]] const CRoadTemplate& GetTemplate(bool left) const {
    return left ? m_roadPage.m_fillTab.m_left : m_roadPage.m_fillTab.m_right;
  }

  RoadSlopeSides m_roadSides;

 protected:
  /// The road pages, then the measuring page with its id, the store page and the stake pages.
  void LinkPages(CWizardCEPage& measuring, DialogId measuringId);

  CPickRoadPage m_pickRoadPage{Job()};
  CSlopeStakingRoadPage m_roadPage{*this};
};

/// Slope staking of a road with a total station, from command 32920: the road, the station and its hinges on the
/// road's templates, then the measuring, store and stake pages of slope staking.
class CSlopeStakingRoadWizard : public CSlopeStakingRoadWizardBase {
 public:
  explicit CSlopeStakingRoadWizard(const JobHandle& job);
  ~CSlopeStakingRoadWizard() override;

  bool GetConventionalMeasurement(CLocation& location, CShotData& shot) override;

 private:
  std::unique_ptr<CSlopeStakingGun> m_gun;
  std::unique_ptr<CSlopeStakingRemote> m_remote;
  CStakeSolved m_solvedPage;
  CStakeGun m_stakePage;
  bool m_robotic = false;
};

}  // namespace corvane
