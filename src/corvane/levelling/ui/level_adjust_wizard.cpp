/*
 * Leads the user from the choice of a closed loop and start point through a preview to the
 * adjustment itself. The setup page owns the choices, and both the preview page and the closing
 * dialog build their request from it, so they run `AdjustLevelLoop` on the same input. The preview
 * asks for a report only; the dialog commits as it opens. A loop is passed on by its position in
 * the job's loop list, so each walk over the loops has to count in the same way.
 */
#include "corvane/levelling/ui/level_adjust_wizard.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;

constexpr DialogId kSetupLayout{20814};
constexpr DialogId kCommitLayout{20812};
constexpr DialogId kDoneLayout{20813};
constexpr ControlId kLoops{2814};
constexpr ControlId kStartAtBenchmark{3318};
constexpr ControlId kStartElsewhere{3320};
constexpr ControlId kEqualShares{3315};
constexpr ControlId kStartPoint{2753};
constexpr ControlId kDescriptionLine{2758};
constexpr ControlId kElevationLine{2759};
constexpr ControlId kResults{695};

constexpr TextId kTitle{5587};
constexpr TextId kAdjustmentNotStored{8984};
constexpr TextId kNoDescription{5442};
constexpr TextId kNoElevation{5145};
constexpr TextId kElevationIs{5336};
constexpr TextId kDescriptionIs{5503};
constexpr TextId kNoClosedLoops{4059};
constexpr TextId kControlBenchmarkLabel{5588};
constexpr TextId kStartPointLabel{5302};
constexpr TextId kNotInLoop{5303};
constexpr TextId kChooseAPointOfTheLoop{5386};
constexpr TextId kPointWithoutElevation{5524};
constexpr TextId kNotAPointOfLoop{5414};
constexpr TextId kNotAPointOfAnyLoop{5360};
constexpr TextId kStartWithoutElevation{5413};

// A true result also guarantees that `m_open` is there, which lets callers read its benchmark
// without a test.
bool IsClosedLoop(const CLevelLoopObject& loop) {
  return !loop.m_pegTest && loop.m_open && loop.m_closed;
}

/// Calls the action for each loop of the job, in order, until an empty one.
template <typename Action>
void ForEachLoop(const JobHandle& job, Action action) {
  // Peg tests are skipped but still counted, so the index handed to the action is the position in
  // `Loops()`. With a peg test first, the first named loop gets index 1, as
  // `CollectStartCandidates` expects.
  int index = 0;
  for (const auto& loop : LevelRunOf(job).Loops()) {
    if (!loop) return;
    if (loop->m_pegTest) {
      ++index;
      continue;
    }
    if (loop->GetLoopName().isEmpty()) return;
    // The action returns false to end the walk.
    if (!action(*loop, index++)) return;
  }
}

}  // namespace

void ShowLevelAdjustmentReport(const LevelAdjustmentOutcome& outcome, CResultListControl& list) {
  for (const auto& [point, correction, elevation] : outcome.lines) {
    if (point.isEmpty() && correction.isEmpty() && elevation.isEmpty()) {
      list.AddBlankLine();
    } else {
      list.AddLine(point, correction, elevation);
    }
  }
  list.AutoSizeColumns();
}

CCompoundExistingPointNoCreateControl::CCompoundExistingPointNoCreateControl() {
  SetMenu(MenuId{20766});
}

// The setup page

CLevelAdjSetup::CLevelAdjSetup(const JobHandle& job) : CWizardCEPage(kSetupLayout), m_job(job) {
  m_descriptionText = framework::LoadResourceString(kNoDescription);
  m_elevationText = framework::LoadResourceString(kNoElevation);
  OnSelect(kLoops, [this] { OnSelchangeLoop(); });
  OnClick(kStartAtBenchmark, [this] { OnStartChoice(); });
  OnClick(kStartElsewhere, [this] { OnStartChoice(); });
  OnMessage(kMsgRowEdited, [this] {
    OnStartPointChanged();
    return true;
  });
}

void CLevelAdjSetup::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLoops, m_loops);
  DDX_Radio(dx, kStartAtBenchmark, m_startMode);
  DDX_Radio(dx, kEqualShares, m_method);
  DDX_ComboIndex(dx, kLoops, m_selected);
  DDX_CompoundText(dx, kStartPoint, m_startPoint, m_startPointName);
  // Set as soon as the page is saved, so the chosen method is remembered even if no adjustment
  // follows.
  if (dx.IsSaving()) GetSettings().m_level.adjustWeight = m_method;
  ShowStartPoint();
}

