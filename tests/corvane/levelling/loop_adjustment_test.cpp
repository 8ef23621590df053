#include "corvane/levelling/loop_adjustment.h"

#include <gtest/gtest.h>

#include "corvane/document/job_level_records.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/reading_reduction.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::kUnset;

/// One setup of a run: the backsight point and distance, sideshots read from it, the foresight point and distance.
/// Every staff reads 1.000, so every point is computed at the benchmark's 100.000 and the misclosure is the closing
/// benchmark's known elevation less 100.
struct LevelSetup {
  QString back;
  double backDistance;
  QString forward;
  double forwardDistance;
  QStringList sideshots = {};
};

class LevelAdjustment : public testing::Test {
 protected:
  /// Opens on BM1 at 100, observes the setups and closes on the last foresight point, whose known elevation is
  /// 100 + misclosure. Every point is in the job at its computed elevation.
  void Observe(const std::vector<LevelSetup>& setups, double misclosure) {
    job.AddPoint("BM1", {5000, 2000, 100});
    CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1");
    ASSERT_TRUE(loop);
    for (const LevelSetup& setup : setups) {
      const bool onBenchmark = setup.back == "BM1";
      Sight(*loop, LevelSight::Backsight, setup.back,
            onBenchmark ? LevelShotType::ControlBenchMark : LevelShotType::TurningPoint, setup.backDistance);
      for (const QString& side : setup.sideshots) {
        Sight(*loop, LevelSight::Foresight, side, LevelShotType::SideShot, 15);
        AddPointOnce(side, 100);
      }
      const bool closing = &setup == &setups.back();
      Sight(*loop, LevelSight::Foresight, setup.forward,
            closing ? LevelShotType::BenchMark : LevelShotType::TurningPoint, setup.forwardDistance);
      AddPointOnce(setup.forward, closing ? 100 + misclosure : 100);
    }
    CDbId closeId;
    ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  }

  void AddPointOnce(const QString& name, double elevation) {
    if (!job.GetPointDatabase().FindPointByName(name))
      job.AddPoint(name, {5000, 2000 + 10.0 * job.GetPointDatabase().Points().size(), elevation});
  }

  void Sight(CLevelLoopObject& loop, LevelSight sight, const QString& point, LevelShotType type, double distance) {
    const LevelReadingValues values{kUnset, kUnset, kUnset, kUnset, 1.000, distance, kUnset, kUnset, kUnset, kUnset};
    ASSERT_TRUE(AddRawReadingToLoop(run, "Loop1", sight, LevelMethod::ElectronicLevel, values, {}, {}));
    const LevelComplaints quiet = run.Complaints(true, "Loop1");
    ASSERT_TRUE(MakeReadingSet(quiet, loop, {}, sight, point, type, {}, loop.m_replayStadiaFactor));
    ASSERT_TRUE(MakeShotRecord(quiet, loop, {}, loop.m_heightOfInstrument, loop.m_currentElevation));
  }

  int Adjust(const QString& start, LevelAdjustmentMethod method, bool commit = false) {
    outcome = {};
    return AdjustLevelLoop(job, run, {0, start, "Loop1", method}, outcome, commit);
  }

  [[nodiscard]] double Adjusted(const QString& name) const {
    for (const AdjustedPoints& point : outcome.adjusted) {
      if (point.name == name) return point.location.z;
    }
    return kUnset;
  }

  [[nodiscard]] QString Report() const {
    QStringList lines;
    for (const auto& line : outcome.lines) lines << QStringList(line.begin(), line.end()).join(" | ");
    return lines.join('\n');
  }

  JobBuilder job;
  LevelRun run;
  LevelAdjustmentOutcome outcome;
};

// A sideshot carries the correction of the turning point its height of instrument hangs from: by setups the share of
// the last foresight before it, by distance that of the sights run up to that foresight. One read before the first
// turn hangs from the start point and keeps its height.
TEST_F(LevelAdjustment, EqualSharesGiveEachSetupItsPart) {
  Observe({{"BM1", 20, "TP1", 20, {"S0"}},
           {"TP1", 20, "TP2", 20},
           {"TP2", 20, "TP3", 20, {"S1"}},
           {"TP3", 20, "BM2", 20, {"S3"}}},
          0.012);
  ASSERT_EQ(Adjust("BM1", LevelAdjustmentMethod::EqualShares), 1) << Report().toStdString();
  EXPECT_NEAR(Adjusted("S0"), 100.000, 1e-9);  // no foresight before it
  EXPECT_NEAR(Adjusted("TP1"), 100.003, 1e-9);
  EXPECT_NEAR(Adjusted("TP2"), 100.006, 1e-9);
  EXPECT_NEAR(Adjusted("S1"), 100.006, 1e-9);  // between the second and third foresight: 2 of 4
  EXPECT_NEAR(Adjusted("TP3"), 100.009, 1e-9);
  EXPECT_NEAR(Adjusted("S3"), 100.009, 1e-9);   // hangs from TP3
  EXPECT_NEAR(Adjusted("BM2"), 100.012, 1e-9);  // the run now closes
  EXPECT_TRUE(outcome.notes.isEmpty());         // a preview keeps no notes
  EXPECT_EQ(job.Point("TP1").GetElevation(), 100);
}

