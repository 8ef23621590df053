/*
 * Drives the screen that shows the results of levelling to one target, with or without a
 * backsight. The readings live in a reading set that is handed to each shots prompt, and
 * LevelResult turns them into the texts shown here. The first prompt starts once the dialog is on
 * screen, and what it leaves in the set decides whether the screen stays open. After that, each
 * command changes the set through a prompt or by rejecting a reading, and then reloads the
 * controls.
 */
#include "corvane/levelling/ui/level_result_base.h"

#include "corvane/document/job_document.h"
#include "corvane/format/levelling_method.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_result_list.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;

constexpr DialogId kWithoutBacksightLayout{20648};
constexpr DialogId kWithBacksightLayout{20647};

constexpr ControlId kBacksightResidual{2681};
constexpr ControlId kBacksightDistance{2690};
constexpr ControlId kBacksightName{2693};
constexpr ControlId kBacksightReading{2695};
constexpr ControlId kDescription{2700};
constexpr ControlId kForesightDistance{2704};
constexpr ControlId kHeading{2705};
constexpr ControlId kForesightResidual{2706};
constexpr ControlId kElevation{2707};
constexpr ControlId kForesightReading{2708};
constexpr ControlId kBacksightInformation{2909};
constexpr ControlId kRemeasure{2746};
constexpr ControlId kMoreBacksights{2747};
constexpr ControlId kMoreForesights{2748};
constexpr ControlId kStore{2749};
constexpr ControlId kDropWorstBacksight{2756};
constexpr ControlId kDropWorstForesight{2757};

constexpr TextId kLeaveReadings{4096};
constexpr TextId kOneMoreSet{1733};
constexpr TextId kMoreSets{2677};
constexpr TextId kAddToThem{3349};
constexpr TextId kStartAgain{2992};
constexpr TextId kNoBacksightReading{7397};
constexpr TextId kNoForesightReading{4463};

constexpr auto kNoticeSound = FeedbackSound{5};
/// The worst reading of a side may be left out while more than this many remain counted.
constexpr int kFewestReadingsKept = 2;

/// The prompt results that end a screen's first reading without usable readings.
bool IsPromptAbandoned(DialogResult result) {
  return result == DialogResult::Cancel || result == DialogResult{3};
}

}  // namespace

// A layout passed in wins over the two standard ones. Without an attached loop no first prompt is
// scheduled here.
CLevelResultsBaseClass::CLevelResultsBaseClass(const Setup& setup, bool withBacksight,
                                               CLevelShotsPromptBaseClass::PromptKind kind, DialogId layout)
    : CDialogCE(layout          ? layout
                : withBacksight ? kWithBacksightLayout
                                : kWithoutBacksightLayout),
      LevelResult(setup.job.Document()),
      m_book(setup.book),
      m_promptKind(kind) {
  m_hasBacksight = withBacksight;
  m_readingSet = setup.readingSet;
  m_backsightName = setup.backsightName;
  m_foresightName = setup.foresightName;
  m_backsightElevation = setup.backsightElevation;
  m_backsightShotType = setup.backsightExists ? LevelShotType::BenchMark : LevelShotType::TurningPoint;
  if (CLevelLoopObject* loop = AttachLoop(setup.loopName)) {
    // Without a backsight of its own, the screen goes on from the elevation the loop has reached,
    // which replaces the one in the setup.
    if (!withBacksight) m_backsightElevation = loop->m_currentElevation;
    const CCorvaneDoc* job = Job();
    // Once a loop is attached, the point database decides the shot type, overriding the setup's
    // own flag: a backsight point found in the job counts as a benchmark, any other as a turning
    // point.
    const bool exists = job && job->GetPointDatabase().FindPointByName(m_backsightName);
    m_backsightShotType = exists ? LevelShotType::BenchMark : LevelShotType::TurningPoint;
    // A target already in the job lends its description, both for display and for storing.
    if (const CPointRecord* target = job ? job->GetPointDatabase().FindPointByName(m_foresightName) : nullptr) {
      m_targetDescription = m_descriptionToStore = target->GetDescription();
    }
    // The prompt has to wait for OnDialogShown, as the dialog has no window yet during
    // construction.
    m_firstPromptPending = true;
  }
  ShowCancelButton();
  OnClick(kStore, [this] { OnStore(); });
  OnClick(kMoreForesights, [this] { OnMoreForesights(); });
  OnClick(kMoreBacksights, [this] { OnMoreBacksights(); });
  OnClick(kRemeasure, [this] { OnRemeasure(); });
  OnClick(kDropWorstBacksight, [this] {
    RejectWorstBacksight();
    RefreshControls();
  });
  OnClick(kDropWorstForesight, [this] {
    // With a backsight, foresights are rejected by a method of their own, so the choice depends on
    // the kind of screen.
    m_hasBacksight ? RejectWorstForesightWithBS() : RejectWorstForesight();
    RefreshControls();
  });
}

