#include "corvane/stakeout/ui/slope/point_slope_store.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/point_naming.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/slope/point_slope_results.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kStoredLabel{1414};
constexpr ControlId kStoredName{1415};
constexpr ControlId kStoredDescription{1416};
constexpr ControlId kStore{1373};
constexpr ControlId kDescription{336};
constexpr ControlId kPointName{1371};
constexpr ControlId kReferenceOffset{1372};
constexpr ControlId kContinue{475};
constexpr ControlId kResults{1187};

constexpr TextId kStakedPointCaption{1237};
constexpr TextId kReferenceStakeCaption{2361};
constexpr TextId kStake{2461};
constexpr TextId kNextAfterStore{2090};
constexpr TextId kNextWithoutStore{2984};

}  // namespace

CPointSlopeStakingGunStore::CPointSlopeStakingGunStore(CPointSlopeStakingGunWizard& wizard)
    : CWizardCEPage(kPageId), m_wizard(wizard), m_data(wizard.m_values) {
  m_referenceOffset = GetGlobals().m_staking.catchPointOffset;
  OnClick(kStore, [this] { Store(); });
  OnClick(kResults, [this] { RunPointSlopeStakingResults(m_wizard); });
  OnClick(kContinue, [this] {
    m_continue = true;
    m_wizard.OnNext();
  });
}

void CPointSlopeStakingGunStore::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kStoredDescription, m_storedDescription);
  DDX_Text(dx, kStoredName, m_storedName);
  // Once stored, the name and description are hidden and no longer read: the name is taken now by that point.
  if (!dx.IsSaving() || !m_stored) {
    DDX_Text(dx, kDescription, m_description);
    DDX_CompoundText(dx, kPointName, m_nameRow, m_pointName);
  }
  DDX_CompoundDouble(dx, kReferenceOffset, m_offsetRow, m_referenceOffset);
  if (dx.IsSaving()) GetGlobals().m_staking.catchPointOffset = m_referenceOffset;
}

void CPointSlopeStakingGunStore::ShowStored(bool stored) {
  ShowDlgItems({kStoredLabel, kStoredName, kStoredDescription}, stored);
  ShowDlgItems({kPointName, kDescription}, !stored);
  EnableDlgItem(kStore, !stored);
}

bool CPointSlopeStakingGunStore::IsPageAvailable(bool forward) {
  if (forward && !m_continue) {
    CLocation staked;
    CShotData shot;
    if (!m_data.GetStakedPosition(staked, shot)) return false;
    m_stored = false;
    ShowStored(false);
  }
  m_continue = false;
  if (!m_stored) {
    m_pointName = GetNextFreePointName({});
    m_description = m_data.FormatDescription(LoadResourceString(kStakedPointCaption));
    LoadControls();
  }
  if (m_wizard.SkipsSolutionPage()) SetDlgItemText(kContinue, kStake);
  m_data.Values().m_referenceDistance = m_referenceOffset;
  EnableDlgItem(kPointName, true);
  return true;
}

void CPointSlopeStakingGunStore::Store() {
  if (!UpdateData()) return;
  CLocation staked;
  CShotData shot;
  if (!m_data.GetStakedPosition(staked, shot)) return;
  CNewStakeoutPoint measured(m_pointName, m_description, shot);
  measured.m_location = staked;
  measured.m_target = GetJobDocument()->GetCurrentSetup().GetCurrentTarget();
  if (!measured.PromptForPointData()) return;
  m_description = measured.m_description;
  m_wizard.m_target = m_data.Values().m_result;
  if (!m_wizard.StoreStakedPoint(measured)) return;
  m_stored = true;
  m_storedName = measured.m_name;
  m_storedDescription = m_description;
  SetDlgItemText(kStoredName, m_storedName);
  SetDlgItemText(kStoredDescription, m_storedDescription);
  ShowStored(true);
}

PageChoice CPointSlopeStakingGunStore::GoToReferenceStake() {
  if (!UpdateData()) return kStayOnPage;
  CLocation staked;
  CShotData shot;
  if (!m_data.GetStakedPosition(staked, shot)) return kStayOnPage;
  const PointSlopeValues& values = m_data.Values();
  const double direction = IsSet(values.m_slopeDirection) ? values.m_slopeDirection : 0.0;
  const CLocation reference = staked.PointAtDirectionDistance(direction, m_referenceOffset);
  m_wizard.m_designLocation = reference;
  m_wizard.m_designPoint = nullptr;
  StakeTargetRecord target = values.m_result;
  target.m_kind = StakeTargetKind::PointSlopeStakeWithReference;
  target.m_designElevation = staked.z;
  target.m_horizontalToHinge += m_referenceOffset;
  target.m_referenceOffset = m_referenceOffset;
  m_wizard.m_target = target;
  m_data.Values().m_referenceDistance = m_referenceOffset;
  m_wizard.UpdateDescription();
  m_wizard.m_description = m_data.FormatDescription(LoadResourceString(kReferenceStakeCaption));
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;
  if (m_wizard.ComputeTurnValues(reference, m_wizard.m_turnAngle, m_wizard.m_turnZenith, horizontalDistance,
                                 verticalDistance)) {
    m_wizard.TurnToDesign(false);
  }
  return m_wizard.SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

PageChoice CPointSlopeStakingGunStore::OnWizardNext() {
  if (m_continue) {
    // The flag stays set while the reference stake is staked, so that the return keeps what this visit stored.
    const PageChoice choice = GoToReferenceStake();
    if (choice.stay) m_continue = false;
    return choice;
  }
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxByIdType(m_stored ? kNextAfterStore : kNextWithoutStore, style) != DialogResult::Yes) {
    return kStayOnPage;
  }
  return m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage;
}

PageChoice CPointSlopeStakingGunStore::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

}  // namespace corvane
