#include "corvane/stakeout/ui/slope/staking_results_dialog.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20573};
constexpr ControlId kList{539};

constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kStation{3587};
constexpr TextId kDesignElevation{4705};
constexpr TextId kStakedElevation{4703};

/// Below this an elevation or a difference counts as unset, as the stake pages keep it.
constexpr double kUnsetBelow = -9.99e7;

bool IsSetElevation(double value) {
  return IsSet(value) && value >= kUnsetBelow;
}

/// Whether the design and staked elevations can be compared: the station of a conventional setup needs one too.
bool ElevationsComparable(const CLocation& design) {
  if (!design.HasElevation()) return false;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) return true;
  const CPointRecord* station = GetJobDocument()->GetCurrentSetup().GetOccupiedPoint();
  return station && station->GetGridLocation().HasPosition3D();
}

}  // namespace

CStakingResultsDlg::CStakingResultsDlg(Window* owner) : CDialogCE(kLayout, owner) {
  m_resultList.SetBoldText(false);
}

void CStakingResultsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kList, m_resultList);
}

void CStakingResultsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (!m_pResultSource) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  SetWindowText(LoadResourceString(m_nTitleId));
  AddSummaryLines();
  if (IsRoadStake()) {
    AddTemplateCutFillLines();
  } else {
    AddOffsetCutFillLines();
  }
  m_resultList.AutoSizeColumns();
}

bool CStakingResultsDlg::IsRoadStake() const {
  return dynamic_cast<const CStakeRoadWizard*>(m_pResultSource) != nullptr;
}

void CStakingResultsDlg::AddSummaryLines() {
  const CStakeWizardBaseClass& wizard = *m_pResultSource;
  m_resultList.AddStationLine(kStation, wizard.m_target.m_station);
  m_resultList.AddBlankLine();
  if (!ElevationsComparable(wizard.m_designLocation)) return;
  const double design = wizard.m_designLocation.z;
  const double staked = wizard.m_lastElevation;
  m_resultList.AddConvertedDistanceLine(kDesignElevation, design);
  m_resultList.AddConvertedDistanceLine(kStakedElevation, IsSetElevation(staked) ? staked : kUnset);
  const double difference = IsSetElevation(staked) ? staked - design : kUnset;
  const bool fill = !IsSet(difference) || difference <= 0;
  m_resultList.AddDistanceLine2(fill ? kFill : kCut, IsSet(difference) ? std::abs(difference) : kUnset);
  m_resultList.AddBlankLine();
}

void CStakingResultsDlg::AddCutFillLine(const QString& label, double difference) {
  if (!IsSetElevation(difference)) return;
  QString text = label + QStringLiteral(" ---");
  if (difference < 0) text = label + u' ' + LoadResourceString(kFill);
  if (difference > 0) text = label + u' ' + LoadResourceString(kCut);
  m_resultList.AddDistanceLine2(text, std::abs(difference));
}

}  // namespace corvane
