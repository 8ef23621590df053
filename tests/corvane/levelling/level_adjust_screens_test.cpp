#include "corvane/document/point_uses.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "level_screens_kit.h"

namespace corvane::test_levelling {
namespace {

constexpr DialogId kAdjustSetup{20814};
constexpr DialogId kAdjustDone{20813};
constexpr ControlId kLoops{2814};
constexpr ControlId kStartElsewhere{3320};
constexpr ControlId kStartPoint{2753};
constexpr ControlId kByDistance{3316};
constexpr ControlId kReport{695};
constexpr ControlId kSideshot{2710};
constexpr ControlId kTurnToBenchmark{2712};
constexpr ControlId kTurnToTurningPoint{2713};
constexpr TextId kNotAPointOfLoop{5414};
constexpr TextId kNoClosedLoops{4059};
constexpr TextId kNotStored{8984};
constexpr TextId kLeaveReadings{4096};

constexpr double kHeights = 1e-6;

class LevelAdjustScreens : public LevelScreensTest {
 protected:
  // BM1 100.000; backsight 1.234 at 20 m, collimation 101.234; TP1 0.934 at 20 m, 100.300.
  // TP1 backsight 1.512 at 20 m, collimation 101.812; sideshot S2 2.012, 99.800; BM2 1.808 at 20 m, 100.004.
  // BM2 is known at 100.000: a misclosure of +0.004 over two setups.
  void ObserveLoop() {
    OpenLoop();
    ObserveTheOpenLoop([&] {
      ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
      ExpectTurn(kSideshot, {{"1.512", "20"}, {"2.012", "10"}}, "S2");
      ExpectTurn(kTurnToBenchmark, {{"1.808", "20"}}, "BM2", true);
      surveyor.Cancel();
    });
    ASSERT_TRUE(Loop().m_closed);
    ASSERT_NEAR(job.Point("S2").GetElevation(), 99.800, kHeights);
  }

  /// The first two columns of each line of the adjustment's report, as the surveyor reads them.
  [[nodiscard]] QStringList ReportRows() {
    const auto& report = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kReport));
    QStringList rows;
    for (int row = 0; row < report.GetItemCount(); ++row)
      rows << report.GetItemText(row, 0) + ' ' + report.GetItemText(row, 1);
    return rows;
  }

  void AdjustLoop1() {
    AdjustALoop([&] {
      surveyor.Choose(kLoops, "Loop1");
      surveyor.Next();
      surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
      surveyor.Finish();
    });
  }

  /// Edit point on the point's record in the raw data, as the viewer's menu runs it, with the elevation typed in the
  /// point editor that it opens.
  void ChangeElevationInRawData(const QString& point, const QString& elevation) {
    constexpr ControlId kRawDataCommand{32894};
    constexpr DialogId kViewer{21086};
    constexpr DialogId kPointEditor{1857};
    constexpr ControlId kEditorTabs{489};
    constexpr ControlId kElevation{385};
    constexpr ControlId kEditPoint{102};
    CommandTable commands;
    RegisterEditorCommands(commands);
    surveyor.Expect(kViewer, [&] {
      CRawDataTreeCtrl& tree = dynamic_cast<CRawDataViewer&>(surveyor.Front().GetTopLevel()).GetTree();
      surveyor.Expect(kPointEditor, [&] {
        surveyor.Choose(kEditorTabs, "Location");
        surveyor.Type(kElevation, elevation);
        surveyor.Ok();
      });
      RawDataNode record{.kind = RawDataNodeKind::Link, .record = job.Point(point).GetMetaDataId()};
      tree.RunCommand(record, kEditPoint);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kRawDataCommand));
  }

  /// S3 at 99.400 from S2 at 99.900, in the job, on the run screen's next sideshot and in the job opened again.
  void ExpectLoop2ToFollowS2At99900() {
    EXPECT_NEAR(job.Point("S2").GetElevation(), 99.900, kHeights);
    EXPECT_NEAR(job.Point("S3").GetElevation(), 99.400, kHeights);
    ObserveTheOpenLoop([&] {
      ExpectPrompt({{"1.200", "10"}});
      surveyor.Expect(kResult, [&] {
        EXPECT_EQ(surveyor.Text(kElevationText), "99.700 m");
        surveyor.ExpectMessage(kLeaveReadings, DialogResult::Yes);
        surveyor.Cancel();
      });
      surveyor.Click(kSideshot);
      surveyor.Cancel();
    });
    job.Reopen();
    EXPECT_NEAR(job.Point("S2").GetElevation(), 99.900, kHeights);
    EXPECT_NEAR(job.Point("S3").GetElevation(), 99.400, kHeights);
  }

