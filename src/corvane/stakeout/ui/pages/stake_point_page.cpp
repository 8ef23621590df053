/*
 * Lets the surveyor pick a design point by name, or step to one by a name increment, and hands it
 * to the wizard as the target. The point name on the page is the working state: stepping rewrites
 * it, and Next looks it up, checks it against the occupied point and only then fills the wizard.
 * The last name is kept in the memory of the run and the increment in the settings, from which the
 * next page object starts. A point handed on also sets a flag, so that coming back to the page
 * going forward steps to the following point.
 */
#include "corvane/stakeout/ui/pages/stake_point_page.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/wizard/point_list_search.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kNextPoint{879};
constexpr ControlId kTarget{2953};
constexpr ControlId kIncrement{897};
constexpr ControlId kPoint{610};
constexpr ControlId kSetupText{465};
constexpr ControlId kSetupButton{334};
constexpr ControlId kWizardTitle{538};
constexpr TextId kNextText{2461};
constexpr TextId kTitle{2825};
constexpr TextId kDesignPrefix{2598};
constexpr TextId kNoNextPoint{2481};
constexpr TextId kNoPreviousPoint{3467};
constexpr TextId kNoIncrementedPoint{3330};
constexpr TextId kNoSuchPoint{2005};
constexpr TextId kOccupiedPoint{2222};
constexpr TextId kOnStation{2586};
constexpr TextId kNoPosition{2113};
constexpr int kTargetChanged = 18;
// Bounds the increment on both sides: -1000 and 1000 still pass the field check, 1001 does not.
constexpr int kLargestIncrement = 1000;

CPointRecord* FindPoint(const CCorvaneDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

/// The first design point named in this run of the program.
QString& FirstDesignPointName() {
  // Created empty at the first call and kept until the program ends; callers write through the
  // returned reference.
  static QString name;
  return name;
}

}  // namespace

CStakePoint::CStakePoint()
    : CWizardCEPage(kPageId),
      m_strPointName(StakeMemoryOfTheRun().lastStakeTargetName),
      m_nIncrement(GetSettings().m_stake.stakePointIncrement) {
  OnClick(kNextPoint, [this] { StepToNextPoint(); });
  // A point may also be made where the map snaps to a line of the job or of a base map.
  m_ctlPoint.m_bMapPickBaseMaps = true;
  OnClick(kSetupButton, [this] { OnStationSetup(); });
}

CStakeWizardBaseClass* CStakePoint::Wizard() const {
  return dynamic_cast<CStakeWizardBaseClass*>(GetWizard());
}

// Where Wizard() gives null for a wizard of another class, this reference cast throws
// std::bad_cast, so the page must already belong to a staking wizard.
const JobHandle& CStakePoint::Job() const {
  return dynamic_cast<const CStakeWizardBaseClass&>(*GetWizard()).Job();
}

void CStakePoint::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_ctlSmartTargets);
  DDX_Text(dx, kSetupText, m_strSetupText);
  DDX_TextInt(dx, kIncrement, m_nIncrement);
  DDV_MinMaxInt(dx, m_nIncrement, -kLargestIncrement, kLargestIncrement);
  DDX_CompoundText(dx, kPoint, m_ctlPoint, m_strPointName);
}

bool CStakePoint::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_ctlSmartTargets.UpdateData(false);
  return false;
}

void CStakePoint::RefreshSetupText() {
  m_strSetupText = GetCurrentSetupText(Job().Setup(), false);
  SetDlgItemText(kSetupText, m_strSetupText);
}

bool CStakePoint::IsPageAvailable(bool forward) {
  SetAppWindow();
  RefreshSetupText();
  // Filled only while still empty, so later points leave the first name alone.
  if (FirstDesignPointName().isEmpty()) FirstDesignPointName() = m_strPointName;
  if (const CStakeWizardBaseClass* wizard = Wizard(); wizard && wizard->SkipsSolutionPage()) {
    SetDlgItemText(kIdWizardNext, LoadResourceString(kNextText));
  }
  // The flag is cleared as the step is posted, so each point handed on gives one step at most. An
  // increment of 0 would only find the same point again, and entering backward keeps the name as
  // it stands.
  if (forward && m_bAdvancePending && m_nIncrement != 0) {
    PostCommand(kNextPoint);
    m_bAdvancePending = false;
  }
  return true;
}

void CStakePoint::OnStationSetup() {
  RunStationSetupFromRoutine(Job());
  RefreshSetupText();
}

