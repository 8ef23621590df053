/*
 * Stores levelling loops, readings, reduced sights and levelled points, and carries changed
 * heights through the sights that build on them. A point store first gets the point's metadata
 * record, then has the screen or owner store the level records against it, and recalculates from
 * that point before the delayed writes are finished. The loop book of the current setup is shared
 * state: new sights are linked into it, and a recomputation follows its links and then asks for it
 * to be rebuilt.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/level_replay.h"
#include "corvane/document/sight_recompute.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {

using Reduced = CSurveyFileRecordLevelingReduced;

constexpr TextId kNewPointTitle{2779};

namespace {

/// A new levelling record on a point: the loops' entries of its name no longer stand for its elevation.
void MarkLevelPointChanged(CCorvaneDoc& job, const CDbId& pointId) {
  // The run keeps its entries by point name, so the id is looked up first; an id without a point
  // marks nothing.
  if (const CPointRecord* point = job.GetPointDatabase().FindPointById(pointId)) {
    job.GetCurrentSetup().GetLevelLoops().GetLevelRun().MarkLevelPointChanged(point->GetName());
  }
}

/// A copy of the record to be stored as its next version.
std::unique_ptr<Reduced> NextVersionOf(const Reduced& sight) {
  auto copy = std::make_unique<Reduced>(sight);
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  return copy;
}

/// Whether the heights that the sight passes on are the same, within a micrometre.
bool PassesOnTheSame(const Reduced& sight, const Reduced& other) {
  constexpr double kSame = 1e-6;  // metres
  // Two unset heights match, while a set and an unset one differ. For example, 100.0000004 matches
  // 100.0, but 100.00001 does not.
  const auto same = [](double a, double b) { return IsSet(a) == IsSet(b) && (!IsSet(a) || std::abs(a - b) < kSame); };
  return same(sight.m_ComputedHeightOfInstrument, other.m_ComputedHeightOfInstrument) &&
         same(sight.m_FSEL, other.m_FSEL) && same(sight.m_BSEL, other.m_BSEL);
}

/// The metadata record of the point that a levelled observation is stored for: a new point's, written without a
/// position, which the observation gives it; or the named point's. None when it cannot be had.
CDbId LevelledPointId(CCorvaneDoc& job, CNewRecordData& data, bool isNew) {
  if (!isNew) {
    const CPointRecord* point = data.FindNamedPoint();
    return point ? point->GetMetaDataId() : CDbId();
  }
  const auto [reduction, metaData] = job.AddPointRecords(data);
  // The id is handed on after both records are written, because the level records that follow
  // refer to it.
  return job.WriteRecords({&reduction, &metaData}) ? metaData.GetId() : CDbId();
}

}  // namespace

CDbId CCorvaneDoc::StoreLevelOpenLoop(const QString& loopName, const CDbId& benchmark, const QString& description) {
  CSurveyFileRecordLeveling_LL_LevelOpenLoop record;
  record.m_NA_LoopName = loopName;
  record.m_PN_LoopOpen_CBM_Id = benchmark;
  record.m_Description = description;
  const CDbId id = StoreCopyOf(record);
  // A loop that could not be stored leaves the benchmark's entries as they were.
  if (id) MarkLevelPointChanged(*this, benchmark);
  return id;
}

CDbId CCorvaneDoc::StoreLevelPegTest(const CSurveyFileRecordLeveling_LP_LevelPegTest& test) {
  return StoreCopyOf(test);
}

CDbId CCorvaneDoc::StoreLevelCloseLoop(const CDbId& loopId, const CPointRecord& closedOn, const QString& description) {
  CSurveyFileRecordLeveling_LC_LevelCloseLoop record;
  record.m_LoopIdClosed = loopId;
  record.m_ClosedOnPoint = closedOn.GetMetaDataId();
  record.m_Description = description;
  // The elevation is copied into the record, which thus keeps the value the point had when the
  // loop was closed.
  record.m_ElevationOfKnownCBMatClose = closedOn.GetElevation();
  return StoreCopyOf(record);
}

// Heights and distances of the side that was not observed are unset before storing, so a pure
// backsight carries no foresight elevation and the reverse. The caller's sight is a separate copy
// and stays as it was.
CDbId CCorvaneDoc::StoreLevelingReduced(Reduced sight) {
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) sight.m_FSEL = sight.m_HD_FS = kUnset;
  if (sight.m_eBacksightOrForesight == LevelSight::Foresight) sight.m_BSEL = sight.m_HD_BS = kUnset;
  const CDbId id = StoreCopyOf(sight);
  // A peg test is stored like other sights, but it neither marks a point as changed nor joins a
  // loop's chain.
  if (!id || sight.m_eShotType == LevelShotType::PegTest) return id;
  MarkLevelPointChanged(*this, sight.m_PointObserved);

  LevelLoopBook& loops = m_pCurrentSetup->GetLevelLoops();
  // The latest observation of the loop becomes the predecessor of the new sight. When there is
  // none, the sight starts the chain.
  if (const CDbId latest = loops.GetLatestLevelObservation(sight.m_LoopIdObserved)) {
    loops.LinkLevelObservation(id, latest);
  } else {
    loops.RegisterFirstLevelObservation(id);
  }
  return id;
}

CDbId CCorvaneDoc::StoreLevelingObservation(CSurveyFileRecordLevelingObservation reading, const CSmartTarget* target,
                                            bool storeDeleted) {
  CSurveyFileDelayWriteHelper writes(*this);
  if (reading.IsTrigonometric() && target) {
    // The reading refers to its target by id, so the target is stored first. A reading that is not
    // trigonometric, or comes without a target, skips this step.
    reading.m_Target = StoreTarget(*target);
    if (!reading.m_Target) return {};
  }
  if (storeDeleted) reading.SetRecordFlags(RecordFlag::Deleted);
  const CDbId id = StoreCopyOf(reading);
  return writes.Finish() ? id : CDbId();
}

// Searches the reduced sights one by one for the first that lists the reading, and gives null when
// none does.
Reduced* CCorvaneDoc::FindLevelingReducedForObservation(const CDbId& readingId) const {
  for (Reduced* sight : m_RecordIndex.FindAll<Reduced>()) {
    if (std::ranges::count(sight->m_ObservationList, readingId) > 0) return sight;
  }
  return nullptr;
}

// An empty result means a missing or deleted sight. A live sight without a foresight elevation
// still gives a value, kUnset, so callers have to test it with IsSet.
std::optional<double> CCorvaneDoc::GetReducedForesightElevation(const Reduced* sight) {
  if (!sight || sight->IsDeleted()) return std::nullopt;
  return sight->m_FSEL;
}

// True also covers having nothing left to delete, when the sight or its loop is not found. False
// means that an id leads to a record of another kind or that the deletion failed.
bool CCorvaneDoc::DeleteLevelLoopOfReduced(const CDbId& reducedId, bool recalculate) {
  const CSurveyFileRecord* record = FindRecord(reducedId);
  if (!record) return true;
  const auto* sight = RecordCast<Reduced>(record);
  if (!sight) return false;
  CSurveyFileRecord* loopRecord = FindRecord(sight->m_LoopIdObserved);
  if (!loopRecord) return true;
  if (!RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loopRecord)) return false;
  if (!GetJobFile().DeleteRecord(*loopRecord)) return false;
  // The loop leaves the book after its record has been deleted, so a failed deletion keeps both in
  // agreement.
  m_pCurrentSetup->GetLevelLoops().RemoveLevelLoop(sight->m_LoopIdObserved);
  if (recalculate) RecalculateFrom(sight->m_LoopIdObserved);
  return true;
}

bool CCorvaneDoc::PromptForPointData(CNewLevelShotPoint& data) {
  // A level has no target, and the name alone is reason enough to ask.
  data.m_prompts.target = false;
  if (!data.m_prompts.name && !data.m_prompts.NeedsPrompt()) return true;

  // The screen works on a copy: when it is cancelled, the caller's data keeps its values, apart
  // from the target prompt switched off above.
  CNewLevelShotPoint answers = data;
  if (!GetScreens().AskForLevelShotDetails(answers, kNewPointTitle)) return false;
  // StoreLevelShotPoint treats any action other than UseNewName as a point that exists already, so
  // None has to be turned into UseNewName here.
  if (answers.m_pointKind == ExistingPointAction::None) answers.m_pointKind = ExistingPointAction::UseNewName;
  data = answers;
  RememberLayer(this, LayerUse::Survey, data.m_layerId);
  return true;
}

bool CCorvaneDoc::StoreLevelShotPoint(CNewLevelShotPoint& data) {
  if (!m_JobFile.IsOpen()) return false;
  // The first filled slot names the screen that took the shot, and its position tells the kind:
  // slots before kSideshotWithBacksight are turns. With no slot filled there is nothing to store.
  const auto screen = std::ranges::find_if(data.m_levelScreens, [](const auto* slot) { return slot != nullptr; });
  if (screen == data.m_levelScreens.end()) return false;
  const bool isTurn = screen - data.m_levelScreens.begin() < CNewLevelShotPoint::kSideshotWithBacksight;

  CSurveyFileDelayWriteHelper writes(*this);
  const bool isNew = data.m_pointKind == ExistingPointAction::UseNewName;
  const CDbId pointId = LevelledPointId(*this, data, isNew);
  if (!pointId) return false;
  if (isNew) data.m_storedRecordId = pointId;

  CDbId backsightId;
  CDbId foresightId;
  // A false result ends the store for a turn; for the later slots the point is still completed.
  if (!(*screen)->StoreLevelRecords(data, pointId, backsightId, foresightId) && isTurn) return false;
  if (isNew) StorePointAttachments(data, pointId);
  RecalculateFrom(pointId);
  if (!writes.Finish()) return false;

  // The sound and the suggestions for the next point wait until the writes have finished, so a
  // failed store changes neither.
  PlayFeedbackSound(FeedbackSound::PointStored);
  m_nextNames.currentPoint = data.m_name;
  if (data.m_rememberDescription) m_nextNames.lastDescription = data.m_description;
  return true;
}

bool CCorvaneDoc::StoreStakeoutLevelPoint(CNewStakeoutLevelPoint& data) {
  if (!m_JobFile.IsOpen() || !data.m_owner) return false;
  CSurveyFileDelayWriteHelper writes(*this);
  const bool isNew = data.m_storeMethod == ExistingPointAction::UseNewName;
  const CDbId pointId = LevelledPointId(*this, data, isNew);
  if (!pointId) return false;
  CDbId backsightId;
  CDbId foresightId;
  // The owner stores the sights first, because the stake record below refers to the foresight by
  // the id returned here.
  if (!data.m_owner->StoreStakeRecords(data, pointId, backsightId, foresightId)) return false;

  std::unique_ptr<StakeoutRecord> stake = data.MakeStakeRecord();
  stake->m_AsStakedObservation = foresightId;
  if (auto* level = dynamic_cast<CSurveyFileRecordStakeoutLevelPoint*>(stake.get())) level->m_AsStakedPointId = pointId;
  // AddRecord takes ownership of the record, so the pointer used from here on is the one fetched
  // from the index.
  CSurveyFileRecord* stored = GetRecordIndex().GetAt(AddRecord(std::move(stake)));
  if (!WriteRecords({stored})) return false;
  data.m_storedRecordId = stored->GetId();
  if (isNew) StorePointAttachments(data, pointId, /*writePictureNotes=*/false);
  RecalculateFrom(pointId);
  if (!writes.Finish()) return false;

  if (data.m_playFeedbackSound) PlayFeedbackSound(FeedbackSound::PointStored);
  m_nextNames.currentPoint = data.m_name;
  return true;
}

