/*
 * Checks that level loops rebuilt from a job's stored records match the loops that were kept in
 * memory while the records were written. The fixture writes raw readings, then the reduced
 * observation listing their ids, and enters both in its own run. Tests then reopen the job and
 * either replay it into an empty run or look at the run that the job's current setup holds after
 * opening. The order in which records are stored matters, since the replay depends on it: a
 * reading stored after its loop's close is reported. The later tests cover deletion of a loop and
 * the lookup of point names.
 */
#include "corvane/document/level_replay.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/point_uses.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/reading_reduction.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using platform::kUnset;

/// A level run stored as the result screens store it: readings, then the reduced observation that lists them, each
/// entered into the loop in memory as it is written.
class LevelReplayTest : public testing::Test {
 protected:
  LevelReplayTest() {
    job.AddPoint("BM1", {5000, 2000, 100.000});
    job.AddPoint("TP1", {5100, 2000, 100.300});
    job.AddPoint("S1", {5050, 2010, 99.234});
    // BM2 is known by its elevation, which a run read onto it does not replace.
    CNewVerticalKeyinPoint known(job, "BM2", {}, 100.000);
    known.m_classification = PointClassification::Control;
    // BM2 gets its point first, without an elevation, and the keyed-in source then supplies
    // 100.000. EXPECT_TRUE is used because a fatal ASSERT cannot be used in a constructor.
    EXPECT_TRUE(JobPointStore(job).AddVerticalKeyinSource(job.AddPoint("BM2", {5200, 2000, kUnset}), known));
  }

  // The loop "Loop1" must already be open in the run, since its pointer is used unchecked. A
  // failed ASSERT leaves only this helper, so the caller goes on to its next sight.
  void Store(LevelSight sight, const QString& point, LevelShotType type, std::initializer_list<double> readings,
             double distance) {
    CSurveyFileRecordLevelingReduced reduced;
    reduced.m_LoopIdObserved = run.FindLevelLoopByName("Loop1")->m_loopId;
    reduced.m_eBacksightOrForesight = sight;
    reduced.m_PointObserved = job.Point(point).GetMetaDataId();
    reduced.m_eShotType = type;
    for (double value : readings) {
      CSurveyFileRecordLevelingObservation reading;
      reading.m_eMethod = LevelMethod::ElectronicLevel;
      reading.SetElectronicReading(value, distance);
      const CDbId id = JobLevelRecords(job).StoreLevelingObservation(reading, nullptr, false);
      ASSERT_TRUE(id);
      reduced.m_ObservationList.push_back(id);
      // Only the fifth and sixth values, the reading and its distance, are set for an electronic
      // level; the rest stay unset.
      const LevelReadingValues values{kUnset, kUnset, kUnset, kUnset, value, distance, kUnset, kUnset, kUnset, kUnset};
      // The loop was created as "Loop1"; "loop1" here and "LOOP1" below succeed only because loops
      // are found by name in any letter case.
      ASSERT_TRUE(AddRawReadingToLoop(run, "loop1", sight, LevelMethod::ElectronicLevel, values, id, {}));
    }
    const CDbId id = JobLevelRecords(job).StoreLevelingReduced(reduced);
    ASSERT_TRUE(id);
    // A backsight on a turning point is taken on the point the loop stands on, under the name the turn gave it.
    const bool onTurningPoint = sight == LevelSight::Backsight && type == LevelShotType::TurningPoint;
    // The stored record still refers to the job's point TP1 by its id; only the entry in memory
    // goes under the turn's name, "$TP1".
    const QString name = onTurningPoint ? run.FindLevelLoopByName("Loop1")->m_currentPointName : point;
    ASSERT_TRUE(AddReducedObservationToLoop(job, run, "LOOP1", name, sight, type, {}, id));
    if (sight == LevelSight::Foresight && type == LevelShotType::TurningPoint) {
      // The turn screen moves the run on to the next setup.
      CLevelLoopObject& loop = *run.FindLevelLoopByName("Loop1");
      // A sideshot leaves the setup as it is, and the foresight onto BM2 is a BenchMark shot, so
      // neither comes through here. In the field book this step therefore runs once, after the
      // foresight to TP1.
      ++loop.m_nextTurningPointNumber;
      ++loop.m_turningPointTurns;
      loop.m_lastTurnKind = static_cast<int>(type);
      loop.m_backsightTaken = loop.m_foresightTaken = false;
    }
  }

