// The run of the angle-set routine: the order of its pointings within a set and from set to set, the turns of a
// motorised instrument, and the storing of the points at the end. The pointings are the pages' own.

#include "corvane/routines/ui/sets/radial_sideshots_run.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/ui/sets/radial_sideshots_bs.h"
#include "corvane/routines/ui/sets/radial_sideshots_ss.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr TextId kPreparing{5044};
constexpr TextId kProgress{5045};
constexpr TextId kSideshotHeading{5047};
constexpr TextId kTurningToBacksight{5048};
constexpr TextId kTheBacksight{6106};
constexpr TextId kChangingFace{5046};
constexpr TextId kNotStored{8984};

/// The continuation of a code text that asks for more codes, which alone gives no attributes to prompt for.
const QString kOpenCodeText = QStringLiteral("+\u2026");

bool CanTurn() {
  return iGetCaps(iGetInstrument(), InstCaps::CanTurn) != 0;
}

// Turns a motorised instrument towards a pointing already read on face 1. The wanted face is
// passed separately, so callers hand over the face 1 reading even when turning to face 2. Without
// the capability, or while the horizontal angle is unset, nothing turns. The result is ignored
// because the page that follows takes its own shot either way.
void TurnTo(Face face, const CShotData& face1Pointing) {
  if (CanTurn() && IsSet(face1Pointing.m_horizontalAngle))
    std::ignore = TurnToFace(nullptr, face, face1Pointing.m_horizontalAngle, face1Pointing.m_zenithAngle);
}

// An override set by the page wins over its dialog result: a page cancelled to drop one point
// would otherwise end the whole run as Cancel. The side-shot page ends a face with StepDone cast
// to a DialogResult, so StepDone and Retry must keep the same value.
AngleSetState StateOf(DialogResult result, AngleSetState override) {
  if (override != AngleSetState::None) return override;
  switch (result) {
    case DialogResult::Ok:
      return AngleSetState::GoOn;
    case DialogResult::Retry:
      return AngleSetState::StepDone;
    default:
      return AngleSetState::Cancel;
  }
}

/// The percentage of the run done when step `step` (0 to 3) of set `set` starts.
int Progress(int set, int step, int setCount) {
  // Each set has four steps: with 2 sets, step 2 of set 1 gives (4 * 1 + 2) * 100 / 8 = 75.
  // Multiplying before the integer division keeps the fraction from being cut to 0. setCount must
  // not be 0.
  return (4 * set + step) * 100 / (4 * setCount);
}

// In code mode, attributes already entered or a real code text call for a prompt whatever the job
// says. An empty text, or one that is just the open continuation, leaves it to the job's setting,
// as a plain description does.
bool PromptsForAttributes(const CJobFileDoc& job, const CRadialSideshotSetList& list) {
  if (!list.m_codeMode) return job.ShouldPromptForAttributes();
  if (!list.m_attributes.empty()) return true;
  if (list.m_codeText.isEmpty() || list.m_codeText == kOpenCodeText) return job.ShouldPromptForAttributes();
  return true;
}

}  // namespace

void CRadialSideshots::Run() {
  m_setCount = RememberedSetupChoices().repetitionSets < 1 ? kDefaultSetCount : RememberedSetupChoices().repetitionSets;
  auto preparing = std::make_unique<CWaitDialog>(kPreparing);
  AngleSetState state = AngleSetState::GoOn;
  // m_setCount is read anew on each pass because the backsight page holds it by reference, and the
  // surveyor may choose another number of sets there.
  for (m_currentSet = 0; m_currentSet < m_setCount && state == AngleSetState::GoOn; ++m_currentSet) {
    const int set = m_currentSet;
    preparing.reset();
    state = MeasureBacksightFace1(set);
    // Taken once, after the first backsight page, and then kept, so a setting changed later does
    // not turn the face 2 order round between sets.
    if (set == 0) m_reverseFace2Order = GetSettings().m_repetition.rssMode;
    const auto step = [&](int number, AngleSetState (CRadialSideshots::*measure)(int)) {
      const CWaitDialog wait(FormatResourceStringValue(kProgress, Progress(set, number, m_setCount)));
      return (this->*measure)(set);
    };
    // GoOn from the backsight opens face 1. Each side-shot step must then end in StepDone for the
    // next one to start, and the closing backsight answers GoOn, which lets the loop take the next
    // set. A Cancel falls through the remaining steps and ends the loop.
    if (state == AngleSetState::GoOn) state = step(1, &CRadialSideshots::MeasureSideshotsFace1);
    if (state == AngleSetState::StepDone) state = step(2, &CRadialSideshots::MeasureSideshotsFace2);
    if (state == AngleSetState::StepDone) state = step(3, &CRadialSideshots::MeasureBacksightFace2);
  }
  // A cancelled run can still give points: the sets whose backsight was closed are kept, the later
  // ones are excluded, and the state goes back to GoOn so that StorePoints runs below.
  if (state == AngleSetState::Cancel && m_keepCompleteSets) {
    ExcludeSetsAfter(CountCompleteBacksightSets());
    state = AngleSetState::GoOn;
  }
  if (state != AngleSetState::Cancel) std::ignore = StorePoints();  // which tells of what it could not store
  std::ignore = m_job.Setup().RestoreForesightTarget();             // the target shown stays on failure
}

