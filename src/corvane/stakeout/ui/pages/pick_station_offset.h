#pragma once

#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/pages/station_offset.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CStakeWizardOffsetBaseClass;

/// The station along the wizard's line, the offset from it and a vertical offset or grade; Next works out the design
/// location that the later pages stake. Along a skew line there is no vertical offset, and Back puts the base line
/// back into the wizard.
class CPickStationAndOffset : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{1984};

  CPickStationAndOffset();

  void SetBackPageId(DialogId page) { m_backPage = page; }
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  double m_dStation = 0;
  double m_dOffset = 0;
  VOffsetGrade m_vOffsetGrade;
  double m_dStationIncrement;
  /// The station must lie on the whole alignment; otherwise it is solved on the line's first segment, extended.
  bool m_bAlignmentMode = true;
  /// Set once a skew line has taken the base line's place.
  bool m_bSkewLine = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  [[nodiscard]] CStakeWizardOffsetBaseClass* Wizard() const;
  void RefreshSetupText();
  void OnStationSetup();
  void StepStation();
  [[nodiscard]] bool IsStationOutside(double station) const;
  [[nodiscard]] bool ComputeDesignLocation();
  [[nodiscard]] std::optional<SolvedStation> SolveStation();
  void RememberStepping();

  CCompoundStationControl m_stationRow;
  CCompoundOffsetControl m_offsetRow;
  CCompoundVOffsetGradeControl m_verticalRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  QString m_strSetupText;
  DialogId m_backPage;
};

}  // namespace corvane
