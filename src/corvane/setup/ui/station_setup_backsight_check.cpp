/*
 * Shows a summary of the current setup and checks it by measuring again, in one of three modes:
 * the angle to the backsight, a full shot to it, or a shot to a named point. The chosen mode
 * decides which rows show and which check OnMeasure runs. Each check takes its shot first and then
 * replaces the lines of the result list with its report. The page also runs without a setup
 * wizard, and then takes what it needs from the job's setup. While it is entered, the measure keys
 * are registered to it.
 */
#include "corvane/setup/ui/station_setup_backsight_check.h"

#include <numbers>

#include "corvane/document/backsight_check.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/menu_choices.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/backsight_add_set.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kPoint{427};
constexpr ControlId kNote{457};
constexpr ControlId kMeasure{458};
constexpr ControlId kSetupText{465};
constexpr ControlId kResults{1187};
constexpr ControlId kModeButton{3664};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kAddSet{419};

constexpr TextId kNoBacksightRecord{1954};
constexpr TextId kNoStationSetup{3261};
constexpr TextId kNewPointNotMeasured{7462};

constexpr MenuChoice<BacksightCheckMode> kModes[] = {
    {BacksightCheckMode::Angle, ControlId{57330}, TextId{4389}, TextId{6311}},
    {BacksightCheckMode::Full, ControlId{57329}, TextId{4391}, TextId{6312}},
    {BacksightCheckMode::Point, ControlId{57328}, TextId{6313}, TextId{6314}},
};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

CStationSetupBacksightCheck::CStationSetupBacksightCheck(const JobHandle& job, CStationSetupWizard* wizard,
                                                         DialogId layout)
    : CWizardCEPage(layout), m_job(job), m_wizard(wizard) {
  m_results.SetExportAllowed(false);
  m_results.SetRecordPastResults(false);
  for (const MenuChoice<BacksightCheckMode>& entry : kModes) {
    AddMenuChoice(m_modeButton, entry);
    // The mode is captured by value, as the handler runs long after the loop has ended.
    OnClick(entry.command, [this, mode = entry.value] { ChooseMode(mode); });
  }
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kAddSet, [this] { OnAddSet(); });
}

void CStationSetupBacksightCheck::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
  DDX_Control(dx, kModeButton, m_modeButton);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_CompoundControl(dx, kTargetRow, m_targetRow);
}

void CStationSetupBacksightCheck::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  // Angle is the mode to start with because it needs no backsight record; IsPageAvailable changes
  // to Full where there is one.
  ChooseMode(BacksightCheckMode::Angle);
}

// A target made current by another way than the row, as the laser pointer or the instrument switching its target
// does, is shown in the row; the setup is measured with it.
bool CStationSetupBacksightCheck::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

bool CStationSetupBacksightCheck::IsPageAvailable(bool forward) {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  // A setup with a backsight record goes back to Full at each entry, even if another mode was
  // chosen earlier. Without a record the last mode stays.
  if (m_job.Setup().BacksightRecordExists()) ChooseMode(BacksightCheckMode::Full);
  ShowSummary();
  // Without a wizard this is false, so the station check keeps its measure and mode buttons.
  const bool backsightIsNewPoint = m_wizard && m_wizard->m_backsightType == BacksightType::NewPoint;
  if (backsightIsNewPoint) {
    // The point is asked for only when a backsight record exists; otherwise the note is left
    // empty.
    const CPointRecord* backsight = m_job.Setup().BacksightRecordExists() ? m_job.Setup().GetBacksightPoint() : nullptr;
    SetDlgItemText(kNote,
                   backsight ? FormatResourceStringValue(kNewPointNotMeasured, backsight->GetName()) : QString());
  }
  ShowDlgItem(kNote, backsightIsNewPoint);
  ShowDlgItems({kMeasure, kModeButton}, !backsightIsNewPoint);
  // Nothing is measured to a backsight still to be measured; otherwise the check mode says what shows.
  if (backsightIsNewPoint) {
    ShowDlgItem(kTargetRow, false);
  } else {
    // Applied again because an entry with a new point hides the target row whatever the mode.
    ChooseMode(m_mode);
  }
  // The row was laid out for the setup in force when the wizard opened; the new one is stored by now.
  m_targetRow.Layout(m_job.Setup().IsHorizontalOnlySetup());
  // Once, however often the page is entered without being left.
  GetMeasureKeyHandler().UnregisterDialog(*this);
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First | MeasureKey::SecondTarget);
  LoadControls();
  return CWizardCEPage::IsPageAvailable(forward);
}

