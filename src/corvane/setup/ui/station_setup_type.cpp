/*
 * Lets the surveyor choose how the station is known and prepares the wizard for that choice. A
 * menu choice goes through ChooseType, which writes the type into the wizard's working values and
 * brings up the matching tab. OnWizardNext then validates that tab, clears the work that belongs
 * to the other kinds of setup, and picks the page that follows. Going back frees the reserved
 * station name and reloads tabs from the shared working values.
 */
#include "corvane/setup/ui/station_setup_type.h"

#include <algorithm>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/menu_choices.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21006};
constexpr DialogId kObservationsPage{21029};
constexpr ControlId kTabs{3627};
constexpr ControlId kTypeButton{3628};
constexpr ControlId kNotice{3695};
constexpr ControlId kCheckSetup{3698};

constexpr TextId kNoSetupNotice{6387};
constexpr TextId kResectionAbandoned{1360};

/// In the order of the menu; the last is offered only while a setup is in force.
constexpr MenuChoice<SetupType> kTypes[] = {
    {SetupType::KnownPoint, ControlId{57330}, TextId{6292}, TextId{6293}},
    {SetupType::Resection, ControlId{57329}, TextId{6294}, TextId{6295}},
    {SetupType::MultipleBacksights, ControlId{57327}, TextId{7676}, TextId{7677}},
    {SetupType::LastUsed, ControlId{57328}, TextId{6298}, TextId{6299}},
};

}  // namespace

// Refresh is virtual, so a tab that overrides it reloads in its own way each time it comes up.
void SetupTypeTab::OnActivate(bool active) {
  if (active) Refresh();
  if (!active) UpdateDataWithMode(false);
  CEasyTabPage::OnActivate(active);
}

CStationSetupType::CStationSetupType(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout),
      m_wizard(wizard),
      m_knownPointTab(wizard),
      m_resectionTab(wizard),
      m_lastUsedTab(wizard),
      m_multiBsTab(wizard) {
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  // The type is captured by value because `entry` ends with its pass of the loop, while the
  // handler runs later.
  for (const MenuChoice<SetupType>& entry : kTypes)
    OnClick(entry.command, [this, type = entry.value] { ChooseType(type); });
  OnClick(kCheckSetup, [] { CommandTable::RunReplacingScreen<CStationCheckWizard>(JobHandle::OpenJob()); });
}

void CStationSetupType::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kTypeButton, m_typeButton);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CStationSetupType::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // LastUsed needs a station in force to take again, so without an occupied point its menu entry
  // is left out.
  const bool hasStation = m_wizard.Job().Setup().GetOccupiedPoint() != nullptr;
  for (const MenuChoice<SetupType>& entry : kTypes) {
    if (entry.value == SetupType::LastUsed && !hasStation) continue;
    AddMenuChoice(m_typeButton, entry);
  }
  // The tab strip is invisible and pages are selected by reference through TabOf, so the order of
  // adding need not match the menu.
  m_tabs.AddPage({}, m_knownPointTab);
  m_tabs.AddPage({}, m_resectionTab);
  m_tabs.AddPage({}, m_lastUsedTab);
  m_tabs.AddPage({}, m_multiBsTab);
  SetDlgItemText(kNotice, LoadResourceString(kNoSetupNotice));
  // A LastUsed choice without a station would have no menu entry to show. It becomes KnownPoint,
  // and ChooseType writes that back to the wizard.
  ChooseType(m_wizard.m_setupType == SetupType::LastUsed && !hasStation ? SetupType::KnownPoint : m_wizard.m_setupType);
  ShowSetupNotice();
}

// On the way back, later pages may have changed the working values, so the controls are loaded
// again. The name that Next reserved for a resection is freed here and reserved anew by the next
// Next.
bool CStationSetupType::IsPageAvailable(bool forward) {
  if (!forward) {
    LoadControls();
    m_knownPointTab.Refresh();
    m_resectionTab.Refresh();
    m_multiBsTab.Refresh();
    ReleaseStationName();
  }
  ShowSetupNotice();
  return true;
}

// The notice and the check button exclude each other: a known backsight gives the button, none
// gives the notice. When another page comes first, both stay hidden.
void CStationSetupType::ShowSetupNotice() {
  const bool hasBacksight = m_wizard.Job().Setup().IsBacksightKnown();
  ShowDlgItem(kNotice, m_isFirstPage && !hasBacksight);
  ShowDlgItem(kCheckSetup, m_isFirstPage && hasBacksight);
}

