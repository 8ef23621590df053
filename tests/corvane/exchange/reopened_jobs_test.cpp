#include <functional>
#include <tuple>
#include <vector>

#include "corvane/document/job_document.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/levelling/loop_adjustment.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/reading_reduction.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "rtk/records/output_data.h"
#include "support/program/station_job.h"

// A healthy job, whatever the surveyor did in it, opens again without a word of damage and with every record it held.
namespace corvane {
namespace {

using platform::kUnset;

using RecordKey = std::tuple<std::uint32_t, RecordType, int>;

/// Every record of the job by its number, type and flags, in the order of their numbers.
std::vector<RecordKey> RecordsOf(const CCorvaneDoc& job) {
  std::vector<RecordKey> keys;
  for (const CSurveyFileRecord& record : job.GetRecordIndex()) {
    keys.emplace_back(record.GetId().GetNumber(), record.GetTypeId(), record.GetRecordFlags().toInt());
  }
  std::ranges::sort(keys);
  return keys;
}

constexpr CLocation kStation{5000, 2000, 100};
constexpr CLocation kBacksight{5100, 2000, 100};
constexpr CLocation kMark{5030, 2040, 101};

void KeyPointsAndChangeThem(StationJob& job) {
  for (const char* name : {"1", "2", "3", "4"}) job.AddPoint(name, {5000.0 + name[0], 2000, 100});
  CPointRecord& second = job.Point("2");
  ASSERT_TRUE(job.DeletePoint(&second));
  ASSERT_TRUE(job.UndeletePoint(&second));
  ASSERT_TRUE(job.DeletePoint(&job.Point("3")));
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, "Purged")));
  job.AddNoteRecord(NoteType::User, "Kept");
}

void ShootFromASetup(StationJob& job) {
  job.AddPoint("1", kStation);
  job.AddPoint("2", kBacksight);
  job.Occupy("1", "2");
  job.Shoot("3", kMark);
  job.Shoot("4", kMark.Add({1, 1, 0}));
}

void MeanOfSetsEdited(StationJob& job) {
  ShootFromASetup(job);
  CRepSetList sets;
  sets.push_back(job.MeasureSet(job.Sight(kMark.Add({0.008, -0.006, 0}))));
  sets.push_back(job.MeasureSet(job.Sight(kMark.Add({-0.008, 0.006, 0}))));
  auto mean = job.Aim("5", kMark);
  mean.m_setObservations = &sets;
  mean.m_fromSetObservations = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(mean));
  sets[1].m_measureMask = {};
  ASSERT_TRUE(JobRepetitionRecords(job).StoreRepetitionSetVersion(sets[1]));
}

void RoadsStoredReplacedAndDeleted(StationJob& job) {
  job.AddPoint("1", kStation);
  JobRoads& roads = GetJobRoads(job);
  for (const char* name : {"Main", "Side", "Main"}) {
    ASSERT_TRUE(roads.Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad(name)), false));
  }
  CRoadRecord* side = nullptr;
  for (CRoadRecord* road : roads.Roads()) {
    if (road->GetName() == "Side") side = road;
  }
  ASSERT_NE(side, nullptr);
  ASSERT_TRUE(roads.Delete(side));
  job.AddPoint("2", kBacksight);
}

void LineSavedAndEdited(StationJob& job) {
  for (const char* name : {"1", "2", "3", "4"}) job.AddPoint(name, {5000.0 + 10 * name[0], 2000, 100});
  CPolyRecord line(PolyKind::Polyline);
  ASSERT_EQ(line.BuildFromText(job, "1,2,3"), PointListResult::Built);
  line.SetName("Fence");
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  ASSERT_EQ(line.BuildFromText(job, "1,2,3,4"), PointListResult::Built);
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
}

void MergedWithAnotherJob(StationJob& job) {
  job.StartJob("Other");
  MeanOfSetsEdited(job);
  job.StartJob("Test");
  job.AddPoint("10", kMark.Add({5, 5, 0}));
  job.AddPoint("11", kMark.Add({6, 5, 0}));
  ASSERT_TRUE(JobFileMerge(job, {.mode = ImportMode::Merge}).Merge(JobBuilder::PathOf("Other"), "Other"));
  job.AddPoint("12", kMark.Add({7, 5, 0}));
}

void SavedAs(StationJob& job) {
  RoadsStoredReplacedAndDeleted(job);
  ASSERT_TRUE(JobLifeCycle(job).SaveAs(JobBuilder::PathOf("Copy")));
  job.AddPoint("3", kMark);
}

