#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/stakeout/ui/pages/pick_station_offset.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"

namespace corvane {

/// The first page of curve-and-offset staking: a circular curve from its PC, the tangent or chord direction there,
/// its turn and two of its parts, with the station of the PC. Next hands the curve on as a line of one arc.
class CStakeCurveSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{1990};

  CStakeCurveSetup();

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  /// The PC, for a pick on the map.
  bool GetReferencePoint(CLocation& location, QString& name) const;

  double m_dStartStation = 0;
  double m_dDirection = 0;  ///< Counter-clockwise from grid east.
  double m_dArc1Value = 0;
  double m_dArc2Value = 0;
  QString m_strPcPoint;
  bool m_bTurnLeft = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  [[nodiscard]] CStakeWizardOffsetBaseClass* Wizard() const;
  void RefreshSetupText();
  void OnStationSetup();
  void StartFromRememberedCurve();
  /// Gives `m_curve` the two parts by the kinds of their rows; false when they make no curve.
  [[nodiscard]] bool SolveCurve(double arc1, double arc2);
  /// Gives the direction row the central angle and turn of the curve being keyed, so that its tangent and chord are
  /// both this curve's.
  void ShowArcDirections();

  CurveSolver m_curve;
  CCompoundExistingPointControl m_ctlPcPoint;
  CCompoundArc1Control m_ctlArc1;
  CCompoundArc2Control m_ctlArc2;
  CCompoundTangentOrChordDirectionControl m_ctlDirection;
  CCompoundTurnControl m_ctlTurn;
  CCompoundStationControl m_ctlStartStation;
  QString m_strSetupText;
  CPolyRecord m_line{PolyKind::Alignment, PolyStorage::Temporary};
};

/// The station-and-offset page of curve staking, with its own help.
class CStakeCurveAndOffsetPickStation : public CPickStationAndOffset {
 public:
  CStakeCurveAndOffsetPickStation() { SetHelpId(kHelpId); }

  static constexpr unsigned kHelpId = 33336;
};

/// The solution page of curve staking, with its own help.
class CStakeCurveAndOffsetSolved : public CStakeSolvedStationAndOffset {
 public:
  CStakeCurveAndOffsetSolved() { SetHelpId(kHelpId); }

  static constexpr unsigned kHelpId = 33339;
};

/// Stakes stations and offsets along a circular curve.
class CStakeCurveAndOffsetWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeCurveAndOffsetWizard(const JobHandle& job);

  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeCurveSetup m_setupPage;
  CStakeCurveAndOffsetPickStation m_stationPage;
  CStakeCurveAndOffsetSolved m_solvedPage;
  CStakeGun m_gunPage;
};

}  // namespace corvane