SetupTypeTab& CStationSetupType::TabOf(SetupType type) {
  switch (type) {
    case SetupType::Resection:
      return m_resectionTab;
    case SetupType::LastUsed:
      return m_lastUsedTab;
    case SetupType::MultipleBacksights:
      return m_multiBsTab;
    case SetupType::KnownPoint:
      break;
  }
  return m_knownPointTab;
}

// Keeps the wizard's value, the button and the visible tab in step; change the type through here
// rather than by setting `m_setupType` alone.
void CStationSetupType::ChooseType(SetupType type) {
  m_wizard.m_setupType = type;
  SelectMenuChoice<SetupType>(m_typeButton, kTypes, type);
  m_tabs.SelectPage(TabOf(type));
}

void CStationSetupType::DropResectionWork() {
  CurrentSetup& setup = m_wizard.Job().Setup();
  CCorvaneDoc& document = m_wizard.Job().Document();
  // The solver holds the id of the stored station, so it is read here and deleted only at the end.
  // Without observations no point is touched and just the engine goes.
  if (const ResectionEngineV2* solver = setup.GetResectionEngine(); solver && setup.HasResectionObservations()) {
    if (CPointRecord* station = document.GetPointDatabase().FindPointById(solver->m_stationPointId)) {
      // The id is taken before the deletion because the note needs it when the record can no
      // longer be used.
      const CDbId id = station->GetMetaDataId();
      if (document.DeletePoint(station))
        // A history note; the abandoned station is deleted.
        std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kResectionAbandoned), id);
    }
  }
  setup.DeleteResectionEngine();
}

// An earlier reservation is released first, so the wizard holds at most one name. `name` must not
// refer to `m_reservedName`, which that release empties.
void CStationSetupType::ReserveStationName(const QString& name) {
  ReleaseStationName();
  m_wizard.m_reservedName = name;
  m_wizard.Job().Document().ReservePointName(name);
}

void CStationSetupType::ReleaseStationName() {
  if (m_wizard.m_reservedName.isEmpty()) return;
  m_wizard.Job().Document().ReleasePointName(m_wizard.m_reservedName);
  m_wizard.m_reservedName.clear();
}

bool CStationSetupType::ReleaseRemoteElevations(std::optional<SetupType> kept) {
  const std::pair<SetupType, CKnownPointTab*> tabs[] = {{SetupType::KnownPoint, &m_knownPointTab},
                                                        {SetupType::MultipleBacksights, &m_multiBsTab}};
  // Stops at the first refusal, so the second tab is then not asked. With `kept` empty or
  // Resection neither tab is spared; with KnownPoint only the multiple-backsight tab is asked.
  return std::ranges::all_of(tabs, [kept](const auto& tab) {
    return tab.first == kept || tab.second->ReleaseRemoteElevation(/*asking=*/true);
  });
}

// Both checks come before anything is dropped, so a refusal leaves solvers and observations as
// they were.
PageChoice CStationSetupType::OnWizardNext() {
  const SetupType type = m_wizard.m_setupType;
  if (!TabOf(type).Validate()) return kStayOnPage;
  if (type != SetupType::LastUsed && !ReleaseRemoteElevations(type)) return kStayOnPage;
  CurrentSetup& setup = m_wizard.Job().Setup();
  BacksightType& backsight = m_wizard.m_backsightType;
  m_wizard.m_typeChosen = true;
  switch (type) {
    case SetupType::Resection:
      // The resection engine is left alone here, so sets already measured survive a step back and
      // forward.
      setup.DeleteMultiBacksightEngine();
      backsight = BacksightType::Point;
      ReserveStationName(m_wizard.m_stationName);
      return kObservationsPage;
    case SetupType::MultipleBacksights:
      // The mirror of the resection case: the multiple-backsight engine stays and the resection's
      // work goes.
      DropResectionWork();
      backsight = BacksightType::Point;
      return kObservationsPage;
    case SetupType::LastUsed:
      DropResectionWork();
      setup.DeleteMultiBacksightEngine();
      backsight = BacksightType::LastUsed;
      return kAdjacentPage;
    case SetupType::KnownPoint:
      break;
  }
  DropResectionWork();
  setup.DeleteMultiBacksightEngine();
  // LastUsed may remain from an earlier pass through this page, and neither it nor Traverse fits a
  // freshly chosen known point; the remembered type replaces them.
  if (backsight == BacksightType::LastUsed || backsight == BacksightType::Traverse)
    backsight = static_cast<BacksightType>(RememberedSetupChoices().lastBacksightType);
  // With false, a backsight given as an azimuth stays as it is; only a named point that is the
  // station itself is replaced.
  m_wizard.ProposeBacksight(/*whereNoneIsGiven=*/false);
  return kAdjacentPage;
}

}  // namespace corvane