// Opens a set. An empty set is appended first, because the page writes its reading into the last
// set of the list; it is filled in after Ok and removed after any other result.
AngleSetState CRadialSideshots::MeasureBacksightFace1(int set) {
  // Mode 0 measures angles and distance, mode 1 angles only. The page may change the variable, so
  // the mode is copied into the set after the page has closed.
  int distanceMode = GetSettings().m_repetition.backsightDistance ? 0 : 1;
  const CSmartTarget* setupTarget = m_job.Setup().GetBacksightTarget();
  // Copied before the page runs, so the set records the target that the setup held at that moment.
  const CSmartTarget target = setupTarget ? *setupTarget : CSmartTarget();
  m_backsightSets.m_sets.emplace_back();
  const DialogResult result = RunSolutionPage(
      new CRadialSideshots_BS(0, m_backsightSets, set + 1, m_setCount, distanceMode, m_backsightTarget.get(), *this));
  const AngleSetState state = StateOf(result, AngleSetState::None);
  if (state == AngleSetState::GoOn) {
    CRadialSideshotSet& added = m_backsightSets.m_sets.back();
    added.m_distanceMode = distanceMode;
    added.m_pointIndex = CRadialSideshotSet::kBacksightIndex;
    added.m_setNumber = set + 1;
    added.m_target = target;
    // Set 1 fixes the backsight target for the run. Until then m_backsightTarget is null, which
    // tells the page that there is nothing to compare with.
    if (set == 0) {
      m_backsightTarget = std::make_unique<CSmartTarget>(target);
      const CPointRecord* backsight =
          m_job.Setup().BacksightRecordExists() ? m_job.Setup().GetBacksightPoint() : nullptr;
      m_backsightSets.m_pointName = backsight ? backsight->GetName() : QString();
      m_backsightSets.m_description = backsight ? backsight->GetDescription() : QString();
    }
  } else {
    m_backsightSets.m_sets.pop_back();
  }
  return state;
}