void CStakePoint::StepToNextPoint() {
  // Takes in what was just typed, so that the step starts from the name and increment on the
  // screen.
  if (!UpdateData()) return;
  const CCorvaneDoc& job = Job().Document();
  CPointRecord* point = nullptr;
  TextId missing;
  QString missingText;
  // Steps of 1 and -1 walk the design points in name order; a larger step such as 10 or -10 is
  // searched for by increment.
  switch (m_nIncrement) {
    case 1:
      point = GetNextDesignInNameOrder(job, m_strPointName);
      missing = kNoNextPoint;
      break;
    case -1:
      point = GetPreviousDesignInNameOrder(job, m_strPointName);
      missing = kNoPreviousPoint;
      break;
    case 0:
      // An increment of 0 only checks that the typed name exists. It leaves the message id unset,
      // which makes the code below show the text with the name in it.
      point = FindPoint(job, m_strPointName);
      missingText = FormatResourceStringValue(kNoSuchPoint, m_strPointName);
      break;
    default:
      point = FindDesignByIncrement(job, m_strPointName, m_nIncrement);
      // A downward search that ends on the starting point has found nothing new and counts as a
      // miss.
      if (point && m_nIncrement < 0 && point->GetName() == m_strPointName) point = nullptr;
      missing = kNoIncrementedPoint;
      break;
  }
  if (!point) {
    if (missing) {
      MessageBoxById(missing);
    } else {
      MessageBoxText(missingText);
    }
    FocusDlgItem(kPoint);
    return;
  }
  m_strPointName = point->GetName();
  m_ctlPoint.SetPointName(m_strPointName);
  StakeMemoryOfTheRun().lastStakeTargetName = m_strPointName;
}

PageChoice CStakePoint::Refuse(TextId reason) {
  MessageBoxById(reason);
  FocusDlgItem(kPoint);
  return kStayOnPage;
}

// Every check comes before the first write to the wizard, so a refused point leaves the earlier
// target untouched.
PageChoice CStakePoint::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  RefreshSetupText();
  CStakeWizardBaseClass* wizard = Wizard();
  if (!wizard) return kStayOnPage;
  CPointRecord* point = FindPoint(wizard->Job().Document(), m_strPointName);
  if (!point) return Refuse(kNoPosition);
  const CPointRecord* occupied = wizard->Job().Setup().GetOccupiedPoint();
  // This catches the occupied record itself; the next check catches another point at the same
  // horizontal position, towards which no direction exists.
  if (occupied == point) return Refuse(kOccupiedPoint);
  const CLocation location = point->GetGridLocation();
  if (occupied && location.HorizontalEquals(occupied->GetGridLocation())) return Refuse(kOnStation);
  if (!location.HasPosition()) return Refuse(kNoPosition);

  wizard->m_designPoint = point;
  wizard->m_designLocation = location;
  wizard->m_description = GetSettings().m_stake.useDesignPointName
                              ? LoadResourceString(kDesignPrefix) + point->GetName()
                              : point->GetDescription();
  wizard->m_target.m_kind = StakeTargetKind::Point;
  wizard->m_target.m_designElevation = location.z;
  // Needed only as outputs of the call below: the two angles go to the wizard, these two values
  // are dropped.
  double distance = kUnset;
  double height = kUnset;
  // Always true: it only fills the turn values, which are empty without a station setup.
  std::ignore = wizard->ComputeTurnValues(location, wizard->m_turnAngle, wizard->m_turnZenith, distance, height);
  wizard->TurnToDesign(false);

  StakeMemoryOfTheRun().lastStakeTargetName = StakeMemoryOfTheRun().nextStakePointName = m_strPointName;
  // Saved only once a point is accepted, so an increment typed and then abandoned does not reach
  // the settings.
  GetSettings().m_stake.stakePointIncrement = m_nIncrement;
  m_bAdvancePending = true;
  wizard->m_pendingNotes = {LoadResourceString(kTitle)};
  // Without a solution page the neighbour in the page order is the measuring page, so no id is
  // needed.
  return wizard->SkipsSolutionPage() ? kAdjacentPage : PageChoice{CStakeSolved::kPageId};
}

void CStakePointGun::OnInitDialog() {
  CStakeGun::OnInitDialog();
  if (const CWizardCE* wizard = GetWizard()) SetDlgItemText(kWizardTitle, wizard->GetTitle());
}

CStakePointWizard::CStakePointWizard(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  // The order matters, because moves to the adjacent page follow it: point, solution if wanted,
  // then measuring.
  AddPage(m_pointPage);
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  m_gunPage.SetPageAfterStore(CStakePoint::kPageId);
}

}  // namespace corvane
