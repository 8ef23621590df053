#include "corvane/setup/ui/station_setup_type.h"

#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21006};
constexpr ControlId kTabs{3627};
constexpr ControlId kTypeButton{3628};
constexpr ControlId kNotice{3695};
constexpr ControlId kCheckSetup{3698};

constexpr TextId kNoSetupNotice{6387};

struct TypeEntry {
  SetupType type;
  ControlId command;
  TextId title;
  TextId description;
};

// In the order of the menu; the last is offered only while a setup is in force.
constexpr TypeEntry kKnownPointEntry{SetupType::KnownPoint, ControlId{57330}, TextId{6292}, TextId{6293}};
constexpr TypeEntry kLastUsedEntry{SetupType::LastUsed, ControlId{57328}, TextId{6298}, TextId{6299}};
// TODO(setup): resection (57329, 6294, 6295) and multiple backsights (57327, 7676, 7677), with their tabs and the
// observation and solution pages.

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

}  // namespace

void SetupTypeTab::OnActivate(bool active) {
  if (active) Refresh();
  if (!active) UpdateDataWithMode(false);
  CEasyTabPage::OnActivate(active);
}

CStationSetupType::CStationSetupType(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout), m_wizard(wizard), m_knownPointTab(wizard), m_lastUsedTab(wizard) {
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  for (const TypeEntry& entry : {kKnownPointEntry, kLastUsedEntry}) {
    OnClick(entry.command, [this, type = entry.type] { ChooseType(type); });
  }
  OnClick(kCheckSetup, [] { CommandTable::RunReplacingScreen<CStationCheckWizard>(); });
}

void CStationSetupType::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kTypeButton, m_typeButton);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CStationSetupType::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  m_typeButton.AddItem(kKnownPointEntry.command, LoadResourceString(kKnownPointEntry.title),
                       LoadResourceString(kKnownPointEntry.description));
  if (Setup().GetOccupiedPoint()) {
    m_typeButton.AddItem(kLastUsedEntry.command, LoadResourceString(kLastUsedEntry.title),
                         LoadResourceString(kLastUsedEntry.description));
  }
  m_tabs.AddPage({}, m_knownPointTab);
  m_tabs.AddPage({}, m_lastUsedTab);
  SetDlgItemText(kNotice, LoadResourceString(kNoSetupNotice));
  ChooseType(m_wizard.m_setupType == SetupType::LastUsed && Setup().GetOccupiedPoint() ? SetupType::LastUsed
                                                                                       : SetupType::KnownPoint);
  ShowSetupNotice();
}

bool CStationSetupType::IsPageAvailable(bool forward) {
  if (!forward) TabOf(m_wizard.m_setupType).Refresh();
  ShowSetupNotice();
  return true;
}

void CStationSetupType::ShowSetupNotice() {
  const bool hasBacksight = Setup().IsBacksightKnown();
  ShowDlgItem(kNotice, m_isFirstPage && !hasBacksight);
  ShowDlgItem(kCheckSetup, m_isFirstPage && hasBacksight);
}

SetupTypeTab& CStationSetupType::TabOf(SetupType type) {
  if (type == SetupType::LastUsed) return m_lastUsedTab;
  return m_knownPointTab;
}

void CStationSetupType::ChooseType(SetupType type) {
  m_wizard.m_setupType = type;
  m_typeButton.SelectItem(type == SetupType::LastUsed ? kLastUsedEntry.command : kKnownPointEntry.command);
  m_tabs.SelectPage(TabOf(type));
}

void CStationSetupType::DropSolverWork() {
  CurrentSetup& setup = Setup();
  setup.DeleteResectionEngine();
  setup.DeleteMultiBacksightEngine();
}

PageChoice CStationSetupType::OnWizardNext() {
  SetupTypeTab& tab = TabOf(m_wizard.m_setupType);
  if (!tab.Validate()) return kStayOnPage;
  DropSolverWork();

  BacksightType& backsight = m_wizard.m_backsightType;
  if (m_wizard.m_setupType == SetupType::LastUsed) {
    backsight = BacksightType::LastUsed;
  } else if (backsight == BacksightType::LastUsed || backsight == BacksightType::Traverse) {
    backsight = static_cast<BacksightType>(GetGlobals().m_setup.lastBacksightType);
  }
  m_wizard.m_typeChosen = true;
  return kAdjacentPage;
}

}  // namespace corvane