void ReadStaff(LevelRun& run, CLevelLoopObject& loop, LevelSight sight, const QString& point, LevelShotType type) {
  constexpr double kStaff = 1.0;
  constexpr double kDistance = 20;
  const LevelReadingValues values{kUnset, kUnset, kUnset, kUnset, kStaff, kDistance, kUnset, kUnset, kUnset, kUnset};
  ASSERT_TRUE(AddRawReadingToLoop(run, "Loop1", sight, LevelMethod::ElectronicLevel, values, {}, {}));
  const LevelComplaints quiet = run.Complaints(true, "Loop1");
  ASSERT_TRUE(MakeReadingSet(quiet, loop, {}, sight, point, type, {}, loop.m_replayStadiaFactor));
  ASSERT_TRUE(MakeShotRecord(quiet, loop, {}, loop.m_heightOfInstrument, loop.m_currentElevation));
}

void LevelRunClosedAndAdjusted(StationJob& job) {
  job.AddPoint("BM1", {5000, 2000, 100});
  LevelRun run;
  CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1");
  ASSERT_TRUE(loop);
  ReadStaff(run, *loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark);
  ReadStaff(run, *loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint);
  job.AddPoint("TP1", {5000, 2010, 100});
  ReadStaff(run, *loop, LevelSight::Backsight, "TP1", LevelShotType::TurningPoint);
  ReadStaff(run, *loop, LevelSight::Foresight, "BM2", LevelShotType::BenchMark);
  job.AddPoint("BM2", {5000, 2020, 100.008});
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  LevelAdjustmentOutcome outcome;
  ASSERT_EQ(AdjustLevelLoop(job, run, {0, "BM1", "Loop1", LevelAdjustmentMethod::EqualShares}, outcome, true), 1);
}

void GnssPointAveragedTwice(StationJob& job) {
  constexpr double kApart = 2e-7;
  for (int observation = 0; observation < 3; ++observation) {
    CNewGpsPoint point(job, "A", "GNSS");
    auto position = std::make_shared<CRtkPositionOutputData>();
    position->m_position = {0.8 + observation * kApart, 0.2 - observation * kApart, 300.0 + observation};
    position->m_solutionType = SolutionType::Fixed;
    point.m_position = position;
    JobPointStore store(job);
    ASSERT_TRUE(observation == 0 ? store.StoreGnssObservation(point) != nullptr
                                 : store.StoreGnssPointAveragedGeodetic(point));
  }
}

void CompactedAfterChanges(StationJob& job) {
  MeanOfSetsEdited(job);
  ASSERT_TRUE(job.DeletePoint(&job.Point("4")));
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, "Purged")));
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  job.AddPoint("6", kMark.Add({2, 2, 0}));
}

// Any message as the job opens fails the test: the kit expects none.
TEST(ReopenedJobs, OpenSilentlyWithEveryRecord) {
  const struct {
    const char* work;
    std::function<void(StationJob&)> build;
  } cases[] = {
      {"points keyed, deleted, undeleted and a note purged", KeyPointsAndChangeThem},
      {"a setup with sideshots", ShootFromASetup},
      {"a mean of sets, one set changed", MeanOfSetsEdited},
      {"a line saved and edited", LineSavedAndEdited},
      {"a job merged with one of sets", MergedWithAnotherJob},
      {"a job saved under another name, then added to", SavedAs},
      {"a level run closed and adjusted", LevelRunClosedAndAdjusted},
      {"a GNSS point averaged from three observations", GnssPointAveragedTwice},
      {"roads stored, one replaced and one deleted", RoadsStoredReplacedAndDeleted},
      {"a job compacted after changes, then added to", CompactedAfterChanges},
  };
  for (const auto& [work, build] : cases) {
    SCOPED_TRACE(work);
    StationJob job;
    build(job);
    if (testing::Test::HasFatalFailure()) return;
    const std::vector<RecordKey> before = RecordsOf(job);
    const QString points = job.PointNames();
    const std::uint32_t highest = std::get<0>(before.back());

    job.Reopen();
    std::vector<RecordKey> after = RecordsOf(job);
    // The opening adds its own note, and nothing else.
    const auto added = std::ranges::partition(after, [&](const RecordKey& key) { return std::get<0>(key) <= highest; });
    for (const RecordKey& key : added) EXPECT_EQ(std::get<1>(key), RecordType::Note);
    after.erase(added.begin(), added.end());
    std::ranges::sort(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(job.PointNames(), points);
  }
}

}  // namespace
}  // namespace corvane