// Measures the side shots of a set on face 1. In set 1 each pass offers a new point at index
// m_pointCount, and the count grows with each point kept, so the loop stays open until the page
// answers StepDone or Cancel. Later sets go through the points known from set 1 and end when the
// index reaches the count.
AngleSetState CRadialSideshots::MeasureSideshotsFace1(int set) {
  AngleSetState state = AngleSetState::GoOn;
  for (int index = 0; state == AngleSetState::GoOn && index <= m_pointCount; ++index) {
    const bool firstSet = set == 0;
    if (!firstSet && index == m_pointCount) return AngleSetState::StepDone;
    const QString heading = FormatResourceStringValue(kSideshotHeading, set + 1, m_setCount, index + 1,
                                                      firstSet ? m_pointCount + 1 : m_pointCount);
    std::unique_ptr<CRadialSideshotSetList> newList;
    CRadialSideshotSetList* list = nullptr;
    if (firstSet) {
      newList = std::make_unique<CRadialSideshotSetList>();
      const CCorvaneDoc& job = m_job.Document();
      // The points reach the job only in StorePoints, so the job cannot move its next name on
      // during the run. The first suggestion comes from the job, and the following ones count on
      // from the last suggestion.
      m_runningPointName = m_runningPointName.isEmpty()
                               ? job.GetNextPointName(job.NextNames().currentPoint)
                               : job.IncrementPointName(m_runningPointName, /*untilFree=*/true);
      newList->m_pointName = m_runningPointName;
      newList->m_description = job.NextNames().lastDescription;
      list = newList.get();
    } else {
      list = FindPointListByIndex(index);
      if (!list) continue;
      // Aims by the previous set's reading. This must come before the new set is appended, since
      // back() would then be the new set, which has no reading yet. The target is taken over below
      // under the same rule.
      TurnTo(Face::One, list->m_sets.back().m_foresightFace1);
    }

    // The new set carries the opening backsight reading of the current set and the id of its
    // stored observation. The face 2 backsight is not known yet and is added when
    // MeasureBacksightFace2 closes the set.
    CRadialSideshotSet added(index);
    if (!m_backsightSets.m_sets.empty()) {
      const CRadialSideshotSet& backsight = m_backsightSets.m_sets.back();
      added.m_backsightFace1 = backsight.m_backsightFace1;
      if (!backsight.m_observationIds.empty()) added.m_observationIds.push_back(backsight.m_observationIds.front());
    }
    if (!firstSet) added.m_target = list->m_sets.back().m_target;
    list->m_sets.push_back(added);

    const CSmartTarget* current = m_job.Setup().GetCurrentTarget();
    const CSmartTarget pointTarget = firstSet ? (current ? *current : CSmartTarget()) : added.m_target;
    CSmartTarget targetUsed;
    AngleSetState override = AngleSetState::None;
    int distanceMode = 0;
    const DialogResult result = RunSolutionPage(new CRadialSideshots_SS(
        0, *list, set + 1, index, m_pointCount, distanceMode, heading, pointTarget, targetUsed, override, *this));
    state = StateOf(result, override);
    // A new point dropped in set 1 was never added to the routine, so its list just goes out of
    // scope. It stands at index m_pointCount, so dropping it ends the face, while dropping an
    // earlier index goes on with the next point.
    if (state == AngleSetState::DropPoint) {
      if (!firstSet) RemovePoint(list->m_pointName);
      state = index == m_pointCount ? AngleSetState::StepDone : AngleSetState::GoOn;
      continue;
    }
    if (state == AngleSetState::Cancel) return state;
    CRadialSideshotSet& measured = list->m_sets.back();
    // The surveyor can end the new points without measuring the last one offered. Its list is then
    // discarded here, and the StepDone already in state ends the loop.
    if (!measured.IsComplete(RepSetSlot::ForesightFace1, GetSettings().m_repetition)) continue;
    measured.m_pointIndex = index;
    measured.m_setNumber = set + 1;
    measured.m_distanceMode = distanceMode;
    measured.m_target = targetUsed;
    if (firstSet) {
      ++m_pointCount;
      AddPoint(std::move(newList));
    }
  }
  return state;
}

// Measures the same points on face 2, in face 1 order or reversed: with 3 points the indices run
// 0, 1, 2 or 2, 1, 0. Running off either end gives StepDone, which also covers a run with no
// points.
AngleSetState CRadialSideshots::MeasureSideshotsFace2(int set) {
  const bool reversed = m_reverseFace2Order != 0;
  const int stepBy = reversed ? -1 : 1;
  AngleSetState state = AngleSetState::GoOn;
  // The first page of the face must ask for the change of face. The flag is set after a pointing
  // that goes on, so later pages do not ask again, while a dropped point leaves it as it was.
  m_telescopeOnFace2 = false;
  for (int index = reversed ? m_pointCount - 1 : 0; state == AngleSetState::GoOn; index += stepBy) {
    if (index < 0 || index >= m_pointCount) return AngleSetState::StepDone;
    CRadialSideshotSetList* list = FindPointListByIndex(index);
    if (!list) continue;
    CRadialSideshotSet& current = list->m_sets.back();
    // Face 2 repeats the distance mode of face 1 only when the settings ask for reverse distances;
    // otherwise it measures angles only.
    int distanceMode = GetSettings().m_repetition.reverseDistance ? current.m_distanceMode : 1;
    const QString heading = FormatResourceStringValue(kSideshotHeading, set + 1, m_setCount, index + 1, m_pointCount);
    TurnTo(Face::Two, current.m_foresightFace1);
    CSmartTarget targetUsed;
    AngleSetState override = AngleSetState::None;
    const CSmartTarget pointTarget = current.m_target;
    const DialogResult result = RunSolutionPage(new CRadialSideshots_SS(
        1, *list, set + 1, index, m_pointCount, distanceMode, heading, pointTarget, targetUsed, override, *this));
    state = StateOf(result, override);
    if (state == AngleSetState::DropPoint) {
      RemovePoint(list->m_pointName);
      state = AngleSetState::GoOn;
    } else if (state == AngleSetState::GoOn) {
      m_telescopeOnFace2 = true;
    }
  }
  return state;
}

