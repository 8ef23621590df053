/*
 * Stores what the levelling result screens have measured: a sideshot, a turn to a turning point or
 * a turn to a benchmark. For sideshots and benchmarks, OnStore builds a point, has the surveyor
 * confirm its name and description, and passes it to the job's point store with the screen itself
 * attached, so that StoreLevelRecords can write the level records as part of that store. A turning
 * point becomes no job point, so its OnStore writes the observation directly. The observation is
 * written before it is entered into the loop, because the loop entry needs the target id it
 * yields. A turn onto an existing benchmark may also close the loop, after the surveyor has
 * accepted the misclosure.
 */
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_close_loop_dialog.h"
#include "corvane/levelling/ui/level_result_base.h"
#include "corvane/levelling/ui/level_result_list.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/reading_set.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;
using platform::IsSet;

constexpr TextId kSideshotHeading{4455};
constexpr TextId kBenchmarkHeading{4487};
constexpr TextId kSideshotTitle{4458};
constexpr TextId kTurningPointTitle{4459};
constexpr TextId kBenchmarkTitle{4460};
constexpr TextId kLoopClosed{4066};
constexpr TextId kClosureNote{4489};
constexpr TextId kLoopNotFound{4490};
constexpr TextId kNoReadingsForClosure{4491};
constexpr TextId kClosingPointNotInJob{4492};
constexpr TextId kClosureFailed{4493};
constexpr TextId kClosingPointWithoutElevation{4065};
constexpr TextId kLoopHasNoEntries{4062};
constexpr TextId kLoopWithoutOpen{4061};

// An unset distance counts as missing, not as zero: unset and 120 give 120, and two unset values
// give unset.
double Sum(double first, double second) {
  if (!IsSet(first)) return second;
  return IsSet(second) ? first + second : first;
}

}  // namespace

// Sideshots

CLevelSideshotResult::CLevelSideshotResult(const Setup& setup, bool withBacksight)
    : CLevelResultsBaseClass(setup, withBacksight, CLevelShotsPromptBaseClass::kSideshot) {
  m_foresightShotType = LevelShotType::SideShot;
  m_heading = framework::LoadResourceString(kSideshotHeading);
  SetWindowText(framework::LoadResourceString(kSideshotTitle));
}

// Leaves the screen open if the readings are incomplete or the point prompt is dismissed, so the
// measured set can still be stored.
void CLevelSideshotResult::OnStore() {
  if (!m_levelLoop || !HasReadingsToStore()) return;
  CCorvaneDoc* job = Job();
  CNewLevelShotPoint point(*Job(), m_foresightName, m_levelLoop->m_sideshotDescription, ComputeElevation());
  // The loop keeps its own descriptions, which are no description for the points that other work measures next.
  point.m_rememberDescription = false;
  // Carries the loop's id along with the point; StoreLevelRecords reads it back from there.
  point.m_levelRecordId = m_levelLoop->m_loopId;
  point.m_levelScreens[m_hasBacksight ? CNewLevelShotPoint::kSideshotWithBacksight : CNewLevelShotPoint::kSideshot] =
      this;
  if (!JobPointStore(*job).PromptForPointData(point)) return;
  // The surveyor may have changed the name and description in the prompt, so the screen takes them
  // over before the records are written.
  m_foresightName = point.m_name;
  m_descriptionToStore = point.m_description;
  m_levelLoop->m_sideshotDescription = point.m_description;
  // Has to be asked before the store, after which a new point would be found as well. The answer
  // picks both the kind of store and the way the next name is proposed.
  const bool exists = job->GetPointDatabase().FindPointByName(point.m_name) != nullptr;
  point.m_pointKind = exists ? ExistingPointAction::LevelToExisting : ExistingPointAction::UseNewName;
  if (JobPointStore(*job).StoreLevelShotPoint(point)) {
    m_levelLoop->m_nextSideshotName =
        exists ? Job()->IncrementPointName(point.m_name, false, 1) : Job()->GetNextPointName(point.m_name);
    if (!exists) m_levelLoop->m_sideshotDescription = point.m_description;
    framework::PlayFeedbackSound(FeedbackSound::Success);
  }
  CloseDialog(DialogResult::Ok);
}