  // The two readings on BM1 average 1.234, so the collimation is 101.234 and S1 lies at 99.234.
  // TP1 is 101.234 - 0.934 = 100.300, the next collimation 101.812, and BM2 comes out at 100.004,
  // which is 0.004 above its known elevation. The loop is left open, so a test that needs it
  // closed does that itself.
  void ObserveFieldBook() {
    ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop1", "Drainage", "BM1"));
    Store(LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {1.2338, 1.2342}, 30);
    Store(LevelSight::Foresight, "S1", LevelShotType::SideShot, {2.000}, 12);
    Store(LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, {0.934}, 28);
    Store(LevelSight::Backsight, "TP1", LevelShotType::TurningPoint, {1.512}, 25);
    Store(LevelSight::Foresight, "BM2", LevelShotType::BenchMark, {1.808}, 31);
  }

  /// Writes a reading and its reduced set of the loop, or of no loop, without entering them in the run.
  void StoreOnlyInTheJob(const CDbId& loop, LevelShotType type) {
    CSurveyFileRecordLevelingObservation reading;
    reading.m_eMethod = LevelMethod::ElectronicLevel;
    reading.SetElectronicReading(1.5, 20);
    const CDbId id = JobLevelRecords(job).StoreLevelingObservation(reading, nullptr, false);
    ASSERT_TRUE(id);
    CSurveyFileRecordLevelingReduced reduced;
    // The reading itself is given no loop; only the reduced set names one. An empty id here makes
    // a set that belongs to no loop.
    reduced.m_LoopIdObserved = loop;
    reduced.m_eBacksightOrForesight = LevelSight::Backsight;
    reduced.m_PointObserved = job.Point("TP1").GetMetaDataId();
    reduced.m_eShotType = type;
    reduced.m_ObservationList.push_back(id);
    ASSERT_TRUE(JobLevelRecords(job).StoreLevelingReduced(reduced));
  }

  /// The texts that the rebuild of the reopened job keeps for the surveyor.
  QStringList ReplayedMessages() {
    job.Reopen();
    // A new run is filled, not the fixture's, so the messages come from the stored records alone.
    LevelRun rebuilt;
    ReplayLevelRuns(job, rebuilt);
    QStringList texts;
    for (const LEV_ParseRawPushedMessages& message : rebuilt.Messages().Messages()) texts << message.text;
    return texts;
  }

  /// What a loop holds, in a form to compare: its entries' kinds, their points and heights.
  static QStringList Book(const CLevelLoopObject& loop) {
    QStringList rows;
    for (const auto& entry : loop.Entries()) {
      QString row = QString::number(static_cast<int>(entry->kind));
      // Entries without a shot add only their kind, so their place in the order is still compared.
      // Heights are written to six decimals and distances to three, which hides rounding noise
      // between two ways of computing them.
      if (const LEV_Shot_Record* shot = entry->Shot()) {
        row += " " + shot->pointName + " " + QString::number(shot->height, 'f', 6) + " " +
               QString::number(shot->distance, 'f', 3);
      }
      rows << row;
    }
    return rows;
  }

  JobBuilder job;
  // This run belongs to the test. The job's current setup holds another, which Store and
  // ObserveFieldBook do not fill.
  LevelRun run;
};