TEST_F(LevelAdjustment, SharesBySightDistance) {
  Observe({{"BM1", 60, "TP1", 59, {"S1"}}, {"TP1", 60, "BM2", 59, {"S2"}}}, -0.0238);
  ASSERT_EQ(Adjust("BM1", LevelAdjustmentMethod::ByDistance), 1) << Report().toStdString();
  // B = 120, F = 118: the run is 238 m. Neither a sideshot's own sight nor its setup's backsight counts.
  EXPECT_NEAR(Adjusted("S1"), 100.000, 1e-9);                       // 0 + 0
  EXPECT_NEAR(Adjusted("TP1"), 100 + 119.0 / 238 * -0.0238, 1e-9);  // 60 + 59: -0.0119
  EXPECT_NEAR(Adjusted("S2"), 99.9881, 1e-9);                       // 60 + 59, as TP1
  EXPECT_NEAR(Adjusted("BM2"), 100 - 0.0238, 1e-9);
}

TEST_F(LevelAdjustment, TheReportShowsCorrectionsBelowTheJobsDecimals) {
  Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "BM2", 20}}, 0.0004);
  ASSERT_EQ(Adjust("BM1", LevelAdjustmentMethod::EqualShares), 1) << Report().toStdString();
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("'TP1' 100.0 | 0.0002 | 100.0002"));
  // The totals name their unit in the list's unit column.
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("Share for each setup | 0.0002 | m"));
}

TEST_F(LevelAdjustment, StartingLaterLeavesThePointsBeforeAlone) {
  Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "TP2", 20}, {"TP2", 20, "BM2", 20}}, 0.010);
  ASSERT_EQ(Adjust("TP1", LevelAdjustmentMethod::EqualShares), 1) << Report().toStdString();
  EXPECT_EQ(Adjusted("TP1"), kUnset);
  EXPECT_NEAR(Adjusted("TP2"), 100.005, 1e-9);
  EXPECT_NEAR(Adjusted("BM2"), 100.010, 1e-9);
}

struct Refusal {
  bool reachesTp1Twice;
  const char* start;
  LevelAdjustmentMethod method;
  double misclosure;
  int result;
};

class LevelAdjustmentRefusals : public LevelAdjustment, public testing::WithParamInterface<Refusal> {};

TEST_P(LevelAdjustmentRefusals, AreReported) {
  if (GetParam().reachesTp1Twice) {
    Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "TP2", 20}, {"TP2", 20, "TP1", 20}, {"TP1", 20, "BM2", 20}},
            GetParam().misclosure);
  } else {
    Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "BM2", 20}}, GetParam().misclosure);
  }
  const QStringList notes = job.Notes();
  EXPECT_EQ(Adjust(GetParam().start, GetParam().method, true), GetParam().result) << Report().toStdString();
  EXPECT_TRUE(outcome.adjusted.empty());
  // Only the backup, which is taken before anything is checked, leaves its note.
  ASSERT_EQ(job.Notes().size(), notes.size() + 1);
  EXPECT_TRUE(job.Notes().back().startsWith("Backup ADJ_LEVEL"));
  EXPECT_EQ(job.Point("TP1").GetElevation(), 100);
}

INSTANTIATE_TEST_SUITE_P(Levelling, LevelAdjustmentRefusals,
                         testing::Values(Refusal{false, "BM1", LevelAdjustmentMethod::EqualShares, 0.0000008, -19},
                                         Refusal{true, "BM1", LevelAdjustmentMethod::EqualShares, 0.01, -12},
                                         Refusal{false, "BM2", LevelAdjustmentMethod::EqualShares, 0.01, -6},
                                         Refusal{false, "BM2", LevelAdjustmentMethod::ByDistance, 0.01, -5},
                                         Refusal{false, "NOWHERE", LevelAdjustmentMethod::EqualShares, 0.01, -9}));

