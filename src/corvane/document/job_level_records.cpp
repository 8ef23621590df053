// The job's levelling records and the level loops built from them.

#include "corvane/document/job_level_records.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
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
#include "framework/ui/message_box.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Reduced = CSurveyFileRecordLevelingReduced;

constexpr TextId kBenchmarkNotReplaced{9968};

constexpr TextId kBenchmarkNotInJob{4049};
constexpr TextId kBenchmarkNotKeyed{4050};
constexpr TextId kLoopNotStored{8984};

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

/// A benchmark's elevation edited by less than this leaves the run that opens on it as it was measured.
constexpr double kBenchmarkEdit = 0.001;  // metres

/// Whether the line of levels goes on from a foresight of the type: a turn, or a benchmark read on the way.
bool CarriesTheLine(LevelShotType type) {
  return type == LevelShotType::TurningPoint || type == LevelShotType::BenchMark ||
         type == LevelShotType::ControlBenchMark;
}

/// A sideshot, a stake and a benchmark read on the way take their elevation from the run; a turning point is only a
/// step of it, and a loop that closes on a control benchmark leaves the benchmark its known elevation.
bool GivesItsPointAnElevation(LevelShotType type) {
  return type == LevelShotType::BenchMark || type == LevelShotType::SideShot || type == LevelShotType::Stakeout;
}

/// Carries the sight's heights on to the sights of its loop that follow.
void PassOn(LevelLoopHeights& carried, const Reduced& sight) {
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    carried.heightOfInstrument = sight.m_ComputedHeightOfInstrument;
  } else if (sight.m_eBacksightOrForesight == LevelSight::Foresight && CarriesTheLine(sight.m_eShotType)) {
    carried.elevation = sight.m_FSEL;
  }
}

/// Whether the point's elevation comes from the loop, through the sight of a loop that gives it and the benchmarks that
/// such loops open on in turn.
bool IsLevelledFromLoop(const CCorvaneDoc& job, const CDbId& pointId, const CDbId& loopId) {
  std::unordered_set<CDbId> walked;
  for (CDbId point = pointId; walked.insert(point).second;) {
    const auto* name = job.FindRecord<CSurveyFileRecordPointMetaData>(point);
    const auto* position = name ? job.FindRecord<CSurveyFileRecordPointReduction>(name->m_reduction) : nullptr;
    const auto* levelled = position ? job.FindRecord<Reduced>(position->m_verticalSource) : nullptr;
    if (!levelled) return false;
    if (levelled->m_LoopIdObserved == loopId) return true;
    const auto* opened = job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(levelled->m_LoopIdObserved);
    if (!opened) return false;
    point = opened->m_PN_LoopOpen_CBM_Id;
  }
  return false;
}

/// The current elevation of the control benchmark on which the sight's loop opens, when the sight is the loop's
/// opening backsight on it.
std::optional<double> OpeningBenchmarkElevation(const CCorvaneDoc& job, const Reduced& sight) {
  if (sight.m_eShotType != LevelShotType::ControlBenchMark) return std::nullopt;
  const auto* loop = job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(sight.m_LoopIdObserved);
  if (!loop || !loop->m_PN_LoopOpen_CBM_Id || loop->m_PN_LoopOpen_CBM_Id != sight.m_PointObserved) return std::nullopt;
  const CPointRecord* benchmark = job.GetPointDatabase().FindPointById(loop->m_PN_LoopOpen_CBM_Id);
  if (!benchmark || !benchmark->HasElevation()) return std::nullopt;
  // A benchmark that the loop's own run levelled, as a turn back onto it stored as levelled to the existing point, or
  // that another loop levelled from a benchmark that this one levelled, has its elevation from the loop: the loop
  // opens from what it was before, or each recalculation would raise the benchmark by the misclosures again.
  if (IsLevelledFromLoop(job, benchmark->GetMetaDataId(), sight.m_LoopIdObserved)) return std::nullopt;
  return benchmark->GetElevation();
}

/// Whether the point that the loop opens on is deleted: the loop then levels from a point that the job no longer
/// holds.
bool OpensOnDeletedPoint(const CCorvaneDoc& job, const CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop) {
  const auto* benchmark = job.FindRecord<CSurveyFileRecordPointMetaData>(loop.m_PN_LoopOpen_CBM_Id);
  return benchmark && benchmark->IsDeleted();
}