AngleSetState CRadialSideshots::MeasureBacksightFace2(int set) {
  if (m_backsightSets.m_sets.empty()) return AngleSetState::Cancel;
  CRadialSideshotSet& last = m_backsightSets.m_sets.back();
  int distanceMode = GetSettings().m_repetition.backsightDistance ? last.m_distanceMode : 1;
  {
    const CPointRecord* backsight = m_job.Setup().BacksightRecordExists() ? m_job.Setup().GetBacksightPoint() : nullptr;
    // The block ends the notice before the page opens.
    const CWaitDialog wait(FormatResourceStringValue(
        kTurningToBacksight, backsight ? backsight->GetName() : LoadResourceString(kTheBacksight)));
    TurnTo(Face::Two, last.m_backsightFace1);
  }
  // The page takes the count by reference; a copy keeps the closing pointing from changing the
  // length of the run.
  int setCount = m_setCount;
  const DialogResult result = RunSolutionPage(
      new CRadialSideshots_BS(1, m_backsightSets, set + 1, setCount, distanceMode, m_backsightTarget.get(), *this));
  const AngleSetState state = StateOf(result, AngleSetState::None);
  if (state == AngleSetState::GoOn) {
    // Every set starts on face 1, and so does the next survey after the last set.
    const CWaitDialog wait(kChangingFace);
    std::ignore = iFlipScope(iGetInstrument());  // each set checks its face
  }
  // Cancel is included because the pointing may have been measured before the surveyor stopped. If
  // both backsight faces are there, the set is accepted and its side shots get their face 2
  // backsight, and this happens before Run counts the complete sets.
  if (state == AngleSetState::GoOn || state == AngleSetState::Cancel) {
    CRadialSideshotSet& closing = m_backsightSets.m_sets.back();
    if (closing.IsComplete(RepSetSlot::BacksightFace1 | RepSetSlot::BacksightFace2, GetSettings().m_repetition)) {
      closing.m_status = RepSetStatus::Accepted;
      std::ignore = CompleteSetsWithBacksightFace2(&closing);
    }
  }
  return state;
}

bool CRadialSideshots::StorePoints() {
  CCorvaneDoc& document = m_job.Document();
  DbIdList stores;
  bool stored = true;
  for (const auto& list : GetPointLists()) {
    const CRepSetList sets = list->GetStoredSets();
    if (sets.empty()) continue;
    // The choice for a name that already exists is made along with the name, in set 1, so the
    // first set holds it.
    const auto decision = static_cast<ExistingPointAction>(list->m_sets.front().m_nameDecision);
    CNewTrssPoint point(m_job.Document(), list->m_pointName, list->m_codeMode ? QString() : list->m_description);
    point.m_storeAsCheckShot = decision == ExistingPointAction::CheckShot;
    point.m_storeToExistingPoint = decision == ExistingPointAction::StoreToExisting;
    point.m_averageWithExistingPoint = decision == ExistingPointAction::AverageOnGrid;
    point.m_isTraverseForesight = false;
    point.m_fromSetObservations = true;
    // The point keeps just the address of the local list, so it must be stored within this pass.
    point.m_setObservations = &sets;
    point.m_shot = CShotData(kShotEverything);
    if (!MeanOfRepSets(sets, point.m_shot)) continue;
    point.m_attributes = list->m_attributes;
    point.m_prompts.description = GetSettings().m_surveying.promptDesc;
    point.m_prompts.attributes = PromptsForAttributes(m_job.Document(), *list);
    point.m_prompts.name = point.m_prompts.NeedsPrompt();
    // Set before the prompt, and emptied for a point without codes so that the previous point's
    // codes do not carry over.
    CurrentFeatureCodeText() = list->m_codeMode ? list->m_codeText : QString();
    // A point refused at the prompt is left out without counting as a failure, whereas a failed
    // store ends the loop. The points stored before it stay in the job and are still grouped
    // below.
    if (!JobPointStore(m_job.Document()).PromptForPointData(point)) continue;
    if (!JobPointStore(m_job.Document()).StorePoint(point)) {
      stored = false;
      break;
    }
    stores.push_back(point.m_setRecordId);
  }
  // Without this record the stored points no longer tell that they were measured as one set.
  const bool isGrouped =
      !JobRepetitionRecords(document).StoreRepetitionRadial(RepetitionType::AngleSet, stores).IsNone();
  if (!stored || !isGrouped) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  return stored && isGrouped;
}

void RunRadialSideshots(const JobHandle& job) {
  // A job without a setup is offered one first, as the other routines do.
  if (!EnsureStationSetup(false)) return;
  CRadialSideshots routine(job);
  routine.Run();
}

}  // namespace corvane
