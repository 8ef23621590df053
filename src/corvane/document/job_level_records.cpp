// The job's levelling records and the level loops built from them.

#include "corvane/document/job_level_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/level_replay.h"
#include "corvane/document/sight_recompute.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/loop_totals.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Reduced = CSurveyFileRecordLevelingReduced;

constexpr TextId kBenchmarkNotInJob{4049};
constexpr TextId kBenchmarkNotKeyed{4050};

void ShowLevelError(const QString& text) {
  framework::PlayFeedbackSound(framework::FeedbackSound::Error);
  framework::MessageBoxTextType(text, framework::MessageStyle::Error);
}

/// A new levelling record on a point: the loops' entries of its name no longer stand for its elevation.
void MarkLevelPointChanged(CCorvaneDoc& job, const CDbId& pointId) {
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
  const auto same = [](double a, double b) { return IsSet(a) == IsSet(b) && (!IsSet(a) || std::abs(a - b) < kSame); };
  return same(sight.m_ComputedHeightOfInstrument, other.m_ComputedHeightOfInstrument) &&
         same(sight.m_FSEL, other.m_FSEL) && same(sight.m_BSEL, other.m_BSEL);
}

}  // namespace

CLevelLoopObject* JobLevelRecords::CreateLevelLoop(LevelRun& run, const QString& loopName, const QString& description,
                                                   const QString& benchmarkName) {
  if (run.FindLevelLoopByName(loopName)) return nullptr;
  const CPointRecord* benchmark = m_job.GetPointDatabase().FindPointByName(benchmarkName);
  if (!benchmark) {
    ShowLevelError(framework::FormatResourceStringValue(kBenchmarkNotInJob, benchmarkName));
    return nullptr;
  }
  if (!benchmark->IsKeyedElevationPoint() || !benchmark->HasElevation()) {
    ShowLevelError(framework::FormatResourceStringValue(kBenchmarkNotKeyed, benchmarkName));
    return nullptr;
  }

  auto made = std::make_unique<CLevelLoopObject>();
  made->m_open = std::make_unique<LEV_LL_Loop_Open_Record>(
      LEV_LL_Loop_Open_Record{loopName, benchmark->GetMetaDataId(), benchmark->GetNorthing(), benchmark->GetEasting(),
                              benchmark->GetElevation(), QDateTime::currentDateTime(), description});
  CLevelLoopObject& loop = run.AddLoop(std::move(made));
  loop.m_loopNumber = run.CountLiveLevelLoops();
  loop.m_loopId = StoreLevelOpenLoop(loopName, benchmark->GetMetaDataId(), description);
  run.m_currentLoopName = loopName;

  MakeLoopOpenEntry(loop, benchmark->GetName());
  return &loop;
}

int JobLevelRecords::CloseLevelLoop(LevelRun& run, const QString& loopName, const QString& description,
                                    CDbId& closeId) {
  CLevelLoopObject* loop = run.FindLevelLoopByName(loopName);
  if (!loop) return static_cast<int>(LevelCloseResult::NoSuchLoop);
  LevelLoopTotals totals;
  const LevelTotalsResult result = ComputeLoopTotals(*loop, m_job.GetPointDatabase(), totals);
  if (result != LevelTotalsResult::Complete) return static_cast<int>(result);

  const CPointRecord* closing = m_job.GetPointDatabase().FindPointById(totals.closingPoint);
  closeId = closing ? StoreLevelCloseLoop(loop->m_loopId, *closing, description) : CDbId();
  if (!closeId) return static_cast<int>(LevelCloseResult::RecordNotWritten);

  loop->AppendEntry({LevelEntryKind::LoopClose, closeId,
                     MakeLoopCloseRecord(*loop, closing->GetMetaDataId(), totals.knownClosingElevation,
                                         QDateTime::currentDateTime(), description)});
  loop->m_closed = true;
  if (!MakeLoopSummaryRecord(run.Complaints(false, loopName), *loop, m_job.GetPointDatabase(), closeId))
    return static_cast<int>(LevelCloseResult::EntryNotBuilt);
  loop->m_controlBenchmarks.AddLevelName(closing->GetName());
  loop->m_benchmarks.RemoveLevelName(closing->GetName());
  run.m_currentLoopName.clear();
  return static_cast<int>(LevelCloseResult::Closed);
}

CDbId JobLevelRecords::StoreLevelOpenLoop(const QString& loopName, const CDbId& benchmark, const QString& description) {
  CSurveyFileRecordLeveling_LL_LevelOpenLoop record;
  record.m_NA_LoopName = loopName;
  record.m_PN_LoopOpen_CBM_Id = benchmark;
  record.m_Description = description;
  const CDbId id = m_job.StoreCopyOf(record);
  if (id) MarkLevelPointChanged(m_job, benchmark);
  return id;
}

CDbId JobLevelRecords::StoreLevelPegTest(const CSurveyFileRecordLeveling_LP_LevelPegTest& test) {
  return m_job.StoreCopyOf(test);
}

CDbId JobLevelRecords::StoreLevelCloseLoop(const CDbId& loopId, const CPointRecord& closedOn,
                                           const QString& description) {
  CSurveyFileRecordLeveling_LC_LevelCloseLoop record;
  record.m_LoopIdClosed = loopId;
  record.m_ClosedOnPoint = closedOn.GetMetaDataId();
  record.m_Description = description;
  record.m_ElevationOfKnownCBMatClose = closedOn.GetElevation();
  return m_job.StoreCopyOf(record);
}

