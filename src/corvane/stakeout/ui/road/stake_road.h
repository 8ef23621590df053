#pragma once

#include <memory>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/roads/road_station_iterator.h"
#include "corvane/roads/ui/road_offset_screens.h"
#include "corvane/stakeout/road/road_stake_target.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "framework/ui/wizard.h"

namespace corvane {

class JobHandle;

class CMiniPreviewMapCtrl;
class CRoadRecord;
class CStakeRoadWizard;

/// The road page of road staking: the station, the template point (the centreline or a point of either template,
/// stepped through as a ring) and the horizontal and vertical offsets from it, with the cross section drawn. Each
/// change computes the target anew; after each stored point the page may advance by itself.
class CStakeRoad : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{2118};

  /// Works on the wizard's job.
  explicit CStakeRoad(const JobHandle& job);
  ~CStakeRoad() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  /// The road chosen on the pick-road page, taken again on each entry; none before.
  [[nodiscard]] CRoadRecord* Road() const { return m_road; }
  /// The section at the station with its templates; none where the road has none.
  [[nodiscard]] const RoadStakeSection* GetSection() const { return m_section ? &*m_section : nullptr; }

  CStakeRoadWizard* m_wizard = nullptr;
  DialogId m_nextPageId;
  DialogId m_backPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  void ComputeStakePoint();
  void UpdatePointLabel();
  /// Shows the point label shortened to the room between the arrows, ending in "..." when it was cut.
  void FitPointLabel();
  void DrawCrossSection();
  /// False when the station did not move: off the road, or at a limit of the auto-advance range.
  bool StepStation(double delta, bool tell);
  void SetStakeTarget(double offset);
  void ShowStationKinds(double station);
  [[nodiscard]] std::optional<double> GetOffsetLimit() const;
  void RebuildStationList();
  void SetStationControl(double station);
  /// The remembered limits, or the road's ends, once a road is known.
  void SetAutoAdvanceLimits();
  /// Moves on from the point just stored; the wizard's Next follows unless the pattern is done.
  void AutoAdvance();
  void RecomputeIfReadable();
  void Remember();

  void OnNextStation();
  void OnSetup();
  void OnPointLeft();
  void OnPointRight();
  void OnPointMoved();
  void OnOffsetCheck(ControlId check, ControlId value);
  void OnAutoAdvanceSettings();
  void OnSettingsChanged();

  JobHandle m_job;
  CRoadRecord* m_road = nullptr;
  QString m_lastRoadName;
  double m_interval = kUnset;
  bool m_autoAdvance = false;
  RoadStakeChoice m_choice;
  std::optional<RoadStakeSection> m_section;
  CRoadStationIterator m_stationList;
  double m_stepBase = kUnset;
  double m_shownStation = kUnset;
  double m_builtInterval = kUnset;
  double m_listInterval = kUnset;  ///< That the station list was built with.
  double m_autoStart = kUnset;
  double m_autoEnd = kUnset;
  double m_autoStep = 0;
  AutoAdvanceWalk m_advance;
  CDbId m_notedRoadId;
  QString m_pointLabel;
  /// The point label before it was shortened to its control.
  QString m_fullPointLabel;
  QString m_kindText;
  bool m_updating = false;

  CCompoundRoadStationControl m_stationRow;
  CCompoundHorizontalDistanceControl m_offsetRow;
  std::unique_ptr<CMiniPreviewMapCtrl> m_preview;
};

/// Stakes points of a road's cross sections: the road, the station and point, and the solution and measuring pages
/// of the operating mode; after each store the road page again.
class CStakeRoadWizard : public CStakeWizardBaseClass {
 public:
  explicit CStakeRoadWizard(const JobHandle& job);
  ~CStakeRoadWizard() override;

  void UpdateDescription() override;
  [[nodiscard]] bool UsesRoadStations() const override { return true; }
  [[nodiscard]] const RoadStakeSection* GetSection() const { return m_roadPage.GetSection(); }

  double m_station = kUnset;
  CLocation m_centreline = CLocation::InitNull();
  QString m_pointText = QStringLiteral("---");
  RoadStakeChoice m_choice;

 protected:
  void OnInitDialog() override;

 private:
  friend class CStakeRoad;

  CPickRoadPage m_pickRoadPage{Job()};
  CStakeRoad m_roadPage{Job()};
  CStakeSolved m_solvedPage;
  CStakeGun m_gunPage;
  CStakeGunGps m_gpsPage;
};

/// Command 32917: road staking, with the GNSS survey started first outside the conventional modes.
void RunStakeRoad(const JobHandle& job);

}  // namespace corvane