// Fills the two text members even before there is a window, and touches the controls only once
// there is one.
void CLevelAdjSetup::ShowStartPoint() {
  if (const CPointRecord* point = FindJobPoint(m_job, m_startPointName)) {
    m_elevationText =
        framework::FormatResourceStringValue(kElevationIs, FormatElevation(point->GetElevation(), kWithUnit));
    m_descriptionText = framework::FormatResourceStringValue(kDescriptionIs, point->GetDescription());
  } else {
    m_elevationText = framework::LoadResourceString(kNoElevation);
    m_descriptionText = framework::LoadResourceString(kNoDescription);
  }
  if (!IsWindow()) return;
  SetDlgItemText(kElevationLine, m_elevationText);
  SetDlgItemText(kDescriptionLine, m_descriptionText);
}

void CLevelAdjSetup::OnInitDialog() {
  // The remembered method has to be in the member before the controls are loaded from the members.
  m_method = GetSettings().m_level.adjustWeight;
  CWizardCEPage::OnInitDialog();
  m_loopIndex = -1;
  QString first;
  const CCorvaneDoc& job = m_job.Document();
  ForEachLoop(m_job, [&](const CLevelLoopObject& loop, int) {
    if (!IsClosedLoop(loop)) return true;
    m_loops.AddString(loop.GetLoopName());
    // The first closed loop becomes the preset choice, in line with `m_selected` being 0 below.
    if (first.isEmpty()) {
      first = m_loopName = loop.GetLoopName();
      m_startPointName = GetPointNameById(job, loop.m_open->benchmark);
    }
    return true;
  });
  const bool any = !first.isEmpty();
  if (!any) {
    // The list then holds a message in place of a loop, the Next button is disabled and
    // `m_loopIndex` stays at -1.
    m_loops.AddString(kNoClosedLoops);
    m_startPointName.clear();
  }
  EnableDlgItems({kIdWizardNext, kStartPoint, kDescriptionLine, kElevationLine}, any);
  m_selected = 0;
  m_startPoint.SetLabel(framework::LoadResourceString(kControlBenchmarkLabel));
  EnableDlgItem(kStartPoint, false);
  // Runs before the controls are loaded, so that they show the start point and texts it sets.
  if (any) SelectLoop(first);
  LoadControls();
}

// Takes the first closed loop of that name. The benchmark is looked up before any member is set:
// if it is not a point of the job, the former loop, start point and index all stay together. In
// the action, true moves on to the next loop and false ends the walk.
void CLevelAdjSetup::SelectLoop(const QString& name) {
  if (name.isEmpty()) return;
  const CCorvaneDoc& job = m_job.Document();
  ForEachLoop(m_job, [&](const CLevelLoopObject& loop, int index) {
    if (!IsClosedLoop(loop) || loop.GetLoopName() != name) return true;
    const QString benchmark = GetPointNameById(job, loop.m_open->benchmark);
    if (!FindJobPoint(m_job, benchmark)) return false;
    m_loopName = name;
    m_startPointName = benchmark;
    m_loopIndex = index;
    // The row itself holds the name too: the disabled row is not read back, and would give the last loop's.
    if (IsWindow()) m_startPoint.SetPointName(benchmark);
    ShowStartPoint();
    // Needs the `m_loopIndex` set just above, as the candidates are read from that loop.
    CollectStartCandidates();
    return false;
  });
}

// Candidates are the opening point and the foresight points, each once, even if a foresight
// returns to the opening point. Intermediate sights are left out, so they cannot be chosen as a
// start.
void CLevelAdjSetup::CollectStartCandidates() {
  m_candidates.clear();
  const LevelRun& run = LevelRunOf(m_job);
  if (m_loopIndex < 0 || m_loopIndex >= static_cast<int>(run.Loops().size())) return;
  const CLevelLoopObject& loop = *run.Loops()[static_cast<std::size_t>(m_loopIndex)];
  if (!loop.m_open) return;
  for (const auto& entry : loop.Entries()) {
    const LEV_Shot_Record* shot = entry->Shot();
    const bool candidate = entry->kind == LevelEntryKind::LoopOpen || entry->kind == LevelEntryKind::Foresight;
    if (candidate && shot && !m_candidates.contains(shot->pointName)) m_candidates << shot->pointName;
  }
}

bool CLevelAdjSetup::IsStartCandidate(const QString& name) const {
  return m_candidates.contains(name);
}

// A negative position means that nothing is selected. The message shown when there are no closed
// loops matches none of them in `SelectLoop`, so choosing it changes nothing.
void CLevelAdjSetup::OnSelchangeLoop() {
  m_selected = m_loops.GetCurSel();
  if (m_selected < 0) return;
  SelectLoop(m_loops.GetLBText(m_selected));
}

void CLevelAdjSetup::OnStartChoice() {
  if (IsDlgButtonChecked(kStartAtBenchmark)) {
    m_startMode = 0;
    m_startPoint.SetLabel(framework::LoadResourceString(kControlBenchmarkLabel));
    EnableDlgItem(kStartPoint, false);
    // Selecting the loop again puts its benchmark back in place of a point chosen by hand.
    OnSelchangeLoop();
  } else {
    m_startMode = 1;
    m_startPoint.SetLabel(framework::LoadResourceString(kStartPointLabel));
    EnableDlgItem(kStartPoint);
  }
}