// The qualified name matters: without it the method would call itself.
bool CLevelResultsBaseClass::UpdateResultFields() {
  return LevelResult::UpdateResultFields();
}

void CLevelResultsBaseClass::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kHeading, m_heading);
  DDX_Text(dx, kDescription, m_targetDescription);
  DDX_Text(dx, kForesightReading, m_texts.foresightReading);
  DDX_Text(dx, kForesightDistance, m_texts.foresightDistance);
  DDX_Text(dx, kForesightResidual, m_texts.foresightResidual);
  DDX_Text(dx, kElevation, m_texts.elevation);
  // The two kinds of screen have different controls: separate backsight fields here, or one
  // information control for a backsight taken earlier.
  if (m_hasBacksight) {
    DDX_Text(dx, kBacksightName, m_backsightName);
    DDX_Text(dx, kBacksightReading, m_texts.backsightReading);
    DDX_Text(dx, kBacksightDistance, m_texts.backsightDistance);
    DDX_Text(dx, kBacksightResidual, m_texts.backsightResidual);
    DDX_Text(dx, m_heightOfInstrumentId, m_texts.heightOfInstrument);
  } else {
    DDX_LevelBacksightInformation(dx, kBacksightInformation, m_backsightInformation);
  }
  // Runs on each loading of the controls, so the buttons follow the counts. With three counted
  // readings the worst may be dropped; the two that remain disable the button.
  if (!dx.IsSaving() && m_readingSet) {
    EnableDlgItem(kDropWorstForesight, m_readingSet->m_foresightReadingCount > kFewestReadingsKept);
    if (m_hasBacksight) {
      EnableDlgItem(kDropWorstBacksight, m_readingSet->m_backsightReadingCount > kFewestReadingsKept);
    }
  }
}

// The dashes are set before the base class runs, so that they are what the fields hold until
// results exist.
void CLevelResultsBaseClass::OnInitDialog() {
  m_texts.foresightReading = m_texts.foresightDistance = m_texts.foresightResidual = QStringLiteral("---");
  if (m_hasBacksight) {
    m_texts.backsightReading = m_texts.backsightDistance = m_texts.backsightResidual = QStringLiteral("---");
  }
  CDialogCE::OnInitDialog();
  if (!m_hasBacksight) m_backsightInformation.ShowBacksight(m_levelLoop);
  RefreshControls();
}

void CLevelResultsBaseClass::OnDialogShown() {
  if (!m_firstPromptPending) return;
  // Cleared before the prompt runs, so that being shown again while or after it is open cannot
  // start a second one.
  m_firstPromptPending = false;
  RunFirstPrompt();
}

// The information control is brought up to date before the exchange that passes it on.
void CLevelResultsBaseClass::RefreshControls() {
  if (!m_hasBacksight) m_backsightInformation.ShowBacksight(m_levelLoop);
  LoadControls();
}

// Every prompt of this screen goes through here. The position and method are set through shared
// accessors, not passed as parameters, so both must be assigned before the prompt is built. A job
// must be present, since Job() is dereferenced.
DialogResult CLevelResultsBaseClass::RunPrompt(int position, LevelReadingKind readingKind, int turnTarget) {
  LevelReadingPosition() = position;
  // The levelling method from the settings applies only to a full run from position 0; a prompt
  // for more readings of one side uses the trigonometric method.
  LevelShotMethod() = readingKind == LevelReadingKind::BacksightThenForesight && position == 0
                          ? GetLevellingMethod(GetSettings())
                          : LevelMethod::Trigonometric;
  const LevelSettings& level = GetSettings().m_level;
  // The prompt receives this screen's own reading set, which is how its readings come back; the
  // dialog result tells only how it ended.
  const LevelShotsPromptParams params{.withBacksight = m_hasBacksight,
                                      .turnTarget = turnTarget,
                                      .readingSet = m_readingSet,
                                      .backsightName = m_backsightName,
                                      .foresightName = m_foresightName,
                                      .readingsPerSet = level.numOfSets,
                                      .readingKind = readingKind,
                                      .readingOrder = level.levelSequence
                                                          ? LevelReadingOrder::BackForeForeBack
                                                          : LevelReadingOrder::BacksightsThenForesights};
  switch (m_promptKind) {
    case CLevelShotsPromptBaseClass::kTurnToTurningPoint:
      return CLevelT2TPShotsPrompt(*Job(), params).DoModal();
    case CLevelShotsPromptBaseClass::kTurnToBenchmark:
      return CLevelT2BMShotsPrompt(*Job(), params).DoModal();
    case CLevelShotsPromptBaseClass::kStakeout:
      return CLeveStakeoutlShotsPrompt(*Job(), params).DoModal();
    default:
      return CLevelShotsPrompt(*Job(), params).DoModal();
  }
}