void CStationSetupBacksightCheck::OnLeave() {
  // Ends the registration made in IsPageAvailable, so that the measure keys no longer reach a page
  // that is not showing.
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CWizardCEPage::OnLeave();
}

void CStationSetupBacksightCheck::OnDestroy() {
  // The handler was given this dialog by reference, so it must let go before the dialog is gone,
  // also when the page closes without being left.
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CWizardCEPage::OnDestroy();
}

void CStationSetupBacksightCheck::ShowSummary() {
  // The list is emptied first, so calling this again, as after adding sets, replaces the summary
  // instead of repeating it.
  m_results.DeleteAllLines();
  BacksightCheck check(m_job.Document(), m_results);
  check.AddSetupSummaryLines();
  const CRepSetList& sets = m_job.Setup().GetBacksightSets().sets;
  if (!sets.empty()) {
    m_results.AddBlankLine();
    check.AddSetLines(sets, m_wizard && m_wizard->m_backsightType != BacksightType::Azimuth);
  }
  m_results.AutoSizeColumns();
}

void CStationSetupBacksightCheck::OnAddSet() {
  const CurrentSetup& setup = m_job.Setup();
  QString name;
  // The kind is the number of a BacksightType. Without a wizard it is 1, a point, when the setup
  // has a backsight record and 0, an azimuth, when it has none; the name then stays empty.
  int kind = 0;
  if (m_wizard) {
    name = m_wizard->m_backsightName;
    kind = static_cast<int>(m_wizard->m_backsightType);
  } else {
    // Without a wizard there may be no station at all, and then no set can be measured.
    if (!setup.GetOccupiedPoint()) return;
    kind = setup.BacksightRecordExists() ? 1 : 0;
  }
  CStationSetupBacksight_AddSet sets(m_job, name, kind);
  sets.DoModal();
  // Rebuilt however the dialog was closed, so the list shows the sets as they now stand.
  ShowSummary();
}

void CStationSetupBacksightCheck::ChooseMode(BacksightCheckMode mode) {
  m_mode = mode;
  SelectMenuChoice<BacksightCheckMode>(m_modeButton, kModes, mode);
  ShowDlgItem(kPoint, mode == BacksightCheckMode::Point);
  // A point check shows the target row in any case. A full check shows it only when the backsight
  // has no target of its own, since otherwise that target is used and the row has nothing to
  // choose. An angle check hides it.
  const bool showsTarget =
      mode == BacksightCheckMode::Point || (mode == BacksightCheckMode::Full && !m_job.Setup().HasBacksightTarget());
  ShowDlgItem(kTargetRow, showsTarget);
}