// An unknown name blanks both lines and leaves the member alone. A known point is taken over even
// when it is no candidate or has no elevation; the lines then say so, and the preview page refuses
// it later.
void CLevelAdjSetup::OnStartPointChanged() {
  const QString name = m_startPoint.GetPointName();
  const CPointRecord* point = FindJobPoint(m_job, name);
  if (!point) {
    SetDlgItemText(kDescriptionLine, QString());
    SetDlgItemText(kElevationLine, QString());
    return;
  }
  m_startPointName = name;
  if (point->HasElevation() && IsStartCandidate(name)) {
    ShowStartPoint();
  } else if (point->HasElevation()) {
    SetDlgItemText(kDescriptionLine, kNotInLoop);
    SetDlgItemText(kElevationLine, kChooseAPointOfTheLoop);
  } else {
    SetDlgItemText(kElevationLine, kPointWithoutElevation);
    SetDlgItemText(kDescriptionLine, framework::FormatResourceStringValue(kDescriptionIs, point->GetDescription()));
  }
}

// A failed exchange keeps the user on this page.
PageChoice CLevelAdjSetup::OnWizardNext() {
  return UpdateData() ? PageChoice(kCommitLayout) : kStayOnPage;
}

// The radio position serves as the enum value: 0 is `EqualShares` and 1 is `ByDistance`, so the
// order of the buttons has to follow the enum.
LevelAdjustmentRequest CLevelAdjSetup::Request() const {
  return {m_loopIndex, m_startPointName, m_loopName, static_cast<LevelAdjustmentMethod>(m_method)};
}

// The preview

CLevelAdjCommit::CLevelAdjCommit(CLevelAdjSetup& setup) : CWizardCEPage(kCommitLayout), m_setup(setup) {}

void CLevelAdjCommit::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
}

// Does the preview as well as the check, so the report is rebuilt from the current choices on each
// call. A start point outside the loop or without elevation gives an error and false. A name that
// is not in the job skips both tests and is left to `AdjustLevelLoop`.
bool CLevelAdjCommit::IsPageAvailable(bool /*forward*/) {
  m_results.DeleteAllLines();
  const QString& start = m_setup.m_startPointName;
  if (const CPointRecord* point = FindJobPoint(m_setup.Job(), start)) {
    if (!m_setup.IsStartCandidate(start)) {
      const QString& loop = m_setup.m_loopName;
      ShowLevelError(loop.isEmpty() ? framework::FormatResourceStringValue(kNotAPointOfAnyLoop, start)
                                    : framework::FormatResourceStringValue(kNotAPointOfLoop, start, loop));
      return false;
    }
    if (!point->HasElevation()) {
      ShowLevelError(framework::FormatResourceStringValue(kStartWithoutElevation, start));
      return false;
    }
  }
  const JobHandle& job = m_setup.Job();
  LevelAdjustmentOutcome outcome;
  const int result = AdjustLevelLoop(job.Document(), LevelRunOf(job), m_setup.Request(), outcome, false);
  ShowLevelAdjustmentReport(outcome, m_results);
  // Finish is offered only if some elevation would change; 0 (nothing to change) and negative
  // results (refused) leave just the report.
  EnableDlgItem(kIdWizardFinish, result > 0);
  return true;
}

// Showing the dialog is what commits, so it must be run once only for each adjustment.
bool CLevelAdjCommit::OnWizardFinish() {
  CLevelAdjDone done(m_setup);
  done.DoModal();
  return true;
}

CLevelAdjDone::CLevelAdjDone(CLevelAdjSetup& setup) : CDialogCE(kDoneLayout), m_setup(setup) {}

void CLevelAdjDone::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
}

// Adjusts and stores while the dialog opens, so the list already holds the report of the finished
// commit when the user sees it. The adjustment is worked out anew from the request; nothing is
// carried over from the preview.
void CLevelAdjDone::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_results.DeleteAllLines();
  const JobHandle& job = m_setup.Job();
  LevelAdjustmentOutcome outcome;
  // A refusal is told by the report; elevations that the job could not take are said besides.
  const int result = AdjustLevelLoop(job.Document(), LevelRunOf(job), m_setup.Request(), outcome, true);
  ShowLevelAdjustmentReport(outcome, m_results);
  if (result == kLevelAdjustmentNotStored) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(kAdjustmentNotStored, MessageStyle::Error);
  }
}

CLevelAdjWizard::CLevelAdjWizard(const JobHandle& job) : m_setup(job) {
  SetTitle(framework::LoadResourceString(kTitle));
  ShowCancelButton();
  // The setup page comes first because the preview reads its loop, start point and candidates.
  AddPage(m_setup);
  AddPage(m_commit);
}

}  // namespace corvane