template <class Record>
auto ControlBenchmarkFields(Record& record) {
  using Id = std::conditional_t<std::is_const_v<Record>, const CDbId, CDbId>;
  std::vector<Id*> fields;
  if (auto* open = RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(&record)) {
    fields = {&open->m_PN_LoopOpen_CBM_Id};
  } else if (auto* close = RecordCast<CSurveyFileRecordLeveling_LC_LevelCloseLoop>(&record)) {
    fields = {&close->m_ClosedOnPoint};
  } else if (auto* sight = RecordCast<Reduced>(&record);
             sight && sight->m_eShotType == LevelShotType::ControlBenchMark) {
    fields = {&sight->m_PointObserved};
  }
  return fields;
}

}  // namespace

std::vector<CDbId*> GetControlBenchmarkFields(CSurveyFileRecord& record) {
  return ControlBenchmarkFields(record);
}

std::vector<const CDbId*> GetControlBenchmarkFields(const CSurveyFileRecord& record) {
  return ControlBenchmarkFields(record);
}

bool IsLevelLoopBenchmark(const CCorvaneDoc& job, const CDbId& point) {
  if (!point) return false;
  using Open = CSurveyFileRecordLeveling_LL_LevelOpenLoop;
  using Close = CSurveyFileRecordLeveling_LC_LevelCloseLoop;
  const auto loopOf = [](const CSurveyFileRecord& record) {
    if (const auto* close = RecordCast<Close>(&record)) return close->m_LoopIdClosed;
    if (const auto* sight = RecordCast<Reduced>(&record)) return sight->m_LoopIdObserved;
    return record.GetId();
  };
  for (const CSurveyFileRecord& record : job.GetRecordIndex().From<Open, Close, Reduced>(RecordPosition())) {
    const std::vector<const CDbId*> fields = GetControlBenchmarkFields(record);
    if (record.IsDeleted() || std::ranges::none_of(fields, [&](const CDbId* field) { return *field == point; }))
      continue;
    const auto* loop = job.FindRecord<Open>(loopOf(record));
    if (loop && !loop->IsDeleted()) return true;
  }
  return false;
}

bool RefuseMeasurementOverBenchmark(const CCorvaneDoc& job, const CPointRecord& namesake) {
  // The loops that open or close on a benchmark read it by its records, which a new point does not take over.
  if (!IsLevelLoopBenchmark(job, namesake.GetMetaDataId())) return false;
  MessageBoxTextType(FormatResourceStringValue(kBenchmarkNotReplaced, namesake.GetName()), MessageStyle::Error);
  return true;
}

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

  // A loop is known by its open record, which its readings name: one the job could not take is not opened at all.
  const CDbId openId = StoreLevelOpenLoop(loopName, benchmark->GetMetaDataId(), description);
  if (!openId) {
    ShowLevelError(framework::LoadResourceString(kLoopNotStored));
    return nullptr;
  }
  auto made = std::make_unique<CLevelLoopObject>();
  made->m_open = std::make_unique<LEV_LL_Loop_Open_Record>(
      LEV_LL_Loop_Open_Record{loopName, benchmark->GetMetaDataId(), benchmark->GetNorthing(), benchmark->GetEasting(),
                              benchmark->GetElevation(), QDateTime::currentDateTime(), description});
  CLevelLoopObject& loop = run.AddLoop(std::move(made));
  loop.m_loopNumber = run.CountLiveLevelLoops();
  loop.m_loopId = openId;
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

LevelLoopHeights JobLevelRecords::HeightsBefore(const Reduced& sight) const {
  LevelLoopHeights carried;
  for (const Reduced* each : m_job.GetRecordIndex().FindAll<Reduced>()) {
    if (each->GetId() == sight.GetId()) break;
    if (each->m_LoopIdObserved == sight.m_LoopIdObserved && !each->IsDeleted()) PassOn(carried, *each);
  }
  return carried;
}

std::optional<Reduced> JobLevelRecords::WorkOut(const Reduced& sight, const LevelLoopHeights& carried) const {
  std::vector<const CSurveyFileRecordLevelingObservation*> readings;
  for (const CDbId& id : sight.m_ObservationList)
    readings.push_back(m_job.FindRecord<CSurveyFileRecordLevelingObservation>(id));
  const std::optional<SightFigures> figures =
      ReduceSightReadings(sight.m_eBacksightOrForesight, readings, LevelTargetsOf(m_job));
  if (!figures) return std::nullopt;

  Reduced worked = sight;
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    if (IsSet(carried.elevation)) {
      worked.m_BSEL = carried.elevation;
    } else if (const std::optional<double> benchmark = OpeningBenchmarkElevation(m_job, sight);
               benchmark && !(std::abs(*benchmark - sight.m_BSEL) < kBenchmarkEdit)) {
      worked.m_BSEL = *benchmark;
    }
  } else if (IsSet(carried.heightOfInstrument)) {
    worked.m_ComputedHeightOfInstrument = carried.heightOfInstrument;
  }
  ApplySightFigures(worked, *figures);
  return worked;
}