TEST_F(LevelReplayTest, StoredObservationsEnterTheLoop) {
  ObserveFieldBook();
  const CLevelLoopObject& loop = *run.FindLevelLoopByName("Loop1");
  EXPECT_NEAR(loop.m_currentElevation, 100.004, 1e-9);
  EXPECT_EQ(loop.m_currentPointName, "BM2");
  EXPECT_EQ(loop.m_sideshots.GetLevelNameAt(0), "S1");
  EXPECT_EQ(loop.m_turningPoints.GetLevelNameAt(0), "$TP1");
  EXPECT_EQ(loop.GetLastBenchmarkName(), "BM2");
  // 30 + 25: the sight on BM1 has two readings at 30 m, but its distance counts once.
  EXPECT_EQ(loop.m_backsightDistanceSum, 55);
  EXPECT_EQ(loop.m_foresightDistanceSum, 59);  // the sideshot's distance is not the run's
}

TEST_F(LevelReplayTest, ReopenedJobRebuildsTheLoopsAsStored) {
  ObserveFieldBook();
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", "End", closeId), 1);
  // This reference stays valid across the reopening below, because the loop belongs to the
  // fixture's run and not to the job.
  const CLevelLoopObject& live = *run.FindLevelLoopByName("Loop1");
  const QStringList stored = Book(live);
  const LevelLoopSummary liveSummary = *live.GetSummaryEntry()->Shot()->summary;

  job.Reopen();
  LevelRun rebuilt;
  ReplayLevelRuns(job, rebuilt);
  EXPECT_EQ(rebuilt.Messages().GetLevelMessageStatus(), LevelMessageStatus::None);
  ASSERT_EQ(rebuilt.CountLiveLevelLoops(), 1);
  const CLevelLoopObject& loop = *rebuilt.FindLevelLoopByName("LOOP1");
  EXPECT_EQ(Book(loop), stored);
  EXPECT_TRUE(loop.m_closed);
  EXPECT_TRUE(rebuilt.m_loopsBuilt);
  // A closed loop is not left current after the rebuild, while an open one is.
  EXPECT_TRUE(rebuilt.m_currentLoopName.isEmpty());
  EXPECT_EQ(loop.m_nextTurningPointNumber, live.m_nextTurningPointNumber);
  EXPECT_EQ(loop.m_turningPointTurns, 2);  // the rebuild counts the turn onto the closing benchmark as well
  EXPECT_TRUE(rebuilt.IsLevelControlBenchmark("BM2"));
  const LevelLoopSummary& summary = *loop.GetSummaryEntry()->Shot()->summary;
  EXPECT_NEAR(summary.computedClosingElevation, liveSummary.computedClosingElevation, 1e-7);
  EXPECT_EQ(summary.knownClosingElevation, liveSummary.knownClosingElevation);
  // The setups differ by 30 - 28 = 2 and 25 - 31 = -6. The largest is chosen by size and keeps its
  // sign, backsight less foresight.
  EXPECT_EQ(summary.largestSightDifference, -6);
}

TEST_F(LevelReplayTest, ReadingsOfAClosedLoopAreToldEachAndTheirSetEndsTheRebuild) {
  ObserveFieldBook();
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  // Stored after the close, so the replay meets these records when the loop is already closed. The
  // whole list is compared, which fixes the order: first the message for the reading, then the one
  // for its set.
  StoreOnlyInTheJob(run.FindLevelLoopByName("Loop1")->m_loopId, LevelShotType::TurningPoint);
  const QStringList messages = ReplayedMessages();
  EXPECT_EQ(messages, (QStringList{framework::FormatResourceStringValue(TextId{4566}, "Loop1"),
                                   framework::FormatResourceStringValue(TextId{4545}, "Loop1")}));
}

TEST_F(LevelReplayTest, ACloseStraightAfterAPegTestsReadingsIsTold) {
  ObserveFieldBook();
  // The set must be stored directly before the close, as that sequence is what brings up the
  // message. Other messages may stand beside it.
  StoreOnlyInTheJob({}, LevelShotType::PegTest);
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  const QStringList messages = ReplayedMessages();
  EXPECT_THAT(messages, testing::Contains(framework::FormatResourceStringValue(
                            TextId{4583}, framework::LoadResourceString(TextId{4580}))));
}

