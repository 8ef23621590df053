/*
 * Drives a level run from raw readings to a closed loop and checks heights, totals, messages and
 * refusals against figures worked by hand. Each test opens a loop on BM1 and books sights; a sight
 * passes through raw readings, a reduced set and a shot record, and the loop carries height of
 * instrument and elevation from one sight to the next, so sights must come in field order. Totals
 * and closing then work from what the loop holds. Complaints gather in the run's message log,
 * where tests read them back, while refusals shown to the surveyor must be announced before the
 * call that causes them.
 */
#include "corvane/setup/level_run.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/format/distance_format.h"
#include "corvane/settings/coordinate_display_order.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/reading_reduction.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

// Tolerance for computed values, since sums such as 100 + 1.234 - 0.934 are not exact in binary.
// Values merely carried over or summed from whole metres are compared with EXPECT_EQ instead.
constexpr double kHeights = 1e-9;

// Fills just the fifth and sixth values; the rest stay kUnset, which differs from a reading of
// zero.
LevelReadingValues Electronic(double reading, double distance) {
  return {kUnset, kUnset, kUnset, kUnset, reading, distance, kUnset, kUnset, kUnset, kUnset};
}

// Fills the first four values. The distance stays unset because it has to come from the wires and
// the factor.
LevelReadingValues ThreeWire(double upper, double middle, double lower, double factor) {
  return {upper, middle, lower, factor, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
}

/// A level run in the job, observed sight by sight as a field book books it.
class LevelRunTest : public testing::Test {
 protected:
  // Both benchmarks stand at 100.000, so the net rise of a run from BM1 to BM2 is also its
  // misclosure.
  LevelRunTest() {
    job.AddPoint("BM1", {5000, 2000, 100.000});
    job.AddPoint("BM2", {5400, 2100, 100.000});
  }

  // The returned loop is the one the run itself works on, so tests can change its state directly
  // and see what closing did to it.
  CLevelLoopObject& Open() {
    CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(run, "Loop1", "Drainage", "BM1");
    EXPECT_TRUE(loop);
    return *loop;
  }

  /// Books the readings of one sight and reduces them; the shot, or null.
  const LEV_Shot_Record* Sight(CLevelLoopObject& loop, LevelSight sight, const QString& point, LevelShotType type,
                               std::initializer_list<LevelReadingValues> readings,
                               LevelMethod method = LevelMethod::ElectronicLevel) {
    // All readings are booked before the reduction, so several readings in one call are averaged
    // into one set.
    for (const LevelReadingValues& values : readings) {
      EXPECT_TRUE(AddRawReadingToLoop(run, loop.GetLoopName(), sight, method, values, {}, {}));
    }
    // A refused set ends the sight with null and no shot is attempted; the raw readings have
    // already been booked by then.
    if (!MakeReadingSet(Quiet(), loop, {}, sight, point, type, {}, loop.m_replayStadiaFactor)) return nullptr;
    // The height and elevation handed over are those the loop holds at this moment: a foresight is
    // reduced from the collimation that the backsight before it left there.
    const auto* entry = MakeShotRecord(Quiet(), loop, {}, loop.m_heightOfInstrument, loop.m_currentElevation);
    return entry ? entry->Shot() : nullptr;
  }

  /// Setup 1: BM1 back 1.234 at 30 m, a sideshot S1 2.000, forward to TP1 0.934 at 28 m. Setup 2: TP1 back
  /// 1.512 at 25 m, forward to BM2 1.808 at 31 m. By height of collimation: 101.234, S1 99.234, TP1 100.300;
  /// 101.812, BM2 100.004. By rise and fall: +0.300, then -0.296, so BM2 closes 0.004 high.
  CLevelLoopObject& FieldBook() {
    // TP1 is sighted twice, forward from setup 1 and back from setup 2, which is what links the
    // two setups. Changing a reading or distance here shifts the expected totals in the tests that
    // use this book.
    CLevelLoopObject& loop = Open();
    Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {Electronic(1.234, 30)});
    Sight(loop, LevelSight::Foresight, "S1", LevelShotType::SideShot, {Electronic(2.000, 12)});
    Sight(loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, {Electronic(0.934, 28)});
    Sight(loop, LevelSight::Backsight, "TP1", LevelShotType::TurningPoint, {Electronic(1.512, 25)});
    Sight(loop, LevelSight::Foresight, "BM2", LevelShotType::BenchMark, {Electronic(1.808, 31)});
    return loop;
  }

  // Complaints raised through this go to the run's message log, so Logged() can read them
  // afterwards.
  LevelComplaints Quiet() { return run.Complaints(true, "Loop1"); }
  [[nodiscard]] QStringList Logged() const {
    QStringList texts;
    for (const auto& message : const_cast<LevelRun&>(run).Messages().Messages()) texts << message.text;
    return texts;
  }

  JobBuilder job;
  LevelRun run;
};