// The result tells whether the observation was stored. Whether the loop took the reading does not
// change it, so a sideshot the loop turns down can still be kept as a point.
bool CLevelSideshotResult::StoreLevelRecords(CNewLevelShotPoint& point, const CDbId& pointId, CDbId& backsightId,
                                             CDbId& foresightId) {
  CDbId targetId;
  const bool stored = StorePointObservation(pointId, point.m_pointKind == ExistingPointAction::CloseLevelLoop,
                                            backsightId, foresightId, targetId);
  // The level run says why a reading does not enter the loop.
  std::ignore =
      EnterObservationIntoLoop(static_cast<int>(LevelShotType::SideShot), targetId, m_book, false, foresightId);
  ClearLoopBacksightOnControlBenchmark(*Job(), *Run(), point.m_levelRecordId);
  return stored;
}

// Turns to a turning point

CLevelTurn2TPResult::CLevelTurn2TPResult(const Setup& setup, bool withBacksight)
    : CLevelResultsBaseClass(setup, withBacksight, CLevelShotsPromptBaseClass::kTurnToTurningPoint) {
  m_foresightShotType = LevelShotType::TurningPoint;
  // No point prompt follows for a turning point, so the name the screen was opened with serves as
  // its heading.
  m_heading = m_foresightName;
  ResetLevelReadingPosition();
  SetWindowText(framework::LoadResourceString(kTurningPointTitle));
}

// The number of the next turning point and the setup move on only when the observation is both
// stored and entered into the loop. Otherwise the loop stays at its present setup and the same
// number is offered again.
void CLevelTurn2TPResult::OnStore() {
  if (!m_levelLoop || !HasReadingsToStore()) return;
  CCorvaneDoc* job = Job();
  CDbId backsightId;
  CDbId foresightId;
  CDbId targetId;
  if (StoreTurningPointObservation(backsightId, foresightId, targetId) &&
      EnterObservationIntoLoop(static_cast<int>(LevelShotType::TurningPoint), targetId, m_book, false, foresightId)) {
    ClearLoopBacksightOnControlBenchmark(*job, *Run(), m_levelLoop->m_loopId);
    ++m_levelLoop->m_nextTurningPointNumber;
    BeginNextSetup(TurnKind::TurningPoint);
    // Starts from the backsight if this screen stored one, because the foresight's height rests on
    // it; with a backsight taken earlier, the foresight is the first record affected.
    job->RecalculateFrom(backsightId ? backsightId : foresightId);
  }
  framework::PlayFeedbackSound(FeedbackSound::Success);
  CloseDialog(kStored);
}

// Turns to a benchmark

CLevelTurn2BMResult::CLevelTurn2BMResult(const Setup& setup, bool withBacksight)
    : CLevelResultsBaseClass(setup, withBacksight, CLevelShotsPromptBaseClass::kTurnToBenchmark) {
  m_foresightShotType = LevelShotType::BenchMark;
  // The text names the benchmark within the shot prompt's sentence too; as a heading it starts a line.
  m_heading = framework::LoadResourceString(kBenchmarkHeading);
  // An empty text has no first character to change.
  if (!m_heading.isEmpty()) m_heading[0] = m_heading[0].toUpper();
  SetWindowText(framework::LoadResourceString(kBenchmarkTitle));
}