// Whether each of the four positions has a reading that is not excluded. The counts run on across
// groups, so one group with positions 0 to 2 and another with position 3 together suffice. No
// groups at all give false.
bool CLevelResultsBaseClass::GroupsHoldEveryPosition() const {
  std::array<int, 4> counts{};
  for (const auto& group : m_readingSet->m_readingOrder) {
    for (std::size_t position = 0; position < counts.size(); ++position) {
      if (group->readings[position] && !group->excluded[position]) ++counts[position];
    }
    if (std::ranges::all_of(counts, [](int count) { return count > 0; })) return true;
  }
  return false;
}

// Keeps the screen open if the prompt was completed, or was abandoned with enough readings behind
// it. Enough means one foresight without a backsight, all four positions in the
// back-fore-fore-back order, and otherwise at least one reading of each side. The case without a
// backsight must be tested first, as the later ones presume both sides.
void CLevelResultsBaseClass::RunFirstPrompt() {
  const DialogResult result =
      RunPrompt(m_hasBacksight ? 0 : 2,
                m_hasBacksight ? LevelReadingKind::BacksightThenForesight : LevelReadingKind::Foresight, -1);
  if (result == DialogResult::Ok) {
    UpdateResultFields();
  } else if (!m_hasBacksight && IsPromptAbandoned(result)) {
    if (m_readingSet->m_foresights.empty()) return CloseDialog(result);
    UpdateResultFields();
  } else if (IsPromptAbandoned(result) && GetSettings().m_level.levelSequence) {
    if (!GroupsHoldEveryPosition()) return CloseDialog(result);
    UpdateResultFields();
  } else if (IsPromptAbandoned(result)) {
    if (m_readingSet->m_backsights.empty() || m_readingSet->m_foresights.empty()) return CloseDialog(kAborted);
    UpdateResultFields();
  } else {
    return CloseDialog(kAborted);
  }
  RefreshControls();
}

void CLevelResultsBaseClass::OnMoreForesights() {
  const DialogResult result =
      RunPrompt(2, m_hasBacksight ? LevelReadingKind::ForesightAgain : LevelReadingKind::Foresight, 1);
  // Cancel counts like OK, because readings taken before the prompt was left may already be in the
  // set.
  if (result == DialogResult::Ok || result == DialogResult::Cancel) UpdateResultFields();
  RefreshControls();
}

void CLevelResultsBaseClass::OnMoreBacksights() {
  const DialogResult result = RunPrompt(0, LevelReadingKind::BacksightAgain, 0);
  if (result == DialogResult::Ok || result == DialogResult::Cancel) UpdateResultFields();
  RefreshControls();
}

void CLevelResultsBaseClass::OnRemeasure() {
  LEV_Residual_Set& set = *m_readingSet;
  const int counted = set.m_backsightReadingCount + set.m_backsightDistanceCount + set.m_foresightReadingCount +
                      set.m_foresightDistanceCount;
  // The question is put only when something counted could be lost or added to; an empty set goes
  // straight to the prompt.
  if (counted > 0) {
    const int sets = GetSettings().m_level.numOfSets;
    const QString question = framework::FormatResourceStringValue(sets == 1 ? kOneMoreSet : kMoreSets, sets);
    const DialogResult answer = framework::MessageBoxTextWithLabels(question, MessageStyle::YesNoCancel,
                                                                    framework::LoadResourceString(kAddToThem),
                                                                    framework::LoadResourceString(kStartAgain));
    // Yes carries the label for adding and No the one for starting again, so No is what clears the
    // set. Any other answer leaves readings and screen untouched.
    if (answer == DialogResult::No) {
      set.Clear();
    } else if (answer != DialogResult::Yes) {
      return;
    }
  }
  const DialogResult result = RunPrompt(0, LevelReadingKind::BacksightThenForesight, 0);
  if (result == DialogResult::Ok || result == DialogResult::Cancel) UpdateResultFields();
  RefreshControls();
}

// Looks at the counts and not at the lists of readings, so rejected readings do not make a side
// storable. The backsight is tested first, and only one message appears.
bool CLevelResultsBaseClass::HasReadingsToStore() {
  if (m_hasBacksight && m_readingSet->m_backsightReadingCount == 0) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(kNoBacksightReading, MessageStyle::Error);
    return false;
  }
  if (m_readingSet->m_foresightReadingCount == 0) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(kNoForesightReading, MessageStyle::Error);
    return false;
  }
  return true;
}

// The second button is the default, so confirming without choosing keeps the surveyor on the
// screen with the readings.
bool CLevelResultsBaseClass::QueryCancel() {
  framework::PlayFeedbackSound(kNoticeSound);
  return framework::MessageBoxByIdType(kLeaveReadings, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

}  // namespace corvane
