#include "corvane/setup/ui/station_setup_backsight_check.h"

#include "corvane/document/job_document.h"
#include "corvane/format/setup_helpers.h"
#include "corvane/setup/backsight_check.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21030};
constexpr ControlId kPoint{427};
constexpr ControlId kNote{457};
constexpr ControlId kMeasure{458};
constexpr ControlId kSetupText{465};
constexpr ControlId kResults{1187};
constexpr ControlId kModeButton{3664};

constexpr TextId kNoBacksightRecord{1954};
constexpr TextId kNoStationSetup{3261};

struct ModeEntry {
  BacksightCheckMode mode;
  ControlId command;
  TextId title;
  TextId description;
};

constexpr ModeEntry kModes[] = {
    {BacksightCheckMode::Angle, ControlId{57330}, TextId{4389}, TextId{6311}},
    {BacksightCheckMode::Full, ControlId{57329}, TextId{4391}, TextId{6312}},
    // TODO(setup): the check to another point, BacksightCheckMode::Point (57328, 6313, 6314).
};

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

/// Measures with the active instrument and reduces the shot with the setup. False, with a message, on failure.
bool TakeShot(CShotData& shot) {
  InstrumentHandle instrument = iGetInstrument();
  if (!iTakeShot(instrument, shot)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(iGetLastErrorString(instrument));
    return false;
  }
  return Setup().ReduceShot(shot);
}

}  // namespace

CStationSetupBacksightCheck::CStationSetupBacksightCheck(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout), m_wizard(wizard) {
  m_results.SetExportAllowed(false);
  for (const ModeEntry& entry : kModes) {
    m_modeButton.AddItem(entry.command, LoadResourceString(entry.title), LoadResourceString(entry.description));
    OnClick(entry.command, [this, mode = entry.mode] { ChooseMode(mode); });
  }
  OnClick(kMeasure, [this] { OnMeasure(); });
  // TODO(setup): the Add-set button 419, CStationSetupBacksight_AddSet; and the measure key, CMeasureKeyHandler.
}

void CStationSetupBacksightCheck::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
  DDX_Control(dx, kModeButton, m_modeButton);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_Text(dx, kSetupText, m_setupText);
}

void CStationSetupBacksightCheck::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  ChooseMode(BacksightCheckMode::Angle);
}

bool CStationSetupBacksightCheck::IsPageAvailable(bool forward) {
  m_setupText = GetCurrentSetupText(false);
  if (Setup().BacksightRecordExists()) ChooseMode(BacksightCheckMode::Full);
  ShowSummary();
  ShowDlgItem(kNote, false);
  LoadControls();
  return CWizardCEPage::IsPageAvailable(forward);
}

void CStationSetupBacksightCheck::ShowSummary() {
  m_results.DeleteAllLines();
  BacksightCheck(*GetJobDocument(), m_results).AddSetupSummaryLines();
  // TODO(setup): the lines of the backsight sets, AddSetLines.
  m_results.AutoSizeColumns();
}

void CStationSetupBacksightCheck::ChooseMode(BacksightCheckMode mode) {
  m_mode = mode;
  for (const ModeEntry& entry : kModes) {
    if (entry.mode == mode) m_modeButton.SelectItem(entry.command);
  }
  ShowDlgItem(kPoint, mode == BacksightCheckMode::Point);
}

void CStationSetupBacksightCheck::OnMeasure() {
  if (!Setup().IsBacksightKnown()) {
    MessageBoxById(kNoStationSetup);
    return;
  }
  const BacksightTargetScope target(Setup());
  const bool locked = Setup().HasBacksightTarget();
  if (locked) Setup().m_targetsLocked = true;
  [[maybe_unused]] const bool measured = m_mode == BacksightCheckMode::Full ? MeasureFullCheck() : MeasureAngleCheck();
  if (locked) Setup().m_targetsLocked = false;
}

bool CStationSetupBacksightCheck::MeasureAngleCheck() {
  CShotData shot(kShotHorizontalAngle);
  if (!TakeShot(shot)) return false;
  m_results.DeleteAllLines();
  BacksightCheck(*GetJobDocument(), m_results).ReportAngleCheck(shot);
  m_results.AutoSizeColumns();
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

bool CStationSetupBacksightCheck::MeasureFullCheck() {
  if (!Setup().BacksightRecordExists()) {
    MessageBoxById(kNoBacksightRecord);
    return false;
  }
  // TODO(routines): an instrument that turns and takes the backsight shot by itself, through TakeBacksightShot.
  CShotData shot(kShotEverything);
  if (!TakeShot(shot)) return false;
  m_results.DeleteAllLines();
  if (!BacksightCheck(*GetJobDocument(), m_results).ReportFullCheck(shot, false)) return false;
  m_results.AutoSizeColumns();
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

}  // namespace corvane