// Stores the benchmark and then either ends the run on it or carries the run forward. Unlike the
// sideshot, it does not set the point kind itself: an existing point may be chosen, and the switch
// below acts on the kind the point holds after the store.
void CLevelTurn2BMResult::OnStore() {
  if (!m_levelLoop || !HasReadingsToStore()) return;
  CNewLevelShotPoint point(*Job(), m_foresightName, m_levelLoop->m_benchmarkDescription, ComputeElevation());
  point.m_rememberDescription = false;
  point.m_levelRecordId = m_levelLoop->m_loopId;
  point.m_existingPointOption = true;
  point.m_allowExistingName = true;
  point.m_levelScreens[m_hasBacksight ? CNewLevelShotPoint::kTurnToBenchmarkWithBacksight
                                      : CNewLevelShotPoint::kTurnToBenchmark] = this;
  if (!JobPointStore(*Job()).PromptForPointData(point)) return;
  m_foresightName = point.m_name;
  m_descriptionToStore = point.m_description;
  m_levelLoop->m_benchmarkDescription = point.m_description;
  // The staff cannot stand on the point the instrument was set up from.
  if (CheckDifferentPointNames(m_levelLoop->m_currentPointName, point.m_name) != 1) return;
  // A benchmark of the job is named from here on, while the loop is closed on it or the closure is refused.
  if (Job()->GetPointDatabase().FindPointByName(point.m_name)) {
    // Shows the benchmark's name before the store begins, as the closing question may come up
    // during it.
    m_heading = point.m_name;
    LoadControls();
  }
  // Copied before the store, so the closing message names this loop whatever the store does to the
  // member.
  const QString loopName = m_loopName;
  if (!JobPointStore(*Job()).StoreLevelShotPoint(point)) {
    // A closure that was refused or could not be evaluated sets the cancelled flag and leaves the
    // screen open for another choice. Other failures end the screen.
    if (!point.m_storeCancelled) CloseDialog(DialogResult::Cancel);
    return;
  }
  switch (point.m_pointKind) {
    case ExistingPointAction::CloseLevelLoop:
      // As when the job is opened again: the book of a loop closed on a benchmark ends with its limits.
      m_levelLoop->m_lastTurnKind = static_cast<int>(LevelShotType::ControlBenchMark);
      // The run ends on the benchmark: no setup stands there, so no backsight is shown beside it.
      m_levelLoop->m_backsightTaken = m_levelLoop->m_foresightTaken = false;
      framework::PlayFeedbackSound(FeedbackSound::Success);
      framework::MessageBoxTextType(framework::FormatResourceStringValue(kLoopClosed, loopName),
                                    MessageStyle::Information);
      // A result of its own lets the caller tell a finished loop from a turn that goes on, which
      // ends with Ok. Returning here also skips BeginNextSetup.
      CloseDialog(kClosedOnBenchmark);
      return;
    case ExistingPointAction::UseNewName:
      m_levelLoop->m_nextBenchmarkName = Job()->GetNextPointName(point.m_name);
      m_levelLoop->m_benchmarkDescription = point.m_description;
      break;
    case ExistingPointAction::LevelToExisting:
      m_levelLoop->m_nextBenchmarkName = Job()->IncrementPointName(point.m_name, false, 1);
      break;
    default:
      break;
  }
  // Reached when the loop stays open: the benchmark is where the next setup starts from.
  BeginNextSetup(TurnKind::Benchmark);
  framework::PlayFeedbackSound(FeedbackSound::Success);
  CloseDialog(DialogResult::Ok);
}

// Shared by an ordinary turn and a closing one. The closing flag goes to both the observation and
// the loop entry, so the two agree on whether this foresight ends the loop.
bool CLevelTurn2BMResult::WriteBenchmark(CNewLevelShotPoint& point, const CDbId& pointId, bool closing,
                                         CDbId& backsightId, CDbId& foresightId) {
  CDbId targetId;
  const bool stored = StorePointObservation(pointId, closing, backsightId, foresightId, targetId);
  // The level run says why a reading does not enter the loop.
  std::ignore =
      EnterObservationIntoLoop(static_cast<int>(LevelShotType::BenchMark), targetId, m_book, closing, foresightId);
  ClearLoopBacksightOnControlBenchmark(*Job(), *Run(), point.m_levelRecordId);
  return stored;
}

// An ordinary turn just writes its records. A closing one checks the benchmark, asks the surveyor,
// writes the records, closes the loop and then adds a note, in that order.
bool CLevelTurn2BMResult::StoreLevelRecords(CNewLevelShotPoint& point, const CDbId& pointId, CDbId& backsightId,
                                            CDbId& foresightId) {
  if (point.m_pointKind != ExistingPointAction::CloseLevelLoop) {
    return WriteBenchmark(point, pointId, false, backsightId, foresightId);
  }
  CCorvaneDoc* job = Job();
  const CPointRecord* benchmark = job->GetPointDatabase().FindPointByName(m_foresightName);
  if (!benchmark) return false;
  // Evaluated before anything is written, so a refusal leaves no records behind.
  if (EvaluateLoopClosure(m_foresightName, ComputeElevation()) != LoopClosure::Accepted) {
    point.m_storeCancelled = true;
    return false;
  }
  // The last foresight has to be in the loop before the loop is closed and totalled.
  const bool stored = WriteBenchmark(point, pointId, true, backsightId, foresightId);
  CDbId closeId;
  if (JobLevelRecords(*job).CloseLevelLoop(*Run(), m_loopName, {}, closeId) ==
      static_cast<int>(LevelCloseResult::Closed)) {
    const LevelSettings& level = GetSettings().m_level;
    LevelLoopTotals totals;
    // The totals are computed again, this time without pending readings, because the last setup is
    // now part of the loop. Passing it once more would count it twice.
    const CLevelLoopObject* loop = Run()->FindLevelLoopByName(m_loopName);
    if (loop && ComputeLoopTotals(*loop, job->GetPointDatabase(), totals) == LevelTotalsResult::Complete) {
      // Backsight and foresight distances together make the loop's length: 120 and 115 give 235.
      // The allowance is computed from it.
      const double length = Sum(totals.backsightDistances, totals.foresightDistances);
      const LevelMisclosureAllowance allowance = ComputeLoopMisclosureAllowance(level, length, totals.misclosure);
      // The loop is closed in the job; the note only sums up its closure.
      std::ignore =
          job->AddNote(NoteType::Program,
                       framework::FormatResourceStringValue(kClosureNote, FormatNumber(level.maxLoopMisclosure, 6),
                                                            allowance.allowedText, allowance.misclosureText),
                       closeId);
    }
  }
  return stored;
}