TEST_F(LevelAdjustment, OpenLoopAndNoLoopAreRefused) {
  job.AddPoint("BM1", {5000, 2000, 100});
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1"));
  EXPECT_EQ(Adjust("BM1", LevelAdjustmentMethod::EqualShares), -4);
  EXPECT_EQ(AdjustLevelLoop(job, run, {-1, "BM1", "Loop1", LevelAdjustmentMethod::EqualShares}, outcome, false), -1);
  EXPECT_EQ(AdjustLevelLoop(job, run, {3, "BM1", "Loop1", LevelAdjustmentMethod::EqualShares}, outcome, false), -2);
  // A holder without loop-open data, as a peg test's is, is a loop that cannot be adjusted.
  auto holder = std::make_unique<CLevelLoopObject>();
  holder->m_pegTest = true;
  run.AddLoop(std::move(holder));
  EXPECT_EQ(AdjustLevelLoop(job, run, {1, "BM1", "Loop1", LevelAdjustmentMethod::EqualShares}, outcome, false), -3);
}

// Started on a turning point, a sideshot read before the next backsight has no sight run to share by.
TEST_F(LevelAdjustment, BySightDistanceASideshotBeforeAnyBacksightIsRefused) {
  job.AddPoint("BM1", {5000, 2000, 100});
  CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(run, "Loop1", {}, "BM1");
  ASSERT_TRUE(loop);
  Sight(*loop, LevelSight::Backsight, "BM1", LevelShotType::ControlBenchMark, 20);
  Sight(*loop, LevelSight::Foresight, "TP1", LevelShotType::TurningPoint, 20);
  AddPointOnce("TP1", 100);
  Sight(*loop, LevelSight::Foresight, "S1", LevelShotType::SideShot, 15);
  AddPointOnce("S1", 100);
  Sight(*loop, LevelSight::Backsight, "TP1", LevelShotType::TurningPoint, 20);
  Sight(*loop, LevelSight::Foresight, "BM2", LevelShotType::BenchMark, 20);
  AddPointOnce("BM2", 100.01);
  CDbId closeId;
  ASSERT_EQ(JobLevelRecords(job).CloseLevelLoop(run, "Loop1", {}, closeId), 1);
  EXPECT_EQ(Adjust("TP1", LevelAdjustmentMethod::ByDistance), -14) << Report().toStdString();
  EXPECT_TRUE(Report().contains(framework::LoadResourceString(TextId{5564}))) << Report().toStdString();
  // By setups it takes the start point's share, nothing; BM2 already stands at its known height, so nothing changes.
  ASSERT_EQ(Adjust("TP1", LevelAdjustmentMethod::EqualShares), 0) << Report().toStdString();
  EXPECT_NEAR(Adjusted("S1"), 100.000, 1e-9);
}

TEST_F(LevelAdjustment, CommitWritesElevationsNotesAndTheAdjustment) {
  Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "BM2", 20}}, 0.008);
  ASSERT_EQ(Adjust("BM1", LevelAdjustmentMethod::EqualShares, true), 1) << Report().toStdString();
  EXPECT_NEAR(job.Point("TP1").GetElevation(), 100.004, 1e-9);
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.008, 1e-9);
  EXPECT_EQ(job.Point("BM1").GetElevation(), 100);
  const QStringList notes = job.Notes();
  EXPECT_TRUE(notes.contains("Start point: BM1")) << notes.join('\n').toStdString();
  EXPECT_TRUE(notes.contains("Point TP1 now has the elevation 100.004 m.")) << notes.join('\n').toStdString();
  EXPECT_FALSE(notes.contains(QString()));
  EXPECT_TRUE(outcome.notes.isEmpty());

  // The adjusted elevations are the job's own, not the loop's.
  job.Reopen();
  EXPECT_NEAR(job.Point("TP1").GetElevation(), 100.004, 1e-9);
}

TEST_F(LevelAdjustment, ACommitThatTheJobCannotTakeIsNoSuccess) {
  Observe({{"BM1", 20, "TP1", 20}, {"TP1", 20, "BM2", 20}}, 0.008);
  {
    const test::FullDisk disk(0);
    EXPECT_EQ(Adjust("BM1", LevelAdjustmentMethod::EqualShares, true), kLevelAdjustmentNotStored);
  }
  EXPECT_TRUE(Report().contains(framework::LoadResourceString(TextId{8984}))) << Report().toStdString();
  job.Reopen();
  EXPECT_NEAR(job.Point("TP1").GetElevation(), 100.000, 1e-9);
}

}  // namespace
}  // namespace corvane