std::optional<Reduced> JobLevelRecords::RecomputeLevelingReduced(const Reduced& sight, const LevelLoopHeights& carried,
                                                                 bool& stored) {
  const LevelSight side = sight.m_eBacksightOrForesight;
  if (side != LevelSight::Backsight && side != LevelSight::Foresight) return sight;
  std::optional<Reduced> worked = WorkOut(sight, carried);
  if (!worked || IsSameSight(*worked, sight)) return worked ? std::optional(sight) : std::nullopt;
  // The loops in memory hold the old heights until they are built again.
  m_job.GetCurrentSetup().GetLevelLoops().m_rebuildRequested = true;
  // `sight` may be the index's, which its new version replaces.
  if (!m_job.StoreRecord(NextVersionOf(*worked))) stored = false;
  return worked;
}

bool JobLevelRecords::RecomputeReducedLevel(const Reduced& record) {
  const Reduced sight = record;
  LevelLoopHeights carried = HeightsBefore(sight);
  bool stored = true;
  {
    CSurveyFileDelayWriteHelper writes(m_job);
    // The sights of the loop from this one on, each from the heights that the one before now passes on.
    bool reached = false;
    for (const Reduced* each : m_job.GetRecordIndex().FindAll<Reduced>()) {
      reached = reached || each->GetId() == sight.GetId();
      if (!reached || each->m_LoopIdObserved != sight.m_LoopIdObserved || each->IsDeleted()) continue;
      const std::optional<Reduced> now = RecomputeLevelingReduced(*each, carried, stored);
      if (!now && each->GetId() == sight.GetId()) return false;
      PassOn(carried, now ? *now : *each);
      if (!stored) break;
    }
    stored = writes.Finish() && stored;
  }
  m_job.RecalculateFrom(sight.GetId());
  return stored;
}

const CSurveyFileRecord* JobLevelRecords::ReduceLevelingReduced(const CSurveyFileRecord& record, LevelWalk& walk,
                                                                CSurveyFileRecordPointReduction& result) {
  const auto* sight = RecordCast<Reduced>(&record);
  if (!sight || sight->IsDeleted() || sight->m_eShotType == LevelShotType::PegTest) return nullptr;
  const auto* loop = m_job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(sight->m_LoopIdObserved);
  if (!loop || loop->IsDeleted()) return nullptr;

  const auto [entry, isFirst] = walk.try_emplace(sight->m_LoopIdObserved);
  if (isFirst) entry->second = HeightsBefore(*sight);
  bool stored = true;
  const std::optional<Reduced> now = RecomputeLevelingReduced(*sight, entry->second, stored);
  // Readings that give no figures leave the sight, and the point, as they were.
  PassOn(entry->second, now ? *now : *sight);
  if (!now || now->m_eBacksightOrForesight != LevelSight::Foresight || !GivesItsPointAnElevation(now->m_eShotType) ||
      !now->m_PointObserved || !IsSet(now->m_FSEL)) {
    return nullptr;
  }
  result = {};
  result.m_verticalSource = now->GetId();
  // As a point measured from a deleted station has no position, a point levelled from a deleted benchmark has no
  // elevation until the benchmark is restored.
  result.m_currentElevation = OpensOnDeletedPoint(m_job, *loop) ? kUnset : now->m_FSEL;
  return m_job.FindRecord(now->GetId());
}

CDbId JobLevelRecords::FindOpeningOnMovedBenchmark() const {
  std::unordered_set<CDbId> loops;
  for (const Reduced* sight : m_job.GetRecordIndex().FindAll<Reduced>()) {
    // A loop's first sight is its opening backsight, which nothing before it in the loop carries a height to.
    if (sight->IsDeleted() || sight->m_eShotType == LevelShotType::PegTest ||
        !loops.insert(sight->m_LoopIdObserved).second)
      continue;
    const auto* loop = m_job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(sight->m_LoopIdObserved);
    if (!loop || loop->IsDeleted() || sight->m_eBacksightOrForesight != LevelSight::Backsight) continue;
    const std::optional<double> benchmark = OpeningBenchmarkElevation(m_job, *sight);
    if (benchmark && !(std::abs(*benchmark - sight->m_BSEL) < kBenchmarkEdit) && WorkOut(*sight, {}))
      return sight->GetId();
  }
  return {};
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
