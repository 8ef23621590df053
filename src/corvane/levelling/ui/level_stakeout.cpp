/*
 * Stakes a design point with the level: the operator picks the point, a result screen takes the
 * readings and shows the cut or fill, and storing adds the staked point to the job. OnStake checks
 * the choice, gathers the setup around a fresh set of readings and opens the result screen with or
 * without a backsight. Selection and result screen share the loop object of the job's level run,
 * which carries the next stakeout name from a stored point to the next selection.
 */
#include "corvane/levelling/ui/level_stakeout.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_result_base.h"
#include "corvane/levelling/ui/level_result_list.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/reading_set.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;
using platform::IsSet;

constexpr DialogId kSelectLayout{20676};
constexpr ControlId kStake{2731};
constexpr ControlId kInstruction{2751};
constexpr ControlId kBacksightInformation{2700};
constexpr ControlId kDesignPoint{2699};

constexpr DialogId kResultLayout{20688};
constexpr DialogId kResultWithBacksightLayout{20687};
constexpr ControlId kDesignElevation{2709};
constexpr ControlId kCutFillAmount{2710};
constexpr ControlId kHeightOfInstrument{2711};
constexpr ControlId kCutFillLabel{2912};

constexpr TextId kChooseDesignPoint{4494};
constexpr TextId kDesignPointLabel{4495};
constexpr TextId kNoSuchDesignPoint{4496};
constexpr TextId kDesignIsBacksight{4497};
constexpr TextId kDesignWithoutElevation{4500};
constexpr TextId kStakeHeading{4502};
constexpr TextId kStakedPrefix{4038};
constexpr TextId kFill{3566};
constexpr TextId kCut{2276};

}  // namespace

// The result screens

CLevelStakeoutResult::CLevelStakeoutResult(const Setup& setup, double designElevation, bool withBacksight)
    : CLevelResultsBaseClass(setup, withBacksight, CLevelShotsPromptBaseClass::kStakeout,
                             withBacksight ? kResultWithBacksightLayout : kResultLayout),
      m_designElevation(designElevation) {
  // These follow the base class's constructor, which knows nothing of the stakeout's own shot type
  // and control.
  m_foresightShotType = LevelShotType::Stakeout;
  m_heightOfInstrumentId = kHeightOfInstrument;
  m_designText = FormatElevation(designElevation, kWithUnit);
  // Dashes stand for "no foresight yet". UpdateResultFields replaces them once the readings have a
  // foresight mean, and puts them back if that mean is unset again.
  m_cutFillAmount = m_cutFillLabel = QStringLiteral("---");
  if (withBacksight) m_heading = framework::FormatResourceStringValue(kStakeHeading, m_foresightName);
}

void CLevelStakeoutResult::DoDataExchange(CDataExchange& dx) {
  CLevelResultsBaseClass::DoDataExchange(dx);
  DDX_Text(dx, kDesignElevation, m_designText);
  DDX_Text(dx, kCutFillAmount, m_cutFillAmount);
  DDX_Text(dx, kCutFillLabel, m_cutFillLabel);
}

// Passes on the base class's answer and works out the cut or fill on top of it. With a design of
// 101.250 and a measured ground of 101.000 the difference is 0.250, a fill; with the ground at
// 101.400 it is -0.150, shown as 0.150 and a cut.
bool CLevelStakeoutResult::UpdateResultFields() {
  const bool updated = CLevelResultsBaseClass::UpdateResultFields();
  m_stakeDesignValue = m_designElevation;
  // Without a foresight mean there is no ground height to compare, so ComputeElevation is not
  // reached.
  if (!m_readingSet || !IsSet(m_readingSet->m_foresightReadingMeanForHeights)) {
    m_cutFillAmount = m_cutFillLabel = QStringLiteral("---");
    return updated;
  }
  const double ground = ComputeElevation();
  const double difference = m_designElevation - ground;
  // The amount is shown without its sign, because the label beside it already gives the direction.
  m_cutFillAmount = FormatVerticalDistance(std::abs(difference), kWithUnit);
  // The design above the ground is a fill; at the ground or below it a cut.
  m_cutFillLabel = framework::LoadResourceString(difference > 0 ? kFill : kCut) + ":";
  return updated;
}