TEST_F(LevelReplayTest, OpenLoopIsRebuiltOpenAndCurrent) {
  ObserveFieldBook();
  job.Reopen();
  LevelRun rebuilt;
  ReplayLevelRuns(job, rebuilt);
  QString current;
  ASSERT_TRUE(rebuilt.SelectCurrentLevelLoop(current));
  EXPECT_EQ(current, "Loop1");
  LevelLoopTotals totals;
  // The misclosure is the run's 100.004 less the known 100.000, which BM2 has kept in the job's
  // points.
  ASSERT_EQ(ComputeLoopTotals(*rebuilt.FindLevelLoopByName("Loop1"), job.GetPointDatabase(), totals),
            LevelTotalsResult::Complete);
  EXPECT_NEAR(totals.misclosure, 0.004, 1e-9);
}

TEST_F(LevelReplayTest, DeletedBenchmarkStopsTheRebuildWithAMessage) {
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop1", "A description of twenty", "BM1"));
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop2", {}, "BM2"));
  // This second open record names a loop that is already open, differing only in letter case. The
  // rebuild still ends with two loops, but its log holds an error.
  ASSERT_TRUE(JobLevelRecords(job).StoreLevelOpenLoop("loop1", job.Point("BM1").GetMetaDataId(), {}));

  job.Reopen();
  LevelRun rebuilt;
  ReplayLevelRuns(job, rebuilt);
  EXPECT_EQ(rebuilt.CountLiveLevelLoops(), 2);
  // Of the 23 characters given, the rebuilt loop has the first 16.
  EXPECT_EQ(rebuilt.FindLevelLoopByName("Loop1")->m_open->description, "A description of");
  EXPECT_EQ(rebuilt.Messages().GetLevelMessageStatus(), LevelMessageStatus::Errors);
  int live = 0;
  int open = 0;
  rebuilt.GetLevelLoopCounts(live, open);
  EXPECT_EQ(live, -1);  // unknown while the log holds an error
}