TEST_F(LevelRunTest, FieldBookReducesByHeightOfCollimation) {
  CLevelLoopObject& loop = Open();
  EXPECT_EQ(loop.m_currentPointName, "BM1");
  // Names are matched without regard to case.
  EXPECT_TRUE(run.IsLevelControlBenchmark("bm1"));
  EXPECT_EQ(run.m_currentLoopName, "Loop1");

  // The two readings average to (1.2338 + 1.2342) / 2 = 1.234 and (30.1 + 29.9) / 2 = 30.0. The
  // height of a backsight shot is the collimation, 100.000 + 1.234, not the elevation of the
  // point.
  const auto* back = Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark,
                           {Electronic(1.2338, 30.1), Electronic(1.2342, 29.9)});
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->height, 101.234, kHeights);
  EXPECT_NEAR(back->distance, 30.0, kHeights);

  const auto* side = Sight(loop, LevelSight::Foresight, "S1", LevelShotType::SideShot, {Electronic(2.000, 12)});
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->height, 99.234, kHeights);
  EXPECT_NEAR(loop.m_heightOfInstrument, 101.234, kHeights);  // a sideshot carries nothing on

  // Reduced from the same collimation as the sideshot: 101.234 - 0.934 = 100.300. Unlike the
  // sideshot, a turning point becomes the loop's current elevation, from which the next setup
  // starts.
  const auto* turn = Sight(loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, {Electronic(0.934, 28)});
  ASSERT_TRUE(turn);
  EXPECT_NEAR(turn->height, 100.300, kHeights);
  EXPECT_NEAR(loop.m_currentElevation, 100.300, kHeights);
  EXPECT_TRUE(Logged().isEmpty()) << Logged().join('\n').toStdString();
}

TEST_F(LevelRunTest, TotalsGiveMisclosureAndSightBalance) {
  CLevelLoopObject& loop = FieldBook();
  LevelLoopTotals totals;
  ASSERT_EQ(ComputeLoopTotals(loop, job.GetPointDatabase(), totals), LevelTotalsResult::Complete);
  // Backsights 1.234 + 1.512 = 2.746 less foresights 0.934 + 1.808 = 2.742. The sideshot's 2.000
  // is left out.
  EXPECT_NEAR(totals.backsightReadings - totals.foresightReadings, 0.004, kHeights);  // the rise of the run
  EXPECT_NEAR(totals.computedClosingElevation, 100.004, kHeights);
  EXPECT_EQ(totals.knownClosingElevation, 100.000);
  EXPECT_NEAR(totals.misclosure, 0.004, kHeights);
  EXPECT_EQ(totals.backsightDistances, 55);
  EXPECT_EQ(totals.foresightDistances, 59);  // sideshots are no part of the run
  EXPECT_EQ(totals.shortestBacksight, 25);
  EXPECT_EQ(totals.longestForesight, 31);
  // Backsight less foresight per setup: 30 - 28 = 2, then 25 - 31 = -6. The largest is picked by
  // size and keeps its sign.
  EXPECT_EQ(totals.largestSightDifference, -6);
  EXPECT_EQ(totals.closingPoint, job.Point("BM2").GetMetaDataId());
}