CDbId JobLevelRecords::StoreLevelingReduced(Reduced sight) {
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) sight.m_FSEL = sight.m_HD_FS = kUnset;
  if (sight.m_eBacksightOrForesight == LevelSight::Foresight) sight.m_BSEL = sight.m_HD_BS = kUnset;
  const CDbId id = m_job.StoreCopyOf(sight);
  if (!id || sight.m_eShotType == LevelShotType::PegTest) return id;
  MarkLevelPointChanged(m_job, sight.m_PointObserved);

  LevelLoopBook& loops = m_job.GetCurrentSetup().GetLevelLoops();
  if (const CDbId latest = loops.GetLatestLevelObservation(sight.m_LoopIdObserved)) {
    loops.LinkLevelObservation(id, latest);
  } else {
    loops.RegisterFirstLevelObservation(id);
  }
  return id;
}

CDbId JobLevelRecords::StoreLevelingObservation(CSurveyFileRecordLevelingObservation reading,
                                                const CSmartTarget* target, bool storeDeleted) {
  CSurveyFileDelayWriteHelper writes(m_job);
  if (reading.IsTrigonometric() && target) {
    reading.m_Target = m_job.SetupRecords().StoreTarget(*target);
    if (!reading.m_Target) return {};
  }
  if (storeDeleted) reading.SetRecordFlags(RecordFlag::Deleted);
  const CDbId id = m_job.StoreCopyOf(reading);
  return writes.Finish() ? id : CDbId();
}

Reduced* JobLevelRecords::FindLevelingReducedForObservation(const CDbId& readingId) const {
  for (Reduced* sight : m_job.GetRecordIndex().FindAll<Reduced>()) {
    if (std::ranges::count(sight->m_ObservationList, readingId) > 0) return sight;
  }
  return nullptr;
}

std::optional<double> JobLevelRecords::GetReducedForesightElevation(const Reduced* sight) {
  if (!sight || sight->IsDeleted()) return std::nullopt;
  return sight->m_FSEL;
}

bool JobLevelRecords::DeleteLevelLoopOfReduced(const CDbId& reducedId, bool recalculate) {
  const CSurveyFileRecord* record = m_job.FindRecord(reducedId);
  if (!record) return true;
  const auto* sight = RecordCast<Reduced>(record);
  if (!sight) return false;
  CSurveyFileRecord* loopRecord = m_job.FindRecord(sight->m_LoopIdObserved);
  if (!loopRecord) return true;
  if (!RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loopRecord)) return false;
  if (!m_job.GetJobFile().DeleteRecord(*loopRecord)) return false;
  m_job.GetCurrentSetup().GetLevelLoops().RemoveLevelLoop(sight->m_LoopIdObserved);
  if (recalculate) m_job.RecalculateFrom(sight->m_LoopIdObserved);
  return true;
}

bool JobLevelRecords::RecomputeReducedLevel(const Reduced& record) {
  // The record may be the index's, which its new version replaces.
  const Reduced sight = record;
  std::vector<const CSurveyFileRecordLevelingObservation*> readings;
  for (const CDbId& id : sight.m_ObservationList)
    readings.push_back(m_job.FindRecord<CSurveyFileRecordLevelingObservation>(id));
  const std::optional<SightFigures> figures = ReduceSightReadings(sight.m_eBacksightOrForesight, readings);
  if (!figures) return false;
  // The loops' order of observations says which sights build on which.
  RebuildLevelLoops();
  LevelLoopBook& loops = m_job.GetCurrentSetup().GetLevelLoops();

  CSurveyFileDelayWriteHelper writes(m_job);
  std::unique_ptr<Reduced> recomputed = NextVersionOf(sight);
  ApplySightFigures(*recomputed, *figures);
  if (!m_job.StoreRecord(std::move(recomputed))) return false;

  // Each sight that builds on a changed one takes its new height, as far as the heights passed on change.
  std::vector<std::pair<CDbId, CDbId>> pending;  // a sight, and the changed one it builds on
  std::unordered_set<CDbId> visited{sight.GetId()};
  const auto followersOf = [&](const CDbId& id) {
    for (const CDbId& next : loops.GetFollowingLevelObservations(id)) pending.emplace_back(next, id);
  };
  followersOf(sight.GetId());
  bool written = true;
  while (!pending.empty()) {
    const auto [id, previousId] = pending.back();
    pending.pop_back();
    const auto* next = m_job.FindRecord<Reduced>(id);
    const auto* previous = m_job.FindRecord<Reduced>(previousId);
    if (!next || !previous || next->IsDeleted() || !visited.insert(id).second) continue;
    std::unique_ptr<Reduced> carried = NextVersionOf(*next);
    if (!TakePreviousSight(*carried, *previous) || PassesOnTheSame(*carried, *next)) continue;
    // `next` goes with the version that replaces it.
    if (!m_job.StoreRecord(std::move(carried))) {
      written = false;
      break;
    }
    followersOf(id);
  }
  written = writes.Finish() && written;
  // The loops in memory hold the old heights until they are built again.
  loops.m_rebuildRequested = true;
  m_job.RecalculateFrom(sight.GetId());
  return written;
}

bool JobLevelRecords::ReduceLevelingReduced(const CSurveyFileRecord& record,
                                            CSurveyFileRecordPointReduction& result) const {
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

void JobLevelRecords::RebuildLevelLoops() {
  LevelLoopBook& loops = m_job.GetCurrentSetup().GetLevelLoops();
  if (loops.GetLevelRun().m_loopsBuilt) return;
  ReplayLevelRuns(m_job, loops.GetLevelRun());
}

void JobLevelRecords::RebuildLevelLoopsIfRequested() {
  LevelLoopBook& loops = m_job.GetCurrentSetup().GetLevelLoops();
  if (!loops.m_rebuildRequested) return;
  loops.ResetLevelLoops();
  RebuildLevelLoops();
  loops.m_rebuildRequested = false;
}

}  // namespace corvane
