#pragma once

#include <memory>
#include <optional>

#include "corvane/stakeout/road/road_stake_target.h"
#include "corvane/stakeout/ui/gnss/gps_staking_dialog.h"

namespace corvane {

class CMiniPreviewMapCtrl;

/// The GNSS staking screen for a point of a road: it guides as the plain screen does, and shows the road's section
/// at the staked station with the template, its side slopes and ditches, the target and the rover.
class CGpsStakingRoadDlg : public CGpsStakingDlg {
 public:
  static constexpr DialogId kLayout{2022};

  /// The station and the template point staked.
  CGpsStakingRoadDlg(const JobHandle& job, double station, const RoadStakeChoice& choice, const CLocation& design,
                     Window* parent = nullptr);
  ~CGpsStakingRoadDlg() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void UpdateGuidance(bool updateControls) override;

 private:
  void DrawSection();
  /// The design point, the centreline's point at the station and the rover, in plan.
  void DrawPlan(const RoadStakeSection& section, bool withRover);

  double m_station;
  RoadStakeChoice m_choice;
  std::unique_ptr<CMiniPreviewMapCtrl> m_sectionView;
};

}  // namespace corvane