  /// Loop1 adjusted keys S2 in at 99.798; Loop2, opened on S2, levels S3 at 99.298 (backsight 1.000, sideshot 1.500)
  /// and stays open; BM2 given 100.010 and Loop1 adjusted again key S2 in at 99.803, after Loop2's sights.
  void LevelFromTheSideshotThatTheAdjustmentMovesTwice() {
    ObserveLoop();
    AdjustLoop1();
    ASSERT_NEAR(job.Point("S2").GetElevation(), 99.798, kHeights);
    ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Kerb line", "S2"));
    ObserveTheOpenLoop([&] {
      ExpectTurn(kSideshot, {{"1.000", "20"}, {"1.500", "10"}}, "S3");
      surveyor.Cancel();
    });
    ASSERT_NEAR(job.Point("S3").GetElevation(), 99.298, kHeights);
    ChangeElevation("BM2", "100.010", "BM2 is a point of the level loops.");
    AdjustLoop1();
  }
};

TEST_F(LevelAdjustScreens, TheMisclosureIsSharedOutAndStored) {
  ObserveLoop();
  AdjustALoop([&] {
    EXPECT_EQ(surveyor.Entries(kLoops), QStringList{"Loop1"});
    EXPECT_EQ(surveyor.Text(kStartPoint), "BM1");
    EXPECT_FALSE(surveyor.IsEnabled(kStartPoint));
    surveyor.Next();
    surveyor.Picture("level-adjust-preview");
    // The figure shared out is the known less the computed elevation, and says so: the close dialog's misclosure is
    // the computed less the known, +0.004.
    const QStringList rows = ReportRows();
    EXPECT_TRUE(rows.contains("Known less computed -0.004")) << rows.join('\n').toStdString();
    // The turning point is no point of the job, but its share is shown: half of the misclosure, after one of two
    // setups, at full precision.
    EXPECT_TRUE(rows.contains("'$TP1' 100.3 -0.002")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.join('\n').contains("not in the job")) << rows.join('\n').toStdString();
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  // Each setup takes half of the misclosure. The sideshot hangs from TP1 through setup 2's collimation, so it takes
  // TP1's -0.002: 99.798.
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.798, kHeights);
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.000, kHeights);
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.000, kHeights);
}

TEST_F(LevelAdjustScreens, ElevationsThatTheJobCannotTakeAreSaidSo) {
  ObserveLoop();
  AdjustALoop([&] {
    surveyor.Next();
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kNotStored);
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.800, kHeights);
}

TEST_F(LevelAdjustScreens, AStartPointOutsideTheLoopIsRefused) {
  ObserveLoop();
  job.AddPoint("Far", {6000, 3000, 50});
  AdjustALoop([&] {
    surveyor.Click(kStartElsewhere);
    surveyor.Type(kStartPoint, "Far");
    surveyor.ExpectMessage(kNotAPointOfLoop);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kAdjustSetup));
    surveyor.Cancel();
  });
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.800, kHeights);
}

TEST_F(LevelAdjustScreens, WithoutAClosedLoopThereIsNothingToAdjust) {
  OpenLoop();
  AdjustALoop([&] {
    EXPECT_EQ(surveyor.Entries(kLoops), QStringList{framework::LoadResourceString(kNoClosedLoops)});
    EXPECT_FALSE(surveyor.IsEnabled(framework::kIdWizardNext));
    EXPECT_FALSE(surveyor.IsEnabled(kStartPoint));
    surveyor.Cancel();
  });
  static_cast<void>(kByDistance);
}

// The opening benchmark is given a new height after the loop was closed: the adjustment works from it at once, as it
// does once the job is opened again. The closing benchmark keeps its known 100.000.
//   BM1 100.100, backsight 1.234: collimation 101.334; TP1 0.934: 100.400
//   TP1 backsight 1.512: collimation 101.912; S1 sideshot 2.000: 99.912; BM2 1.808: 100.104, so known less computed
//   is -0.104.
// S1 hangs from TP1, whose share of -0.052 corrects it: 99.860.
TEST_F(LevelAdjustScreens, ANewHeightOfTheOpeningBenchmarkReachesTheAdjustmentAtOnce) {
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    ExpectTurn(kSideshot, {{"1.512", "20"}, {"2.000", "10"}}, "S1");
    ExpectTurn(kTurnToBenchmark, {{"1.808", "20"}}, "BM2", true);
    surveyor.Cancel();
  });
  ChangeElevation("BM1", "100.100", "BM1 is a point of the level loops.");
  ASSERT_NEAR(job.Point("S1").GetElevation(), 99.912, kHeights);

  AdjustALoop([&] {
    surveyor.Next();
    const QStringList rows = ReportRows();
    EXPECT_TRUE(rows.contains("Known less computed -0.104")) << rows.join('\n').toStdString();
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.860, kHeights);
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.000, kHeights);
  job.Reopen();
  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.860, kHeights);
}

