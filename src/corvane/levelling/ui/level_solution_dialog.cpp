/*
 * Runs the level solution dialog, which pairs a start page with a list of the loop's readings, and
 * carries out the four steps a surveyor can take from the current setup. A button press goes
 * through RunStep, which saves the loop's setup, runs the step's modal screen, restores the setup
 * if the step was abandoned, and refreshes the page. The screens receive the loop's state in a
 * Setup structure, together with a reading set that lives only for that step. Pages and steps
 * share one list control, owned by the dialog and reached through a pointer in the start page.
 */
#include "corvane/levelling/ui/level_solution_dialog.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_notes_dialogs.h"
#include "corvane/levelling/ui/level_result_base.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/levelling/ui/level_stakeout.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;
using platform::IsSet;
using platform::kUnset;

constexpr DialogId kListLayout{163};
constexpr ControlId kList{1187};
constexpr TextId kListTitle{4047};

constexpr DialogId kStartLayout{20631};
constexpr ControlId kSummary{2727};
constexpr ControlId kBacksightInformation{2700};
constexpr ControlId kBalance{2860};
constexpr ControlId kTotal{2861};
constexpr ControlId kSideshot{2710};
constexpr ControlId kStakeout{2711};
constexpr ControlId kTurnToBenchmark{2712};
constexpr ControlId kTurnToTurningPoint{2713};
constexpr TextId kPointWithoutElevation{4456};
constexpr TextId kLoopSummary{4457};

constexpr unsigned kHelpOfList = 20632;
constexpr unsigned kHelpOfStart = 20631;

/// A sum of two optional values: unset only when both are.
double Sum(double first, double second) {
  if (!IsSet(first)) return second;
  return IsSet(second) ? first + second : first;
}

// The backsight-minus-foresight counterpart of Sum: a missing side counts as zero, so 30 and unset
// give 30, while unset and 12 give -12. Only two unset values give an unset result, which callers
// must test before comparing it with a tolerance.
double Difference(double first, double second) {
  if (!IsSet(first)) return IsSet(second) ? -second : kUnset;
  return IsSet(second) ? first - second : first;
}

/// The screen results that mean the step was abandoned.
bool IsAbandoned(DialogResult result) {
  // Names the abandoning results one by one, so any other result counts as a completed step.
  // ToStepResult takes the opposite approach and lists the successes.
  return result == CLevelResultsBaseClass::kAborted || result == DialogResult::Cancel || result == DialogResult{3};
}

/// A screen of a step on a fresh reading set of the loop.
template <class Screen>
DialogResult RunResultScreen(const CLevelResultsBaseClass::Setup& setup) {
  Screen screen(setup);
  return screen.DoModal();
}

}  // namespace

CLevelSolutionList::CLevelSolutionList() : CSolutionTabPage(kListLayout) {}

QString CLevelSolutionList::GetTabTitle() const {
  return framework::LoadResourceString(kListTitle);
}

void CLevelSolutionList::DoDataExchange(CDataExchange& dx) {
  DDX_LevelResultList(dx, kList, m_list);
}

// Gives the input page a raw pointer to the list inside this dialog's list page. The page does not
// own that list, and the pointer is good only while this dialog exists.
CLevelSolutionDialog::CLevelSolutionDialog(CLevelSolutionInput& page) : CSolutionDialog(page), m_levelPage(page) {
  page.m_levelList = &m_listPage.GetList();
}

// The list page is added before the input page is told to fill its list, because OnLevelBookShown
// resets the columns and writes lines straight into that control.
void CLevelSolutionDialog::AddPages() {
  GetTabs().AddSolutionPage(m_listPage);
  m_levelPage.OnLevelBookShown(m_listPage.GetList());
}

DialogResult RunLevelSolutionDialog(CLevelSolutionInput& page) {
  const framework::CWaitCursor wait;
  CLevelSolutionDialog dialog(page);
  return dialog.DoModal();
}

// The start page