// Works out the misclosure as if the current readings were already in the loop, and asks the
// surveyor about it. The totals that cannot be used end in a message and a code of their own; a
// missing reading set returns without a message.
CLevelTurn2BMResult::LoopClosure CLevelTurn2BMResult::EvaluateLoopClosure(const QString& benchmarkName,
                                                                          double elevation) {
  CCorvaneDoc* job = Job();
  CLevelLoopObject* loop = Run()->FindLevelLoopByName(m_loopName);
  if (!loop) {
    ShowLevelError(framework::LoadResourceString(kLoopNotFound));
    return LoopClosure::LoopNotFound;
  }
  if (!m_readingSet) return LoopClosure::NoReadings;
  const LEV_Residual_Set& set = *m_readingSet;
  // The means of the setup on the screen, which the loop does not hold yet; without them the
  // totals would stop at the previous setup.
  const LevelPendingSetup pending{set.m_meanBacksightDistance, set.m_meanForesightDistance,
                                  set.m_backsightReadingMeanForHeights, set.m_foresightReadingMeanForHeights};
  LevelLoopTotals totals;
  const bool singleWire = GetSettings().m_level.method == LevelMethod::SingleWire;
  const LevelTotalsResult status = ComputeLoopTotals(*loop, job->GetPointDatabase(), totals, &pending, benchmarkName,
                                                     elevation, m_hasBacksight, singleWire);
  const QString closingName = GetPointNameById(*job, totals.closingPoint);
  switch (status) {
    // Both outcomes leave totals that can be put to the surveyor as they are.
    case LevelTotalsResult::Complete:
    case LevelTotalsResult::NoForesight:
      break;
    // The loop names no closing point of its own, so the benchmark being turned to takes that
    // place.
    case LevelTotalsResult::NoClosingPoint: {
      const CPointRecord* benchmark = job->GetPointDatabase().FindPointByName(benchmarkName);
      if (!benchmark) {
        ShowLevelError(framework::FormatResourceStringValue(kClosingPointNotInJob, benchmarkName, m_loopName));
        return LoopClosure::ClosingPointNotInJob;
      }
      totals.closingPoint = benchmark->GetMetaDataId();
      // A benchmark without an elevation takes the measured one and so shows no misclosure. With a
      // known 100.500 and a measured 100.512 the misclosure is 0.012; with no known elevation both
      // are 100.512 and it is 0.
      totals.knownClosingElevation = benchmark->HasElevation() ? benchmark->GetElevation() : elevation;
      totals.computedClosingElevation = elevation;
      totals.misclosure = elevation - totals.knownClosingElevation;
      break;
    }
    case LevelTotalsResult::ClosingPointNotInJob:
      ShowLevelError(framework::FormatResourceStringValue(kClosingPointNotInJob, closingName, m_loopName));
      return LoopClosure::ClosingPointNotInJob;
    case LevelTotalsResult::ClosingPointWithoutElevation:
      ShowLevelError(framework::FormatResourceStringValue(kClosingPointWithoutElevation, closingName, m_loopName));
      return LoopClosure::ClosingPointWithoutElevation;
    case LevelTotalsResult::NoBacksight:
      ShowLevelError(framework::LoadResourceString(kNoReadingsForClosure));
      return LoopClosure::NoBacksight;
    case LevelTotalsResult::NoEntries:
      ShowLevelError(framework::FormatResourceStringValue(kLoopHasNoEntries, m_loopName));
      return LoopClosure::LoopHasNoEntries;
    case LevelTotalsResult::NoLoopOpen:
      ShowLevelError(framework::FormatResourceStringValue(kLoopWithoutOpen, m_loopName));
      return LoopClosure::NoLoopOpen;
    default:
      ShowLevelError(framework::LoadResourceString(kClosureFailed));
      return LoopClosure::Failed;
  }
  CLevelCloseLoopDlg question(*Job(), m_loopName, totals);
  // Leaving the question in any way other than Ok counts as a refusal, and nothing is stored.
  return question.DoModal() == DialogResult::Ok ? LoopClosure::Accepted : LoopClosure::Refused;
}

}  // namespace corvane