// The closing benchmark is given a new height after the loop was closed, 100.010 where it was 100.000: the loop closes
// on it, 0.006 above the run's 100.004, and the adjustment keeps it there. The sideshot takes TP1's half: 99.803.
TEST_F(LevelAdjustScreens, ANewHeightOfTheClosingBenchmarkIsWhatTheLoopIsAdjustedToAndKeeps) {
  ObserveLoop();
  ChangeElevation("BM2", "100.010", "BM2 is a point of the level loops.");
  AdjustALoop([&] {
    surveyor.Next();
    const QStringList rows = ReportRows();
    EXPECT_TRUE(rows.contains("Known elevation 100.01")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Known less computed 0.006")) << rows.join('\n').toStdString();
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.010, kHeights);
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.803, kHeights);
  job.Reopen();
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.010, kHeights);
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.803, kHeights);
}

// A second loop is opened on S2, which the first loop's adjustment keyed in at 99.798, and levels S3 from it:
// backsight 1.000 and sideshot 1.500 give 99.298. BM2 is then given 100.010 and the first loop adjusted again, which
// keys S2 in at 99.803: S3 follows it at once to 99.303, as the reopened job has it. The adjustment writes S2's new
// key-in after Loop2's sights, which a recalculation in the job's order reaches first.
TEST_F(LevelAdjustScreens, ALevelledPointFollowsTheBenchmarkThatAnAdjustmentMoves) {
  LevelFromTheSideshotThatTheAdjustmentMovesTwice();
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.803, kHeights);
  EXPECT_NEAR(job.Point("S3").GetElevation(), 99.303, kHeights);
  job.Reopen();
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.803, kHeights);
  EXPECT_NEAR(job.Point("S3").GetElevation(), 99.303, kHeights);
}

// S2, whose key-in the second adjustment wrote after Loop2's sights, is then keyed in at 99.900 by hand: S3 follows
// at once to 99.400, and Loop2's next sideshot, 1.200 from the same setup, is read from the collimation 100.900. The
// adjustment's new height has put S2's entries in the loops out of date, so the editor asks nothing.
TEST_F(LevelAdjustScreens, ALevelledPointFollowsAHandEditOfTheBenchmarkThatAnAdjustmentKeyedIn) {
  LevelFromTheSideshotThatTheAdjustmentMovesTwice();
  ChangeElevation("S2", "99.900", {});
  ExpectLoop2ToFollowS2At99900();
}

// The same edit made from the raw data, whose Edit point on the key-in opens the point editor.
TEST_F(LevelAdjustScreens, ALevelledPointFollowsAnEditOfTheBenchmarkFromTheRawData) {
  LevelFromTheSideshotThatTheAdjustmentMovesTwice();
  ChangeElevationInRawData("S2", "99.900");
  ExpectLoop2ToFollowS2At99900();
}

// Loop2 opens on BM2 at 100.000 once Loop1 is closed, and closes on BM1:
//   backsight 1.500, collimation 101.500; TP 1.400: 100.100; backsight 1.300, collimation 101.400
//   sideshot S7 1.900: 99.500; BM1 1.398: 100.002, so known less computed is -0.002 over two setups.
// Chosen second in the list of closed loops, it is adjusted from its own benchmark: S7, on the second setup, takes the
// turning point's -0.001.
TEST_F(LevelAdjustScreens, ALoopChosenAfterTheFirstIsAdjustedFromItsOwnBenchmark) {
  ObserveLoop();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Back along the kerb", "BM2"));
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.500", "20"}, {"1.400", "20"}});
    ExpectTurn(kSideshot, {{"1.300", "20"}, {"1.900", "10"}}, "S7");
    ExpectTurn(kTurnToBenchmark, {{"1.398", "20"}}, "BM1", true);
    surveyor.Cancel();
  });
  ASSERT_NEAR(job.Point("S7").GetElevation(), 99.500, kHeights);
  AdjustALoop([&] {
    EXPECT_EQ(surveyor.Entries(kLoops), QStringList({"Loop1", "Loop2"}));
    surveyor.Choose(kLoops, "Loop2");
    EXPECT_EQ(surveyor.Text(kStartPoint), "BM2");
    surveyor.Next();
    const QStringList rows = ReportRows();
    EXPECT_TRUE(rows.contains("Known less computed -0.002")) << rows.join('\n').toStdString();
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  EXPECT_NEAR(job.Point("S7").GetElevation(), 99.499, kHeights);
  EXPECT_NEAR(job.Point("S2").GetElevation(), 99.800, kHeights);
  job.Reopen();
  EXPECT_NEAR(job.Point("S7").GetElevation(), 99.499, kHeights);
}

// Loop2 opens on BM2, where Loop1 closed, and closes on BM1, where Loop1 opened: their new records mean that Loop1's
// entries of both no longer stand for their elevations, in the job that stays open as in the job opened again.
TEST_F(LevelAdjustScreens, ALoopOnTheBenchmarksOfAnotherMarksThemChangedThere) {
  ObserveLoop();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Back along the kerb", "BM2"));
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToBenchmark, {{"1.500", "20"}, {"1.496", "20"}}, "BM1", true);
    surveyor.Cancel();
  });
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    const CLevelLoopObject* first = Run().FindLevelLoopByName("Loop1");
    const CLevelLoopObject* second = Run().FindLevelLoopByName("Loop2");
    ASSERT_TRUE(first && second) << reopened;
    for (const char* name : {"BM1", "BM2"}) {
      EXPECT_FALSE(first->m_controlBenchmarks.HoldsCurrent(name)) << name << " reopened " << reopened;
      EXPECT_TRUE(second->m_controlBenchmarks.HoldsCurrent(name)) << name << " reopened " << reopened;
    }
  }
}

