#pragma once

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/controls/scroll_button.h"
#include "corvane/stakeout/ui/pages/pick_station_offset.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"

namespace corvane {

/// The first page of line-and-offset staking: a line of the job, or a straight line from a start point to a second
/// point or along a direction, with the station at its start. Next hands the line to the wizard.
class CStakeToLineAndOffsetSetup : public CWizardCEPage {
 public:
  /// The numbers are those that the line-based stake setups remember.
  enum class Method { ExistingLine = 0, FromPoints = 1 };

  static constexpr DialogId kPageId{20672};

  CStakeToLineAndOffsetSetup();

  void SetNextPageId(DialogId page) { m_nNextPageId = page; }
  /// The page whose alignment mode the set-up decides.
  void SetStationPage(CPickStationAndOffset& page) { m_stationPage = &page; }
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  /// The start point of a line from points, for a pick on the map; false for a line of the job.
  bool GetReferencePoint(CLocation& location, QString& name) const;

  Method m_nMethod = Method::ExistingLine;
  QString m_strStartPoint;
  QString m_strSecondPoint;
  double m_dDirection = 0;
  bool m_bSecondIsPoint = true;
  double m_dStartStation = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] CStakeWizardOffsetBaseClass* Wizard() const;
  /// Steps 1 to 7 of Next: the line is built and handed on; false leaves the page where it is.
  [[nodiscard]] bool HandLineOn();
  void ShowMethodControls();

  CPickStationAndOffset* m_stationPage = nullptr;
  DialogId m_nNextPageId;
  /// The page's title, which the layout shares with the polyline set-up.
  TextId m_title{2500};

 private:
  void RefreshSetupText();
  void OnStationSetup();
  void OnLineChosen(const CPolyRecord& line);
  [[nodiscard]] bool BuildLineFromPoints();
  [[nodiscard]] bool TakeExistingLine();

  CSimpleScrollButton m_btnMethod;
  CCompoundExistingPointControl m_ctlStartPoint;
  CCompoundLineControl m_ctlLine;
  CCompoundPointOrDirectionControl m_ctlSecondPointOrDirection;
  CCompoundStationControl m_ctlStartStation;
  QString m_strSetupText;
  CPolyRecord m_line{PolyKind::Alignment, PolyStorage::Temporary};
  CPolyRecord m_lineChosen{PolyStorage::Temporary};
  bool m_bInitialised = false;
};

/// Stakes stations and offsets along a line: the set-up, the station and offset, the solution and the measure page.
class CStakeLineAndOffsetWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeLineAndOffsetWizard(const JobHandle& job);

  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeToLineAndOffsetSetup m_setupPage;
  CPickStationAndOffset m_stationPage;
  CStakeSolvedStationAndOffset m_solvedPage;
  CStakeGun m_gunPage;
};

}  // namespace corvane