// The benchmark has moved 1.1 mm since the loop opened on it, less than a millimetre along either axis.
TEST_F(LevelRunTest, TheSummaryTellsOfABenchmarkMovedSinceTheLoopOpenedInTheSurveyorsOrder) {
  CLevelLoopObject& loop = FieldBook();
  // The opening record is shifted rather than the job's point, which has the same effect as a
  // later move. The distance is 0.0008 times the square root of 2, about 0.0011, though each axis
  // differs by just 0.0008.
  loop.m_open->easting -= 0.0008;
  loop.m_open->northing -= 0.0008;
  // The display order is a program-wide setting. It must be in force while the summary is made,
  // since the message is worded then, and it is put back before the check so that other tests keep
  // theirs.
  const CoordinateDisplayOrder kept = GetCoordinateDisplayOrder();
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  std::ignore = MakeLoopSummaryRecord(Quiet(), loop, job.GetPointDatabase(), {});
  SetCoordinateDisplayOrder(kept);
  const QString expected =
      framework::FormatResourceStringValue(TextId{5827}, "BM1", FormatCoordinate(4999.9992),
                                           FormatCoordinate(1999.9992), FormatCoordinate(5000), FormatCoordinate(2000));
  EXPECT_THAT(Logged(), testing::Contains(expected)) << Logged().join('\n').toStdString();
}

TEST_F(LevelRunTest, TotalsWithAPendingSetup) {
  CLevelLoopObject& loop = Open();
  Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {Electronic(1.234, 30)});
  LevelLoopTotals totals;
  // A lone backsight leaves the run without an end point, so the misclosure must stay unset rather
  // than read as zero.
  EXPECT_EQ(ComputeLoopTotals(loop, job.GetPointDatabase(), totals), LevelTotalsResult::NoClosingPoint);
  EXPECT_FALSE(IsSet(totals.misclosure));

  loop.m_backsightDistance = 30;
  // A foresight not yet booked: 1.230 at 29 m. Against the collimation 101.234 it gives 100.004,
  // hence 0.004 over BM2, and the sight difference is 30 - 29 = 1 using the backsight distance set
  // on the loop.
  const LevelPendingSetup pending{kUnset, 29, kUnset, 1.230};
  EXPECT_EQ(ComputeLoopTotals(loop, job.GetPointDatabase(), totals, &pending, "BM2", 100.004),
            LevelTotalsResult::Complete);
  EXPECT_NEAR(totals.misclosure, 0.004, kHeights);
  EXPECT_EQ(totals.largestSightDifference, 1);
  // An elevation passed in does not make up for a closing point that the job does not know.
  EXPECT_EQ(ComputeLoopTotals(loop, job.GetPointDatabase(), totals, &pending, "NOWHERE", 100.004),
            LevelTotalsResult::ClosingPointNotInJob);

  // Readings 1.5 and 1.4 raise 100.000 to 100.1, but neither sight has a distance. The totals
  // still complete, with both distance sums unset instead of partial.
  const LevelPendingSetup singleWire{kUnset, kUnset, 1.5, 1.4};
  ASSERT_EQ(ComputeLoopTotals(loop, job.GetPointDatabase(), totals, &singleWire, "BM2", 100.1, true, true),
            LevelTotalsResult::Complete);
  EXPECT_FALSE(IsSet(totals.backsightDistances));
  EXPECT_FALSE(IsSet(totals.foresightDistances));
}

TEST_F(LevelRunTest, ClosingWritesTheRecordAndSummary) {
  CLevelLoopObject& loop = FieldBook();
  CDbId closeId;
  // Success is returned as 1; the other tests compare the same int with values of two enums, one
  // for totals and one for closing. The loop is found although its name is written in other case.
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "LOOP1", "End of day", closeId), 1);
  EXPECT_TRUE(closeId);
  EXPECT_TRUE(loop.m_closed);
  EXPECT_TRUE(run.m_currentLoopName.isEmpty());
  EXPECT_TRUE(run.IsLevelControlBenchmark("BM2"));
  ASSERT_TRUE(loop.GetCloseRecord());
  // One set for each of the five sights, the sideshot included, though the totals leave it out.
  EXPECT_EQ(loop.GetCloseRecord()->sets.size(), 5u);
  ASSERT_TRUE(loop.GetSummaryEntry());
  const LevelLoopSummary& summary = *loop.GetSummaryEntry()->Shot()->summary;
  EXPECT_NEAR(summary.computedClosingElevation, 100.004, kHeights);
  EXPECT_EQ(summary.knownClosingElevation, 100.000);
  EXPECT_EQ(summary.largestSightDifference, -6);

  // A closed loop takes no more readings and cannot be made current.
  QString name = "Loop1";
  EXPECT_FALSE(run.SelectCurrentLevelLoop(name));
  int live = 0;
  int open = 0;
  run.GetLevelLoopCounts(live, open);
  // A closed loop still counts as live; it drops out of the open count alone.
  EXPECT_EQ(live, 1);
  EXPECT_EQ(open, 0);
}