// Reduces the sight again from its readings, stores it as a new version and passes the new heights
// down the chain. False before the first store means nothing was written; later it means that a
// store or the final write failed.
bool CCorvaneDoc::RecomputeReducedLevel(const Reduced& record) {
  // The record may be the index's, which its new version replaces.
  const Reduced sight = record;
  std::vector<const CSurveyFileRecordLevelingObservation*> readings;
  for (const CDbId& id : sight.m_ObservationList)
    readings.push_back(FindRecord<CSurveyFileRecordLevelingObservation>(id));
  const std::optional<SightFigures> figures = ReduceSightReadings(sight.m_eBacksightOrForesight, readings);
  if (!figures) return false;
  // The loops' order of observations says which sights build on which.
  RebuildLevelLoops();
  LevelLoopBook& loops = m_pCurrentSetup->GetLevelLoops();

  CSurveyFileDelayWriteHelper writes(*this);
  std::unique_ptr<Reduced> recomputed = NextVersionOf(sight);
  ApplySightFigures(*recomputed, *figures);
  if (!StoreRecord(std::move(recomputed))) return false;

  // Each sight that builds on a changed one takes its new height, as far as the heights passed on change.
  std::vector<std::pair<CDbId, CDbId>> pending;  // a sight, and the changed one it builds on
  // Each sight is carried at most once, which ends the walk even if links lead back to a sight
  // already handled.
  std::unordered_set<CDbId> visited{sight.GetId()};
  const auto followersOf = [&](const CDbId& id) {
    for (const CDbId& next : loops.GetFollowingLevelObservations(id)) pending.emplace_back(next, id);
  };
  followersOf(sight.GetId());
  bool written = true;
  // With sights A, B and C in a chain, a change to A puts B on the list. If B's heights change, B
  // is stored and C follows; if they stay within the tolerance, the walk stops at B and C is not
  // touched.
  while (!pending.empty()) {
    const auto [id, previousId] = pending.back();
    pending.pop_back();
    const auto* next = FindRecord<Reduced>(id);
    // Looked up by id at this point, so that the heights come from the version just stored and not
    // from the one it replaced.
    const auto* previous = FindRecord<Reduced>(previousId);
    if (!next || !previous || next->IsDeleted() || !visited.insert(id).second) continue;
    std::unique_ptr<Reduced> carried = NextVersionOf(*next);
    if (!TakePreviousSight(*carried, *previous) || PassesOnTheSame(*carried, *next)) continue;
    // `next` goes with the version that replaces it.
    if (!StoreRecord(std::move(carried))) {
      written = false;
      break;
    }
    followersOf(id);
  }
  // Finish stands on the left so that it runs even when a store in the loop has failed.
  written = writes.Finish() && written;
  // The loops in memory hold the old heights until they are built again.
  loops.m_rebuildRequested = true;
  RecalculateFrom(sight.GetId());
  return written;
}