void CStationSetupBacksightCheck::OnMeasure() {
  CurrentSetup& setup = m_job.Setup();
  if (!setup.IsBacksightKnown()) {
    MessageBoxById(kNoStationSetup);
    return;
  }
  if (m_mode == BacksightCheckMode::Point) {
    m_pointName = m_pointRow.GetPointName();
    // An empty row stands for the setup's own backsight. The name has to be loaded into the row at
    // once, because MeasurePointCheck saves the fields again and would read the row back as empty.
    if (m_pointName.isEmpty() && setup.GetBacksightPoint()) {
      m_pointName = setup.GetBacksightPoint()->GetName();
      LoadControls();
    }
    [[maybe_unused]] const bool measured = MeasurePointCheck();
    return;
  }
  // The backsight's own target stays current for the measurement.
  const bool locked = setup.HasBacksightTarget();
  // The lock is set and released around the one call, and released whether or not the measurement
  // succeeded. The point check has returned above and so does not lock the targets.
  if (locked) setup.m_targetsLocked = true;
  [[maybe_unused]] const bool measured = m_mode == BacksightCheckMode::Full ? MeasureFullCheck() : MeasureAngleCheck();
  if (locked) setup.m_targetsLocked = false;
}

bool CStationSetupBacksightCheck::TakeShotOfBacksight(CShotData& shot) const {
  return CCorvaneApp::TakeShot(shot, m_job.Setup().HasBacksightTarget(), true, false, false, m_pointName);
}

bool CStationSetupBacksightCheck::MeasureAngleCheck() {
  // The scope object lives until the method returns, so it also covers the way out after a failed
  // shot.
  const BacksightTargetScope target(m_job.Setup());
  CShotData shot(kShotHorizontalAngle);
  // A shot that is given up returns before the list is emptied, so the previous results stay on
  // the screen.
  if (!TakeShotOfBacksight(shot)) return false;
  m_results.DeleteAllLines();
  BacksightCheck(m_job.Document(), m_results).ReportAngleCheck(shot);
  m_results.AutoSizeColumns();
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

bool CStationSetupBacksightCheck::TakeBacksightShot(CShotData& shot) {
  // A motorised instrument on a remote link turns to the backsight and measures it by itself.
  if (!Can(InstCaps::CanTurn) || !Can(InstCaps::RemoteLink)) return TakeShotOfBacksight(shot);
  // Where the readings to the backsight cannot be worked out, nothing is measured.
  const std::optional<CircleAndZenith> readings = GetBacksightReadingsOrCircle(m_job.Setup());
  if (!readings) return false;
  // An unset zenith angle is replaced by a level sight: pi / 2, about 1.5708 radians or 90
  // degrees. The circle reading alone is then enough to turn to the backsight.
  const double zenith = IsSet(readings->zenith) ? readings->zenith : std::numbers::pi / 2;
  return CCorvaneApp::TakeBacksightPointShot(readings->circle, zenith, shot);
}

void CStationSetupBacksightCheck::ReportFullCheck(const CShotData& shot, bool withSound) {
  m_results.DeleteAllLines();
  BacksightCheck(m_job.Document(), m_results).ReportFullCheck(shot, withSound);
  m_results.AutoSizeColumns();
}

bool CStationSetupBacksightCheck::MeasureFullCheck() {
  // Unlike the angle check, this one compares with the backsight record and cannot do without it.
  if (!m_job.Setup().BacksightRecordExists()) {
    MessageBoxById(kNoBacksightRecord);
    return false;
  }
  const BacksightTargetScope target(m_job.Setup());
  CShotData shot(kShotEverything);
  if (!TakeBacksightShot(shot)) return false;
  // The report is asked for without its sound, as the success sound follows here.
  ReportFullCheck(shot, false);
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

bool CStationSetupBacksightCheck::MeasurePointCheck() {
  if (!UpdateData()) return false;
  // A name not yet in the job is stored before the lookup below; if that is not done, the check
  // ends without a shot.
  if (!StoreUnstoredPoint(m_job, m_pointName)) return false;
  m_pointRow.SetPointName(m_pointName);
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  // A temporary point is not checked against, even though the lookup finds it.
  if (!point || point->IsTemporary()) return false;
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, m_pointName)) return false;
  m_results.DeleteAllLines();
  BacksightCheck(m_job.Document(), m_results).ReportPointCheck(shot, m_pointName);
  m_results.AutoSizeColumns();
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

}  // namespace corvane