TEST_F(LevelRunTest, CloseBeforeAnyForesightWritesNothing) {
  CLevelLoopObject& loop = Open();
  Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {Electronic(1.234, 30)});
  CDbId closeId;
  // The totals' own result comes back as the reason. The loop stays open and no id is handed out,
  // so the surveyor can go on observing.
  EXPECT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId),
            static_cast<int>(LevelTotalsResult::NoClosingPoint));
  EXPECT_FALSE(closeId);
  EXPECT_FALSE(loop.m_closed);
  EXPECT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Other", {}, closeId),
            static_cast<int>(LevelCloseResult::NoSuchLoop));
}

TEST_F(LevelRunTest, OpeningIsRefusedForATakenNameOrAnUnkeyedBenchmark) {
  Open();
  EXPECT_FALSE(JobLevelRecords(job).CreateLevelLoop(run, "LOOP1", {}, "BM1"));  // silently
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{4049});
  EXPECT_FALSE(JobLevelRecords(job).CreateLevelLoop(run, "Loop2", {}, "NOWHERE"));
  // Neither refusal may leave a half-made loop in the run.
  EXPECT_EQ(run.CountLiveLevelLoops(), 1);
}

TEST_F(LevelRunTest, ThreeWireSetAndReadingsAveragedOnlyOnce) {
  CLevelLoopObject& loop = Open();
  // The reading is the mean of the wires, (1.500 + 1.400 + 1.300) / 3 = 1.400, and the distance is
  // the wire interval times the factor, (1.500 - 1.300) x 100 = 20. The factor is also kept on the
  // loop.
  const auto* back = Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark,
                           {ThreeWire(1.500, 1.400, 1.300, 100)}, LevelMethod::ThreeWire);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->reading, 1.400, kHeights);
  EXPECT_NEAR(back->distance, 20.000, kHeights);
  EXPECT_EQ(loop.m_replayStadiaFactor, 100);

  // Nothing new to average for the same point.
  EXPECT_FALSE(MakeReadingSet(Quiet(), loop, {}, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {},
                              loop.m_replayStadiaFactor));
  // The second attempt leaves a single message; the first set was made without any.
  EXPECT_EQ(Logged().size(), 1);
}

TEST_F(LevelRunTest, MixedMethodsForOnePointAreRefused) {
  CLevelLoopObject& loop = Open();
  // Booked directly because Sight() takes one method per call. Both raw readings are accepted; the
  // clash shows up when they are reduced together.
  ASSERT_TRUE(AddRawReadingToLoop(run, "Loop1", LevelSight::Backsight, LevelMethod::ElectronicLevel,
                                  Electronic(1.4, 20), {}, {}));
  ASSERT_TRUE(AddRawReadingToLoop(run, "Loop1", LevelSight::Backsight, LevelMethod::ThreeWire,
                                  ThreeWire(1.5, 1.4, 1.3, 100), {}, {}));
  // Counted after the raw readings, so an equal count proves that the refused set added no entry
  // and removed none.
  const std::size_t entries = loop.Entries().size();
  EXPECT_FALSE(MakeReadingSet(Quiet(), loop, {}, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {},
                              loop.m_replayStadiaFactor));
  EXPECT_EQ(loop.Entries().size(), entries);
  EXPECT_EQ(run.Messages().GetLevelMessageStatus(), LevelMessageStatus::Errors);
}

