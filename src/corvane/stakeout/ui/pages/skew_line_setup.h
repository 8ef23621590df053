#pragma once

#include <memory>

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/ui/pages/line_offset_setup.h"

namespace corvane {

class CMiniPreviewMapCtrl;

/// The base line of skew-line staking, given as for line-and-offset staking; stations are then solved along it.
class CStakeToSkewLineSetup : public CStakeToLineAndOffsetSetup {
 public:
  CStakeToSkewLineSetup() {
    m_title = TextId{7177};
    SetHelpId(kHelpId);
  }

  static constexpr unsigned kHelpId = 33104;
  PageChoice OnWizardNext() override;
};

/// Where the skew line crosses the base line and at what angle, with a preview; Next puts the skew line in the
/// base line's place.
class CStakeToSkewLineDefine : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{21342};

  CStakeToSkewLineDefine();
  ~CStakeToSkewLineDefine() override;

  void SetStationPage(CPickStationAndOffset& page) { m_stationPage = &page; }
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  double m_dStation = 0;
  double m_dSkewAngle = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  [[nodiscard]] CStakeWizardOffsetBaseClass* Wizard() const;
  void ComputeSkewLine();
  void DrawPreview(const SkewLine& skew, const CPolyRecord& baseLine);

  CCompoundStationControl m_ctlStation;
  CCompoundAngleControl m_ctlSkewAngle;
  std::unique_ptr<CMiniPreviewMapCtrl> m_preview;
  CPickStationAndOffset* m_stationPage = nullptr;
  /// While set, the skew line is left as it is.
  bool m_bLocked = true;
};

/// Stakes stations and offsets along a skew line across a base line. The base line is back in the wizard's place
/// once it ends.
class CStakeSkewLineWizard : public CStakeWizardOffsetBaseClass {
 public:
  explicit CStakeSkewLineWizard(const JobHandle& job);
  ~CStakeSkewLineWizard() override;

  bool GetLineReferencePoint(CLocation& location, QString& name) override {
    return m_setupPage.GetReferencePoint(location, name);
  }

 private:
  CStakeToSkewLineSetup m_setupPage;
  CStakeToSkewLineDefine m_definePage;
  CPickStationAndOffset m_stationPage;
  CStakeSolvedStationAndOffset m_solvedPage;
  CStakeGun m_gunPage;
};

}  // namespace corvane
