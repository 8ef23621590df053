#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/stakeout/ui/pages/pick_station_offset.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"

namespace corvane {

/// The first page of spiral-and-offset staking: a transition spiral keyed in from its start point, the direction of
/// its tangent there, the radius at its curve end, its length, its turn and whether it runs into or out of the curve,
/// with the station of its start. Next hands the spiral on as an alignment of one segment, level at the start point's
/// elevation.
class CStakeSpiralSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{1993};

  CStakeSpiralSetup();

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  /// The start point, for a pick on the map.
  bool GetReferencePoint(CLocation& location, QString& name) const;

  QString m_startPointName;
  double m_radius = 0;
  double m_length = 0;
  double m_startDirection = 0;  ///< Counter-clockwise from grid east.
  bool m_turnLeft = true;
  bool m_spiralIn = true;  ///< From the tangent into the curve.
  double m_startStation = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  [[nodiscard]] CStakeWizardOffsetBaseClass* Wizard() const;
  void RefreshSetupText();
  void OnStationSetup();
  /// Whether Next may go on: a radius and a length of at least a millimetre.
  [[nodiscard]] bool CheckFigures();
  void BuildSpiral(const CLocation& start);

  CCompoundExistingPointControl m_startPointRow;
  CCompoundHorizontalDistanceControl m_radiusRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundDirectionControl m_directionRow;
  CCompoundTurnControl m_turnRow;
  CCompoundSpiralDirectionControl m_spiralInRow;
  CCompoundStationControl m_startStationRow;
  QString m_setupText;
  CPolyRecord m_spiral{PolyKind::Alignment, PolyStorage::Temporary};
};

/// The station-and-offset page of spiral staking, with its own help.
class CStakeSpiralAndOffsetPickStation : public CPickStationAndOffset {
 public:
  CStakeSpiralAndOffsetPickStation() { SetHelpId(kHelpId); }

  static constexpr unsigned kHelpId = 33341;
};

/// The solution page of spiral staking, with its own help.
class CStakeSpiralAndOffsetSolved : public CStakeSolvedStationAndOffset {
 public:
  CStakeSpiralAndOffsetSolved() { SetHelpId(kHelpId); }

  static constexpr unsigned kHelpId = 33342;
};

/// Stakes stations and offsets along a keyed-in transition spiral.
class CStakeSpiralAndOffsetWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeSpiralAndOffsetWizard(const JobHandle& job);

  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeSpiralSetup m_setupPage;
  CStakeSpiralAndOffsetPickStation m_stationPage;
  CStakeSpiralAndOffsetSolved m_solvedPage;
  CStakeGun m_gunPage;
};

}  // namespace corvane