void CLevelStakeoutResult::OnStore() {
  if (!m_levelLoop || !HasReadingsToStore()) return;
  // The foresight name handed over by OnStake is the design point's, so this finds the point being
  // staked; the new point's name and description are derived from it.
  const CPointRecord* design = Job()->GetPointDatabase().FindPointByName(m_foresightName);
  if (!design) return;
  const double ground = ComputeElevation();
  const QString description = GetSettings().m_stake.useDesignPointName
                                  ? framework::LoadResourceString(kStakedPrefix) + design->GetName()
                                  : design->GetDescription();
  CNewStakeoutLevelPoint point(*Job(), MakeDerivedPointName(*Job(), design->GetName(), Job()->NextNames().currentPoint),
                               description);
  point.m_loopId = m_levelLoop->m_loopId;
  point.SetDesignPoint(design);
  // The design location is kept as it stands in the job, while m_elevation takes the measured
  // height, so the stored point holds both.
  point.m_designLocation = design->GetGridLocation();
  point.m_elevation = ground;
  point.m_owner = this;
  // Declining the prompt returns before anything is stored and leaves the screen open with its
  // readings.
  if (!JobPointStore(*Job()).PromptForPointData(point)) return;
  m_foresightName = point.m_name;
  m_levelLoop->m_stakeoutDescription = point.m_description;
  // The new name is held against the point the level sights back to. An answer other than 1 leaves
  // the screen open and stores nothing.
  if (CheckDifferentPointNames(m_levelLoop->m_currentPointName, point.m_name) != 1) return;
  if (JobPointStore(*Job()).StoreStakeoutLevelPoint(point)) {
    // The loop remembers a follow-up name, which the next selection screen proposes as its design
    // point. A point stored under a new name asks the job for the name after it; otherwise the
    // stored name is counted up by one.
    if (point.m_storeMethod == ExistingPointAction::UseNewName) {
      m_levelLoop->m_nextStakeoutName = Job()->GetNextPointName(point.m_name);
      m_levelLoop->m_stakeoutDescription = point.m_description;
    } else {
      m_levelLoop->m_nextStakeoutName = Job()->IncrementPointName(point.m_name, false, 1);
    }
  }
  framework::PlayFeedbackSound(FeedbackSound::Success);
  // OnStake turns this result into the selection's own kStored, so both screens close after one
  // point.
  CloseDialog(kStored);
}

// The observation is stored first, because that call fills in the target and foresight ids with
// which it is then entered into the loop.
bool CLevelStakeoutResult::StoreStakeRecords(CNewStakeoutLevelPoint& point, const CDbId& pointId, CDbId& backsightId,
                                             CDbId& foresightId) {
  CDbId targetId;
  const bool stored = StoreStakeoutObservation(pointId, backsightId, foresightId, targetId);
  std::ignore =
      EnterObservationIntoLoop(static_cast<int>(LevelShotType::Stakeout), targetId, m_book, false, foresightId);
  ClearLoopBacksightOnControlBenchmark(*Job(), *Run(), point.m_loopId);
  return stored;
}

// The selection

CLevelStakeoutSelectWithKnownBS::CLevelStakeoutSelectWithKnownBS(const JobHandle& job, CLevelResultListControl* list)
    : CDialogCE(kSelectLayout), m_job(job), m_list(list) {
  ShowCancelButton();
  ShowSettingsButton();
  // The loop must have been built before a current one can be selected. Until then both names stay
  // empty, and OnStake returns without effect when it finds no loop of that name.
  if (LevelRun* run = &LevelRunOf(job); run->m_loopsBuilt) {
    QString name;
    if (run->SelectCurrentLevelLoop(name)) m_loopName = name;
    if (const CLevelLoopObject* loop = run->FindLevelLoopByName(m_loopName))
      m_designPointName = loop->m_nextStakeoutName;
  }
  OnClick(kStake, [this] { OnStake(); });
  OnClick(kIdSettings, [this] { CProgramSettings(m_job, settings_pages::kLevel).DoModal(); });
}