TEST_F(LevelRunTest, SingleWireShotHasNoDistanceAndForesightNeedsABacksight) {
  CLevelLoopObject& loop = Open();
  const LevelReadingValues singleWire{kUnset, 1.111, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
  // No backsight has been taken, so there is no collimation to reduce from. The refusal does not
  // spoil the loop: the backsight after it still gives 100.000 + 1.111.
  EXPECT_FALSE(
      Sight(loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, {singleWire}, LevelMethod::SingleWire));
  const auto* back =
      Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {singleWire}, LevelMethod::SingleWire);
  ASSERT_TRUE(back);
  EXPECT_FALSE(IsSet(back->distance));
  EXPECT_NEAR(back->height, 101.111, kHeights);
}

TEST_F(LevelRunTest, NameListsAndMarksOfChangedPoints) {
  CLevelLoopObject& loop = Open();
  loop.AddShotNames("BM1", {}, "S1", {});
  // The dashes stand for an empty list of benchmarks.
  EXPECT_EQ(loop.GetLastBenchmarkName(), "---");  // a control benchmark stays out of the benchmarks
  loop.AddShotNames("BMx", {}, {}, "TP1");
  EXPECT_EQ(loop.GetLastBenchmarkName(), "BMx");

  // The point is marked, not removed: it no longer counts as a control benchmark but keeps its
  // place, which is why adding it again returns index 0.
  run.MarkLevelPointChanged("bm1");
  EXPECT_FALSE(run.IsLevelControlBenchmark("BM1"));
  EXPECT_EQ(loop.m_controlBenchmarks.AddLevelName("Bm1"), 0);  // adding it again unmarks it, spelled as before
  EXPECT_TRUE(run.IsLevelControlBenchmark("BM1"));
  EXPECT_EQ(loop.m_controlBenchmarks.GetLevelNameAt(0), "BM1");

  LevelNameList list;
  list.AddLevelName("A");
  list.AddLevelName("B");
  list.RemoveLevelName("a");
  EXPECT_EQ(list.GetLevelNameCount(), 1);
  EXPECT_EQ(MakeTurningPointName(12), "$TP12");
}

TEST_F(LevelRunTest, AnAbandonedResultScreenLeavesTheSetupAsItWas) {
  CLevelLoopObject& loop = Open();
  // The argument selects the action: 0 saves, 1 restores, and other values such as 2 below are
  // refused. Restoring needs an earlier save.
  EXPECT_FALSE(loop.SaveOrRestoreSetup(1));  // nothing saved yet
  Sight(loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, {Electronic(1.234, 30)});
  loop.m_backsightTaken = true;
  loop.m_backsightReading = 1.234;
  ASSERT_TRUE(loop.SaveOrRestoreSetup(0));
  // Stand in for what a result screen may change before it is abandoned. The restore must bring
  // back all three, so the height reads 101.234 again and not 200.
  loop.m_currentPointName = "TP1";
  loop.m_backsightTaken = false;
  loop.m_heightOfInstrument = 200;
  ASSERT_TRUE(loop.SaveOrRestoreSetup(1));
  QString point;
  double elevation = 0;
  double reading = 0;
  double height = 0;
  double distance = 0;
  ASSERT_TRUE(loop.GetCurrentSetup(point, elevation, reading, height, distance));
  EXPECT_EQ(point, "BM1");
  EXPECT_NEAR(height, 101.234, kHeights);
  EXPECT_EQ(reading, 1.234);
  EXPECT_FALSE(loop.SaveOrRestoreSetup(2));
}

TEST_F(LevelRunTest, RawReadingsAreRefusedForClosedAndAmbiguousLoops) {
  FieldBook();
  CDbId closeId;
  // The loop has to be closed first; the same reading on an open Loop1 would be accepted.
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{4545});
  EXPECT_FALSE(AddRawReadingToLoop(run, "Loop1", LevelSight::Backsight, LevelMethod::ElectronicLevel,
                                   Electronic(1.4, 20), {}, {}));
  // An unknown name is reported by how many open loops carry it, here none.
  surveyor.ExpectMessage("0 open level loops are named Nothing");
  EXPECT_FALSE(AddRawReadingToLoop(run, "Nothing", LevelSight::Backsight, LevelMethod::ElectronicLevel,
                                   Electronic(1.4, 20), {}, {}));
}

}  // namespace
}  // namespace corvane