// A sideshot read before the first turn and one read after it, adjusted by either method:
//   BM1 100.000, backsight 1.234 at 30 m: collimation 101.234; S1 1.734 at 10 m: 99.500; TP1 0.934 at 20 m: 100.300
//   TP1 backsight 1.512 at 10 m: collimation 101.812; S2 2.012 at 10 m: 99.800; BM2 1.808 at 20 m: 100.004
// BM2 is known at 100.000: -0.004 to share. Each sideshot takes the correction of the point it hangs from: S1 that of
// BM1, nothing; S2 that of TP1, half by setups, and 50 of 80 m by distance (the backsights before its setup, 30 m, and
// the foresight to TP1, 20 m): -0.0025.
struct SideshotShare {
  bool byDistance;
  const char* s2Row;
  double s2;
};

class LevelAdjustSideshotShares : public LevelAdjustScreens, public testing::WithParamInterface<SideshotShare> {};

TEST_P(LevelAdjustSideshotShares, FollowThePointTheyHangFrom) {
  constexpr ControlId kEqualShares{3315};
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kSideshot, {{"1.234", "30"}, {"1.734", "10"}}, "S1");
    ExpectTurn(kTurnToTurningPoint, {{"0.934", "20"}});
    ExpectTurn(kSideshot, {{"1.512", "10"}, {"2.012", "10"}}, "S2");
    ExpectTurn(kTurnToBenchmark, {{"1.808", "20"}}, "BM2", true);
    surveyor.Cancel();
  });
  ASSERT_NEAR(job.Point("S1").GetElevation(), 99.500, kHeights);
  ASSERT_NEAR(job.Point("S2").GetElevation(), 99.800, kHeights);
  AdjustALoop([&] {
    surveyor.Click(GetParam().byDistance ? kByDistance : kEqualShares);
    surveyor.Next();
    const QStringList rows = ReportRows();
    EXPECT_TRUE(rows.contains("'S1' 99.5 (Sideshot) 0.0")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(GetParam().s2Row)) << rows.join('\n').toStdString();
    surveyor.Expect(kAdjustDone, [&] { surveyor.Cancel(); });
    surveyor.Finish();
  });
  // The points list marks the points of the loops; one that the adjustment moved has changed since it was levelled,
  // in the job that stays open as in the job opened again.
  const auto inLoops = [&](const char* name) {
    return GetPointDisplayFlags(job.Point(name)).testFlag(PointUse::LevelLoopPoint);
  };
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    EXPECT_NEAR(job.Point("S1").GetElevation(), 99.500, kHeights) << reopened;
    EXPECT_NEAR(job.Point("S2").GetElevation(), GetParam().s2, kHeights) << reopened;
    EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.000, kHeights) << reopened;
    EXPECT_TRUE(inLoops("BM1")) << reopened;
    EXPECT_TRUE(inLoops("S1")) << reopened;
    EXPECT_FALSE(inLoops("S2")) << reopened;
    EXPECT_TRUE(inLoops("BM2")) << reopened;
  }
}

INSTANTIATE_TEST_SUITE_P(Levelling, LevelAdjustSideshotShares,
                         testing::Values(SideshotShare{false, "'S2' 99.8 (Sideshot) -0.002", 99.798},
                                         SideshotShare{true, "'S2' 99.8 (Sideshot) -0.0025", 99.7975}));

}  // namespace
}  // namespace corvane::test_levelling