// Lets a foresight supply a point's elevation, with the sight as its source. When it returns
// false, `result` is left untouched.
bool CCorvaneDoc::ReduceLevelingReduced(const CSurveyFileRecord& record, CSurveyFileRecordPointReduction& result) {
  const auto* sight = RecordCast<Reduced>(&record);
  if (!sight || sight->IsDeleted() || sight->m_eBacksightOrForesight != LevelSight::Foresight) return false;
  // A loop that closes on a benchmark leaves the benchmark its stored elevation.
  const LevelShotType type = sight->m_eShotType;
  if (type != LevelShotType::BenchMark && type != LevelShotType::SideShot && type != LevelShotType::Stakeout) {
    return false;
  }
  if (!sight->m_PointObserved || !IsSet(sight->m_FSEL)) return false;
  result = {};
  result.m_verticalSource = sight->GetId();
  result.m_currentElevation = sight->m_FSEL;
  return true;
}

void CCorvaneDoc::RebuildLevelLoops() {
  LevelLoopBook& loops = m_pCurrentSetup->GetLevelLoops();
  // Loops that are already built are kept, so calling this repeatedly costs little.
  if (loops.GetLevelRun().m_loopsBuilt) return;
  ReplayLevelRuns(*this, loops.GetLevelRun());
}

void CCorvaneDoc::RebuildLevelLoopsIfRequested() {
  LevelLoopBook& loops = m_pCurrentSetup->GetLevelLoops();
  if (!loops.m_rebuildRequested) return;
  // RebuildLevelLoops returns at once for loops marked as built, so the reset has to come before
  // it.
  loops.ResetLevelLoops();
  RebuildLevelLoops();
  loops.m_rebuildRequested = false;
}

}  // namespace corvane