CLevelStart::CLevelStart(const JobHandle& job) : CLevelSolutionInput(job, kStartLayout) {
  ShowSettingsButton();
  // The current loop is asked for only once the run has built its loops. Otherwise m_loopName
  // keeps its initial value, and FindLoop decides whether any loop matches it.
  if (LevelRun* run = &LevelRunOf(job); run->m_loopsBuilt) {
    QString name;
    if (run->SelectCurrentLevelLoop(name)) m_loopName = name;
  }
  OnClick(kSideshot, [this] {
    RunStep([this](CLevelLoopObject& loop, CLevelResultListControl& list) { return RunSideshot(loop, list); });
  });
  OnClick(kStakeout, [this] {
    RunStep([this](CLevelLoopObject& loop, CLevelResultListControl& list) { return RunStakeout(loop, list); });
  });
  OnClick(kTurnToBenchmark, [this] {
    RunStep([this](CLevelLoopObject& loop, CLevelResultListControl& list) { return RunTurnToBenchmark(loop, list); });
  });
  OnClick(kTurnToTurningPoint, [this] {
    RunStep(
        [this](CLevelLoopObject& loop, CLevelResultListControl& list) { return RunTurnToTurningPoint(loop, list); });
  });
  OnClick(kIdSettings, [this] { OnSettings(); });
}

// The loop is looked up by name at each use instead of being kept as a pointer, so callers must
// handle a null result.
CLevelLoopObject* CLevelStart::FindLoop() const {
  return LevelRunOf(Job()).FindLevelLoopByName(m_loopName);
}

void CLevelStart::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kSummary, m_summary);
  DDX_LevelBacksightInformation(dx, kBacksightInformation, m_backsightInformation);
  DDX_Text(dx, kBalance, m_balance);
  DDX_Text(dx, kTotal, m_total);
}

// Refresh comes after the base initialisation because it works on the dialog's controls, and
// before LoadControls because it computes the texts that DoDataExchange binds to them.
void CLevelStart::OnInitDialog() {
  CLevelSolutionInput::OnInitDialog();
  SetHelpId(kHelpOfStart);
  Refresh();
  LoadControls();
}

void CLevelStart::OnLevelBookShown(CLevelResultListControl& list) {
  // The book is filled once from the loop; the steps add their lines to it from then on.
  list.ResetColumns();
  CLevelResultListControl::FillLoop(Job().Document(), &list, m_loopName);
}

// Covers switching between the two tabs. When this page becomes active the user is leaving the
// list, so its column widths are saved; the help topic then follows the visible tab. Without a
// list window, neither happens.
void CLevelStart::OnActivate(bool active) {
  CLevelSolutionInput::OnActivate(active);
  CLevelResultListControl* list = GetLevelList();
  if (!list || !list->IsWindow()) return;
  if (active) list->SaveColumnWidths();
  SetHelpId(active ? kHelpOfStart : kHelpOfList);
}

// Closing is never refused here; the hook only saves the column widths while the list window still
// exists.
bool CLevelStart::QueryCancel() {
  if (CLevelResultListControl* list = GetLevelList(); list && list->IsWindow()) list->SaveColumnWidths();
  return true;
}

// m_stepsDisabled overrides the argument: once it is set, a later EnableSteps(true) from Refresh
// still leaves all four buttons off.
void CLevelStart::EnableSteps(bool enable) {
  EnableDlgItems({kSideshot, kStakeout, kTurnToBenchmark, kTurnToTurningPoint}, enable && !m_stepsDisabled);
}

