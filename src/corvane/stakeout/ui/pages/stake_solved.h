#pragma once

#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"

namespace corvane {

/// From the current station setup: the circle reading to turn to, the zenith angle and the horizontal and vertical
/// distances to the design location, in radians and metres; unset without a horizontal design position.
struct StakeSolution {
  double turnAngle = kUnset;
  double zenith = kUnset;
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;  ///< Design less station elevation; unset without elevations.
};

/// The stake solution page: where to turn the instrument and how far the design location lies, before the surveyor
/// measures. An instrument without servo may have its circle read zero on the design direction.
class CStakeSolved : public CStakeSolutionBaseClass {
 public:
  static constexpr DialogId kPageId{1958};

  CStakeSolved();

  PageChoice OnWizardNext() override;
  void RefreshSolution() override;

  [[nodiscard]] const StakeSolution& GetSolution() const { return m_solution; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The line staked from, the offset from its point at the station to the target where the two differ, and the
  /// target.
  void DrawTargetOffLine(const CPolyRecord& line, const CLocation& linePoint);

 private:
  void ComputeStakeSolution();
  void RefreshSetupText();
  void OrientCircle();
  /// Gives up after the circle was touched: neither it nor the setup can be trusted any longer.
  void AbandonSetup(TextId reason);

  StakeSolution m_solution;
  QString m_turnAngle;
  QString m_zenith;
  QString m_horizontalDistance;
  QString m_horizontalDistanceCaption;
  QString m_verticalDistance;
  QString m_setupText;
};

/// The solution page of the stake point wizard, which goes on to the measure page.
class CStakePointSolved : public CStakeSolved {
 public:
  PageChoice OnWizardNext() override;
};

/// The solution page of the station-and-offset wizards: its map shows the line and the offset, and Back takes the
/// station's step back.
class CStakeSolvedStationAndOffset : public CStakeSolved {
 public:
  PageChoice OnWizardBack() override;
  void RefreshMap() override;
};

/// Undoes the station picker's step to the next station, so that it shows the station just staked again; once for
/// each step, however many pages the way back passes.
void StepStationBack();

}  // namespace corvane