void CLevelStakeoutSelectWithKnownBS::DoDataExchange(CDataExchange& dx) {
  DDX_LevelBacksightInformation(dx, kBacksightInformation, m_backsightInformation);
  DDX_CompoundText(dx, kDesignPoint, m_designPoint, m_designPointName);
}

void CLevelStakeoutSelectWithKnownBS::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kInstruction, kChooseDesignPoint);
  m_designPoint.SetLabel(framework::LoadResourceString(kDesignPointLabel));
  SetWindowText(m_loopName);
  m_backsightInformation.ShowBacksight(LevelRunOf(m_job).FindLevelLoopByName(m_loopName));
  LoadControls();
}

void CLevelStakeoutSelectWithKnownBS::OnStake() {
  // Brings the typed design point name into m_designPointName, on which the checks below rely.
  if (!UpdateData()) return;
  CLevelLoopObject* loop = LevelRunOf(m_job).FindLevelLoopByName(m_loopName);
  if (!loop) return;
  const CPointRecord* design = FindJobPoint(m_job, m_designPointName);
  if (!design) return ShowLevelError(framework::FormatResourceStringValue(kNoSuchDesignPoint, m_designPointName));
  // Names are compared without regard to case, so "bm1" is refused when the loop stands on "BM1":
  // a point cannot be backsight and stake at once.
  if (design->GetName().compare(loop->m_currentPointName, Qt::CaseInsensitive) == 0) {
    return ShowLevelError(framework::FormatResourceStringValue(kDesignIsBacksight, m_designPointName));
  }
  ResetLevelReadingPosition();
  // Remembered before any reading is taken, so an abandoned stake is proposed again next time.
  loop->m_nextStakeoutName = m_designPointName;
  // The set lives on this stack frame and the setup only points to it. That holds because the
  // result screens run modally and end before this method returns.
  LEV_Residual_Set readings(m_loopName);
  if (!design->HasElevation()) {
    return ShowLevelError(framework::FormatResourceStringValue(kDesignWithoutElevation, m_designPointName));
  }
  const bool backsightExists = FindJobPoint(m_job, loop->m_currentPointName) != nullptr;
  const CLevelResultsBaseClass::Setup setup{.job = m_job,
                                            .book = m_list,
                                            .readingSet = &readings,
                                            .loopName = m_loopName,
                                            .backsightName = loop->m_currentPointName,
                                            .foresightName = design->GetName(),
                                            .backsightExists = backsightExists,
                                            .backsightElevation = loop->m_currentElevation};
  DialogResult result = DialogResult::Cancel;
  // The first shot of a setup needs a backsight to give the level its height; once that is taken,
  // further stakes use the shorter screen.
  const bool withBacksight = !loop->m_backsightTaken;
  if (withBacksight) {
    CLevelStakeoutResultWithBS screen(setup, design->GetElevation());
    result = screen.DoModal();
  } else {
    CLevelStakeoutResult screen(setup, design->GetElevation());
    result = screen.DoModal();
  }
  // kAborted counts as abandoned only for the screen with a backsight.
  const bool abandoned = result == DialogResult::Cancel || result == DialogResult{3} ||
                         (withBacksight && result == CLevelResultsBaseClass::kAborted);
  if (abandoned) return CloseDialog(CLevelResultsBaseClass::kAborted);
  if (result == CLevelResultsBaseClass::kStored || result == DialogResult{8} || result == DialogResult::Ok) {
    return CloseDialog(CLevelResultsBaseClass::kStored);
  }
  // Any other result keeps the selection open, with its controls filled again from the members.
  LoadControls();
}

}  // namespace corvane