// Recomputes the page from the loop's present state but, apart from the bold balance and the
// backsight information, only fills members. Callers follow it with LoadControls to show the
// texts.
void CLevelStart::Refresh() {
  CLevelLoopObject* loop = FindLoop();
  if (!loop) {
    EnableSteps(false);
    return;
  }
  m_backsightInformation.ShowBacksight(loop);
  // With backsight distances adding up to 120 and foresights to 95, the balance is 25 and the
  // total 215. A negative balance means the foresights are longer.
  const double balance = Difference(loop->m_backsightDistanceSum, loop->m_foresightDistanceSum);
  const double total = Sum(loop->m_backsightDistanceSum, loop->m_foresightDistanceSum);
  EnableSteps(IsSet(loop->m_currentElevation));

  // Only a point that exists in the job without an elevation stops the work. A current point not
  // found in the job passes, since the loop's own elevation has already decided whether the steps
  // are enabled.
  const CPointRecord* current = FindJobPoint(Job(), loop->m_currentPointName);
  if (current && !current->HasElevation()) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxTextType(
        framework::FormatResourceStringValue(kPointWithoutElevation, loop->m_currentPointName), MessageStyle::Error);
    m_stepsDisabled = true;
    EnableSteps(false);
    return;
  }
  const LevelSettings& level = GetSettings().m_level;
  // The font is set on every refresh, not only when the tolerance is exceeded, so a balance that
  // comes back within limits loses its bold type. IsSet keeps an unset balance out of the
  // comparison.
  if (Window* text = GetDlgItem(kBalance)) {
    framework::SetWindowBoldFont(*text, level.checkSightBalancePerLoop && IsSet(balance) &&
                                            ExceedsSightBalanceTolerance(balance, level.sightBalancePerLoop));
  }
  m_balance = FormatDistance(balance, kWithUnit);
  m_total = FormatDistance(total, kWithUnit);

  QString last = QStringLiteral("---");
  // Searches from the newest entry backwards for the last shot with a point name, skipping entries
  // that have no shot or an unnamed one. The dashes stay if none is found.
  for (auto entry = loop->Entries().rbegin(); entry != loop->Entries().rend(); ++entry) {
    if (const LEV_Shot_Record* shot = (*entry)->Shot(); shot && !shot->pointName.isEmpty()) {
      last = shot->pointName;
      break;
    }
  }
  // Counts only these four kinds of entry. A backsight, foresight, backsight, sideshot and
  // foresight make five observations but two setups.
  const auto observations = std::ranges::count_if(loop->Entries(), [](const auto& entry) {
    return entry->kind == LevelEntryKind::Backsight || entry->kind == LevelEntryKind::Foresight ||
           entry->kind == LevelEntryKind::SideShot || entry->kind == LevelEntryKind::Stakeout;
  });
  // Each setup of the instrument begins with its backsight, whether the turn before it was to a turning point or to
  // a benchmark on the way.
  const auto setups = std::ranges::count_if(loop->Entries(),
                                            [](const auto& entry) { return entry->kind == LevelEntryKind::Backsight; });
  m_summary = framework::FormatResourceStringValue(kLoopSummary, last, static_cast<int>(observations),
                                                   static_cast<int>(setups));
}

// The step's return value means abandoned, not succeeded: true brings back the setup saved just
// before it, false keeps what the step changed. A new step must follow this convention, or
// finished work is rolled back. Nothing runs without a list, a loop and a current point name.
void CLevelStart::RunStep(const std::function<bool(CLevelLoopObject&, CLevelResultListControl&)>& step) {
  CLevelResultListControl* list = GetLevelList();
  CLevelLoopObject* loop = FindLoop();
  if (!list || !loop) return;
  loop->SaveOrRestoreSetup(0);
  if (loop->m_currentPointName.isEmpty()) return;
  if (step(*loop, *list)) loop->SaveOrRestoreSetup(1);
  Refresh();
  LoadControls();
}

bool CLevelStart::RunSideshot(CLevelLoopObject& loop, CLevelResultListControl& list) {
  return RunLevelSideshot(Job(), &loop, &list) == -3;
}

bool CLevelStart::RunStakeout(CLevelLoopObject& /*loop*/, CLevelResultListControl& list) {
  CLevelStakeoutSelectWithKnownBS selection(Job(), &list);
  return IsAbandoned(selection.DoModal());
}

bool CLevelStart::RunTurnToBenchmark(CLevelLoopObject& loop, CLevelResultListControl& list) {
  const int result = RunLevelTurnToBenchmark(Job(), &loop, &list);
  // A result of -5 means the loop was closed on the benchmark. Setting the flag as well as
  // disabling the buttons matters, because the Refresh in RunStep would otherwise enable them
  // again. The function then returns false, so the new setup is kept.
  if (result == -5) {
    m_stepsDisabled = true;
    EnableSteps(false);
  }
  return result == -3;
}

// Chooses the screen from the loop's two flags. A backsight without a foresight needs only the
// foresight screen; both or neither start a whole setup, with the flags cleared first. A foresight
// alone opens no screen, and the result stays Ok. After anything but an abandoned step, both flags
// are cleared for the next setup.
bool CLevelStart::RunTurnToTurningPoint(CLevelLoopObject& loop, CLevelResultListControl& list) {
  const QString name = MakeTurningPointName(loop.m_nextTurningPointNumber);
  const bool backsightExists = FindJobPoint(Job(), loop.m_currentPointName) != nullptr;
  LEV_Residual_Set readings(m_loopName);
  const CLevelResultsBaseClass::Setup setup{.job = Job(),
                                            .book = &list,
                                            .readingSet = &readings,
                                            .loopName = m_loopName,
                                            .backsightName = loop.m_currentPointName,
                                            .foresightName = name,
                                            .backsightExists = backsightExists,
                                            .backsightElevation = loop.m_currentElevation};
  DialogResult result = DialogResult::Ok;
  if (loop.m_backsightTaken && !loop.m_foresightTaken) {
    result = RunResultScreen<CLevelTurn2TPResult>(setup);
  } else if (loop.m_backsightTaken || !loop.m_foresightTaken) {
    loop.m_backsightTaken = loop.m_foresightTaken = false;
    result = RunResultScreen<CLevelTurn2TPResultWithBS>(setup);
  }
  if (IsAbandoned(result)) return true;
  loop.m_backsightTaken = loop.m_foresightTaken = false;
  return false;
}