TEST_F(LevelReplayTest, LiveEntryIsRefusedForAnUnknownLoop) {
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1"));
  test::Surveyor surveyor;
  // The message has to be announced before the call that shows it.
  surveyor.ExpectMessage(TextId{4548});
  EXPECT_FALSE(AddReducedObservationToLoop(job, run, "Loop9", "BM1", LevelSight::Backsight,
                                           LevelShotType::ControlBenchMark, {}, {}));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(LevelReplayTest, OpeningAJobRebuildsItsLoopsForTheWholeProgram) {
  ObserveFieldBook();
  job.Reopen();
  // Nothing here calls ReplayLevelRuns: opening the job alone has filled this book.
  const LevelLoopBook& book = job.GetCurrentSetup().GetLevelLoops();
  const CLevelLoopObject* loop = book.GetLevelRun().FindLevelLoopByName("Loop1");
  ASSERT_TRUE(loop);
  EXPECT_EQ(book.GetLevelRun().m_currentLoopName, "Loop1");
  EXPECT_TRUE(book.IsNameInLevelLoop(loop->m_loopId, "BM2"));
  // Point names within a loop are matched by exact letter case, unlike the names of loops.
  EXPECT_FALSE(book.IsNameInLevelLoop(loop->m_loopId, "bm2"));
  EXPECT_TRUE(GetPointDisplayFlags(job.Point("S1")).testFlag(PointUse::LevelLoopPoint));
  // The loop knows its turning point by the name the turn gave it.
  EXPECT_FALSE(GetPointDisplayFlags(job.Point("TP1")).testFlag(PointUse::LevelLoopPoint));
}

TEST_F(LevelReplayTest, ANewLevelRecordOnABenchmarkMarksItChanged) {
  job.Reopen();
  // Taken after the reopening, so that it refers to the run of the job as now open.
  LevelRun& documentRun = job.GetCurrentSetup().GetLevelLoops().GetLevelRun();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(documentRun, "Loop1", {}, "BM1"));
  EXPECT_TRUE(documentRun.IsLevelControlBenchmark("BM1"));
  // Another loop opened on the same benchmark: the first loop's entry no longer stands for its elevation.
  ASSERT_TRUE(JobLevelRecords(job).StoreLevelOpenLoop("Loop2", job.Point("BM1").GetMetaDataId(), {}));
  EXPECT_FALSE(documentRun.FindLevelLoopByName("Loop1")->m_controlBenchmarks.HoldsCurrent("BM1"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(LevelReplayTest, DeletingTheLoopOfAReducedObservation) {
  job.Reopen();
  LevelLoopBook& book = job.GetCurrentSetup().GetLevelLoops();
  LevelRun& documentRun = book.GetLevelRun();
  CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(documentRun, "Loop1", {}, "BM1");
  ASSERT_TRUE(loop);
  // The id is copied because the loop is gone from the run after the deletion, and the checks
  // below still need to ask for it.
  const CDbId loopId = loop->m_loopId;
  CSurveyFileRecordLevelingReduced sight;
  sight.m_LoopIdObserved = loopId;
  sight.m_eBacksightOrForesight = LevelSight::Backsight;
  sight.m_PointObserved = job.Point("BM1").GetMetaDataId();
  sight.m_eShotType = LevelShotType::ControlBenchMark;
  sight.m_VD = 1.234;
  const CDbId sightId = JobLevelRecords(job).StoreLevelingReduced(sight);
  ASSERT_TRUE(sightId);
  EXPECT_EQ(book.GetLatestLevelObservation(loopId), sightId);

  // A point's id is refused and leaves the loop in place, as the deletion that follows still finds
  // it.
  EXPECT_FALSE(
      JobLevelRecords(job).DeleteLevelLoopOfReduced(job.Point("BM1").GetMetaDataId(), true));  // not an observation
  ASSERT_TRUE(JobLevelRecords(job).DeleteLevelLoopOfReduced(sightId, true));
  EXPECT_FALSE(documentRun.FindLevelLoopById(loopId));
  EXPECT_TRUE(documentRun.m_currentLoopName.isEmpty());
  EXPECT_FALSE(book.GetLatestLevelObservation(loopId));
  EXPECT_FALSE(documentRun.IsPointInLevelLoops("BM1"));

  // Reopening rebuilds from the records, so a count of zero shows that the loop was deleted from
  // the job as well as from memory.
  job.Reopen();
  EXPECT_EQ(job.GetCurrentSetup().GetLevelLoops().GetLevelRun().CountLiveLevelLoops(), 0);
}

TEST_F(LevelReplayTest, PointNamesAndIdsOfALoop) {
  const CDbId bm1 = job.Point("BM1").GetMetaDataId();
  EXPECT_EQ(GetPointNameById(job, bm1), "BM1");
  EXPECT_EQ(GetPointIdByName(job, "BM1"), bm1);
  EXPECT_FALSE(GetPointIdByName(job, "bm9"));
  // An empty id yields a substitute text rather than an empty name.
  EXPECT_EQ(GetPointNameById(job, {}), "Pt DbId:0");
  EXPECT_EQ(CheckDifferentPointNames("BM1", "BM2"), 1);
  // An empty name counts as different and brings up no message. Only names equal in any letter
  // case give -3, after the surveyor has been told.
  EXPECT_EQ(CheckDifferentPointNames({}, "BM2"), 1);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{4554}, framework::DialogResult::Ok);
  EXPECT_EQ(CheckDifferentPointNames("BM1", "bm1"), -3);
}

}  // namespace
}  // namespace corvane