// Opens the settings that belong to the visible tab: the list's own grid settings, or the level
// page of the program settings.
void CLevelStart::OnSettings() {
  CLevelResultListControl* list = GetLevelList();
  const bool listActive = list && list->IsWindow() && list->isVisible();
  if (listActive) {
    // Taken as a copy, so that the old values are still there to compare after the dialog has
    // changed the settings. The list is rebuilt only if the difference affects it.
    const LevelGridSettings before = GetSettings().m_levelGrid;
    list->SaveColumnWidths();
    CLevelNotesSettings settings;
    settings.DoModal();
    const LevelGridSettings& after = GetSettings().m_levelGrid;
    if (CLevelNotesSettings::ChangesTheList(before, after)) {
      list->ResetColumns();
      CLevelResultListControl::FillLoop(Job().Document(), list, m_loopName);
    }
    return;
  }
  CProgramSettings settings(Job(), settings_pages::kLevel);
  settings.DoModal();
  // The edited level settings include the balance check and its tolerance, so the page is worked
  // out again.
  Refresh();
  LoadControls();
}

// The sideshot and the turn to a benchmark

namespace {

/// The name offered for the next point of that kind: the loop's own, or the next free name after the job's last point.
QString OfferedName(const CCorvaneDoc& job, const QString& loopsNext) {
  return job.GetNextPointName(loopsNext.isEmpty() ? job.NextNames().currentPoint : loopsNext);
}

// Reduces a screen's result to 0 for completed or -3 for abandoned. Results not listed here become
// -3, which makes RunStep restore the saved setup.
int ToStepResult(DialogResult result) {
  if (result == CLevelResultsBaseClass::kStored || result == DialogResult::Ok || result == DialogResult{8}) return 0;
  return -3;
}

/// Runs the screen of the loop's current setup, with or without a backsight first, on a fresh reading set; the
/// foresight is offered under the next free name after that given.
template <class Screen, class ScreenWithBacksight>
DialogResult RunStepScreen(const JobHandle& job, CLevelLoopObject& loop, CLevelResultListControl& list,
                           const QString& nextName) {
  // Dereferences m_open without a test, so callers must first make sure that the loop is open.
  const QString loopName = loop.m_open->loopName;
  ResetLevelReadingPosition();
  LEV_Residual_Set readings(loopName);
  const CLevelResultsBaseClass::Setup setup{.job = job,
                                            .book = &list,
                                            .readingSet = &readings,
                                            .loopName = loopName,
                                            .backsightName = loop.m_currentPointName,
                                            .foresightName = OfferedName(job.Document(), nextName),
                                            .backsightExists = FindJobPoint(job, loop.m_currentPointName) != nullptr,
                                            .backsightElevation = loop.m_currentElevation};
  // Only the backsight flag matters here, unlike in the turn to a turning point: if the backsight
  // has been taken, the screen asks for the foresight alone.
  return loop.m_backsightTaken ? RunResultScreen<Screen>(setup) : RunResultScreen<ScreenWithBacksight>(setup);
}

}  // namespace

// Returns 0 when the sideshot is completed and -3 when it is abandoned. A missing loop or list, or
// a loop that is not open, also gives -3.
int RunLevelSideshot(const JobHandle& job, CLevelLoopObject* loop, CLevelResultListControl* list) {
  if (!loop || !list || !loop->m_open) return -3;
  return ToStepResult(
      RunStepScreen<CLevelSideshotResult, CLevelSideshotResultWithBS>(job, *loop, *list, loop->m_nextSideshotName));
}

int RunLevelTurnToBenchmark(const JobHandle& job, CLevelLoopObject* loop, CLevelResultListControl* list) {
  if (!loop || !list || !loop->m_open) return -3;
  const DialogResult result =
      RunStepScreen<CLevelTurn2BMResult, CLevelTurn2BMResultWithBS>(job, *loop, *list, loop->m_nextBenchmarkName);
  // Tested before ToStepResult, which can return only 0 or -3 and would lose the closure that the
  // start page must react to.
  if (result == CLevelResultsBaseClass::kClosedOnBenchmark) return -5;
  return ToStepResult(result);
}

}  // namespace corvane
