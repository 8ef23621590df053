#include <QTabBar>

#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/levelling_commands.h"
#include "corvane/routines/result_rows.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/loop_totals.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/level_records.h"
#include "level_screens_kit.h"
#include "platform/ui/theme.h"
#include "support/sound_recorder.h"
#include "support/test_kit.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kNew{2726};
constexpr DialogId kNewSetup{20635};
constexpr ControlId kLoopName{2728};
constexpr ControlId kBenchmark{2753};
constexpr ControlId kLoopNotes{2698};
constexpr TextId kLoopStarted{4319};
constexpr TextId kLoopClosed{4066};
constexpr TextId kNotStored{8984};
constexpr ControlId kSideshot{2710};
constexpr ControlId kTurnToBenchmark{2712};
constexpr ControlId kTurnToTurningPoint{2713};
constexpr ControlId kSightBalance{2860};
constexpr ControlId kLoopSummary{2727};

constexpr double kHeights = 1e-6;

using Records = std::vector<const CSurveyFileRecordLevelingReduced*>;

class LevelRunScreens : public LevelScreensTest {
 protected:
  Records Reduced() {
    Records records;
    for (const auto* record : job.GetRecordIndex().FindAll<CSurveyFileRecordLevelingReduced>())
      records.push_back(record);
    return records;
  }
};

// The field book of the run, worked by the height of collimation:
//   BM1 100.000, backsight 1.234 at 30 m: collimation 101.234
//   S1 sideshot 2.000 at 12 m:            99.234
//   TP1 foresight 0.934 at 28 m:          100.300
//   TP1 backsight 1.512 at 25 m:          collimation 101.812
//   BM2 foresight 1.808 at 31 m:          100.004, against its known 100.000 a misclosure of +0.004
// Sights: backsights 55 m, foresights 59 m (the sideshot is no part of the run), a loop of 114 m.
TEST_F(LevelRunScreens, ALoopIsOpenedObservedAndClosedOnABenchmark) {
  GetJobDocument()->NextNames().lastDescription = "Kerb";
  ChooseALoop(
      [&] {
        surveyor.Expect(kNewSetup, [&] {
          surveyor.Type(kLoopName, "Loop1");
          surveyor.Type(kBenchmark, "BM1");
          surveyor.Next();
          surveyor.Type(kLoopNotes, "Drainage");
          surveyor.ExpectMessage(kLoopStarted);
          surveyor.Finish();
        });
        surveyor.Click(kNew);
      },
      [&] {
        // The new loop is current, so the run follows in it.
        ASSERT_TRUE(Run().FindLevelLoopByName("Loop1"));
        EXPECT_EQ(Run().m_currentLoopName, "Loop1");
        EXPECT_EQ(Loop().m_open->description, "Drainage");

        // A sideshot before any backsight reads the backsight on BM1 first.
        ExpectPrompt({{"1.234", "30"}, {"2.000", "12"}});
        surveyor.Expect(kResultWithBacksight, [&] {
          EXPECT_EQ(surveyor.Text(kElevationText), "99.234 m");
          surveyor.Picture("level-sideshot");
          // Each sight's buttons say what they do, and nothing is cut in a small window.
          surveyor.Resize(platform::kSmallestWindow);
          EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
          surveyor.Picture("level-sideshot-480");
          surveyor.Resize(platform::kUsualWindow);
          surveyor.Expect(kPointPrompt, [&] {
            surveyor.Type(kPointName, "S1");
            surveyor.Ok();
          });
          surveyor.Click(kStore);
        });
        surveyor.Click(kSideshot);

        // The turn hangs on the collimation of the backsight already read.
        ExpectPrompt({{"0.934", "28"}});
        surveyor.Expect(kResult, [&] {
          EXPECT_EQ(surveyor.Text(kElevationText), "100.300 m");
          surveyor.Click(kStore);
        });
        surveyor.Click(kTurnToTurningPoint);
        EXPECT_EQ(surveyor.Text(kSightBalance), "2.000 m");
        EXPECT_EQ(surveyor.Text(kLoopSummary), "Last point $TP1. Observations: 3, setups: 1.");
        surveyor.Picture("level-start");
        // Each step says in words where the next sight goes, and all four fit a small window.
        surveyor.Resize(platform::kSmallestWindow);
        for (const ControlId step : {kSideshot, kTurnToBenchmark, kTurnToTurningPoint})
          EXPECT_FALSE(surveyor.Text(step).isEmpty()) << static_cast<int>(step);
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
        surveyor.Resize(platform::kUsualWindow);

        ExpectPrompt({{"1.512", "25"}, {"1.808", "31"}});
        surveyor.Expect(kResultWithBacksight, [&] {
          EXPECT_EQ(surveyor.Text(ControlId{2705}), "New benchmark");  // a heading, not words within a prompt
          EXPECT_EQ(surveyor.Text(kElevationText), "100.004 m");
          surveyor.Expect(kPointPrompt, [&] {
            surveyor.Type(kPointName, "BM2");
            surveyor.Expect(kPointExists, [&] { surveyor.Click(kCloseLoopOnPoint); });
            surveyor.Ok();
          });
          surveyor.Expect(kCloseLoop, [&] { surveyor.Click(kCloseLoopButton); });
          surveyor.ExpectMessage(kLoopClosed);
          surveyor.Click(kStore);
        });
        surveyor.Click(kTurnToBenchmark);
        EXPECT_FALSE(surveyor.IsEnabled(kSideshot));
        surveyor.Cancel();
      });

  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.234, kHeights);
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 100.000, kHeights);  // a loop closes on its known elevation
  // The run's descriptions stay with the run: the points measured next are still proposed as before it.
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "Kerb");
  // Closing on BM2 stores no point: the next point is named on from the sideshot, not into the benchmarks' series.
  EXPECT_EQ(ProposedPointName(*GetJobDocument()), "S2");
  EXPECT_TRUE(Loop().m_closed);
  LevelLoopTotals totals;
  ASSERT_EQ(ComputeLoopTotals(Loop(), job.GetPointDatabase(), totals), LevelTotalsResult::Complete);
  EXPECT_NEAR(totals.misclosure, 0.004, kHeights);
  EXPECT_NEAR(totals.backsightDistances, 55, kHeights);
  EXPECT_NEAR(totals.foresightDistances, 59, kHeights);

  // Backsight and foresight of each setup: BM1 and S1, TP1, then TP1 and BM2.
  const Records reduced = Reduced();
  ASSERT_EQ(reduced.size(), 5u);
  const std::array<double, 5> readings{1.234, 2.000, 0.934, 1.512, 1.808};
  for (std::size_t i = 0; i < reduced.size(); ++i) EXPECT_NEAR(reduced[i]->m_VD, readings[i], kHeights) << i;
  EXPECT_EQ(reduced[0]->m_eShotType, LevelShotType::ControlBenchMark);
  EXPECT_EQ(reduced[1]->m_eShotType, LevelShotType::SideShot);
  EXPECT_EQ(reduced[2]->m_eShotType, LevelShotType::TurningPoint);
  EXPECT_EQ(reduced[4]->m_eShotType, LevelShotType::ControlBenchMark);
  EXPECT_NEAR(reduced[3]->m_ComputedHeightOfInstrument, 101.812, kHeights);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordLeveling_LC_LevelCloseLoop>().size(), 1u);
}

// A loop whose open record the job cannot take is not opened: its readings would name no loop. The surveyor is told,
// and the wizard stays open to try again.
TEST_F(LevelRunScreens, ALoopThatTheJobCannotTakeIsNotOpened) {
  ChooseALoop([&] {
    surveyor.Expect(kNewSetup, [&] {
      surveyor.Type(kLoopName, "Loop1");
      surveyor.Type(kBenchmark, "BM1");
      surveyor.Next();
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kNotStored);
      surveyor.Finish();
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    EXPECT_FALSE(Run().FindLevelLoopByName("Loop1"));
    EXPECT_TRUE(Run().m_currentLoopName.isEmpty());
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordLeveling_LL_LevelOpenLoop>().empty());
  JobLevelRecords(job).RebuildLevelLoops();
  EXPECT_EQ(Run().CountLiveLevelLoops(), 0);
}

// Read backsight, foresight, foresight, backsight: the prompt shows the order with the reading to take next in bold,
// close beside those taken before and those still to come, whichever reading it is.
TEST_F(LevelRunScreens, ThePromptMarksEachReadingOfTheOrderInTurn) {
  constexpr ControlId kBefore{2760};
  constexpr ControlId kCurrent{2762};
  constexpr ControlId kAfter{2761};
  GetSettings().m_level.levelSequence = true;
  OpenLoop();
  const auto expectCurrent = [&](const QString& before, const QString& current) {
    const QWidget& marked = surveyor.Find(kCurrent)->Widget();
    EXPECT_EQ(surveyor.Text(kBefore), before);
    EXPECT_EQ(surveyor.Text(kCurrent), current);
    EXPECT_TRUE(marked.font().bold()) << current.toStdString();
    // Its box is as wide as its text: the gaps on either side belong to the texts before and after it.
    EXPECT_LE(marked.width(), marked.sizeHint().width()) << current.toStdString();
  };
  ObserveTheOpenLoop([&] {
    surveyor.Expect(kShotsPrompt, [&] {
      surveyor.Resize(platform::kUsualWindow);
      expectCurrent("[ ", "B1");
      surveyor.Picture("level-prompt-order");
      KeyIn("1.234", "20");
      expectCurrent("[ B1>", "F1");
      KeyIn("0.934", "20");
      expectCurrent("[ B1>F1>", "F2");
      KeyIn("0.936", "20");
      expectCurrent("[ B1>F1>F2>", "B2");
      EXPECT_TRUE(surveyor.Text(kAfter).startsWith(" ]")) << surveyor.Text(kAfter).toStdString();
      KeyIn("1.236", "20");
    });
    surveyor.Expect(kResultWithBacksight, [&] {
      surveyor.ExpectMessage(TextId{4096}, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kTurnToTurningPoint);
    surveyor.Cancel();
  });
}

TEST_F(LevelRunScreens, ALevelRunWithNoLoopOpenSaysSoBeforeItOffersTheLoops) {
  constexpr TextId kNoLoopOpen{4318};
  const test::SoundRecorder sounds;
  surveyor.ExpectMessage(kNoLoopOpen);
  RunCommand(kLevelRunCommand, {{kLoopsScreen, [&] { surveyor.Cancel(); }}});
  EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 1) << "the information sound";
  EXPECT_FALSE(Run().FindLevelLoopByName("Loop1"));
}

TEST_F(LevelRunScreens, TheRunsTabTitlesFitASmallWindow) {
  constexpr ControlId kLevelRun{33096};
  constexpr DialogId kRunDialog{1898};
  constexpr ControlId kTabs{597};
  OpenLoop();
  CommandTable commands;
  RegisterLevellingCommands(commands);
  surveyor.Expect(kRunDialog, [&] {
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      surveyor.Resize(size);
      // The notes tab, chosen, is where a title would run out of room first.
      surveyor.Choose(kTabs, 1);
      surveyor.Picture(QString("level-run-notes-%1").arg(size.width()));
      // A tab bar wider than its room either cuts its titles short or scrolls them.
      for (const QTabBar* tabs : surveyor.Front().Widget().findChildren<QTabBar*>())
        EXPECT_LE(tabs->sizeHint().width(), tabs->width()) << size.width();
      surveyor.Choose(kTabs, 0);
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kLevelRun));
}

}  // namespace
}  // namespace corvane::test_levelling

namespace corvane::test_levelling {
namespace {

// Four setups through three turning points, with an intermediate sight of 5 m on 20 m sights in the second, back to
// BM2 at its known 100.000: BM1 100.000 +1.234 -0.934, +1.512 -1.100, +1.300 -1.200, +1.400 -2.212 gives 100.000.
TEST_F(LevelRunScreens, FourSetupsAreCountedAsFourAndTheKnownPointIsOfferedToCloseOn) {
  LevelSettings& level = GetSettings().m_level;
  level.checkSightBalancePerSetup = true;
  level.sightBalancePerSetup = 5;
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    // The intermediate sight is 15 m shorter than its backsight, and carries no height on: no balance to ask about.
    ExpectTurn(kSideshot, {{"1.512", "20"}, {"2.012", "5"}}, "S1");
    EXPECT_FALSE(surveyor.Messages().join('\n').contains("do not balance"))
        << surveyor.Messages().join('\n').toStdString();
    ExpectTurn(kTurnToTurningPoint, {{"1.100", "20"}});
    ExpectTurn(kTurnToTurningPoint, {{"1.300", "20"}, {"1.200", "20"}});
    ExpectPrompt({{"1.400", "20"}, {"2.212", "20"}});
    surveyor.Expect(kResultWithBacksight, [&] {
      surveyor.Expect(kPointPrompt, [&] {
        surveyor.Type(kPointName, "BM2");
        // Enter takes the choice that a run reaching a known point is there for.
        surveyor.Expect(kPointExists, [&] { surveyor.Press(Qt::Key_Return); });
        surveyor.Ok();
      });
      surveyor.Expect(kCloseLoop, [&] { surveyor.Click(kCloseLoopButton); });
      surveyor.ExpectMessage(kLoopClosed);
      surveyor.Click(kStore);
    });
    surveyor.Click(kTurnToBenchmark);
    EXPECT_TRUE(surveyor.Text(kLoopSummary).endsWith("setups: 4.")) << surveyor.Text(kLoopSummary).toStdString();
    surveyor.Cancel();
  });
  EXPECT_TRUE(Loop().m_closed);
}

// A turn onto BM2, a benchmark of the job, names it on its screen: while the closure is looked at, and when it is
// refused and the screen stays open. Once the loop is closed no setup stands on BM2, so the run page shows no backsight
// reading, height of instrument or distance of the setup before beside it.
TEST_F(LevelRunScreens, ATurnOntoAKnownBenchmarkNamesItAndTheClosedRunShowsNoSetup) {
  constexpr ControlId kHeading{2705};
  constexpr ControlId kBacksightReading{2907};
  constexpr ControlId kHeightOfInstrument{432};
  constexpr ControlId kBacksightDistance{2905};
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    ExpectTurn(kSideshot, {{"1.512", "20"}, {"1.600", "10"}}, "S1");
    ExpectPrompt({{"1.808", "20"}});
    surveyor.Expect(kResult, [&] {
      EXPECT_EQ(surveyor.Text(kHeading), "New benchmark");
      const auto nameBM2 = [&] {
        surveyor.Expect(kPointPrompt, [&] {
          surveyor.Type(kPointName, "BM2");
          surveyor.Expect(kPointExists, [&] { surveyor.Click(kCloseLoopOnPoint); });
          surveyor.Ok();
        });
      };
      nameBM2();
      surveyor.Expect(kCloseLoop, [&] { surveyor.Cancel(); });
      surveyor.Click(kStore);
      ASSERT_TRUE(surveyor.IsOpen(kResult)) << "a refused closure stores nothing";
      EXPECT_EQ(surveyor.Text(kHeading), "BM2");

      nameBM2();
      surveyor.Expect(kCloseLoop, [&] { surveyor.Click(kCloseLoopButton); });
      surveyor.ExpectMessage(TextId{4066});
      surveyor.Click(kStore);
    });
    // Before the turn the page showed the backsight read at this setup.
    EXPECT_EQ(surveyor.Text(kBacksightReading), "1.512");
    surveyor.Click(kTurnToBenchmark);
    ASSERT_TRUE(Loop().m_closed);
    for (const ControlId field : {kBacksightReading, kHeightOfInstrument, kBacksightDistance})
      EXPECT_EQ(surveyor.Text(field), "---") << static_cast<int>(field);
    surveyor.Cancel();
  });
}

// The staff cannot stand on the benchmark the instrument was set up from: its name, in any letter case, is refused.
TEST_F(LevelRunScreens, ATurnOntoTheOccupiedBenchmarkIsRefused) {
  constexpr TextId kSamePoint{4554};
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectPrompt({{"1.512", "20"}, {"1.808", "20"}});
    surveyor.Expect(kResultWithBacksight, [&] {
      surveyor.Expect(kPointPrompt, [&] {
        surveyor.Type(kPointName, "bm1");
        surveyor.Expect(kPointExists, [&] { surveyor.Click(kCloseLoopOnPoint); });
        surveyor.Ok();
      });
      surveyor.ExpectMessage(kSamePoint);
      surveyor.Click(kStore);
      EXPECT_TRUE(surveyor.IsOpen(kResultWithBacksight)) << "nothing is stored";
      EXPECT_EQ(surveyor.Text(ControlId{2705}), "New benchmark") << "the refused point is no benchmark of the turn";
      surveyor.ExpectMessage(TextId{4096}, DialogResult::Yes);  // the readings are given up
      surveyor.Cancel();
    });
    surveyor.Click(kTurnToBenchmark);
    surveyor.Cancel();
  });
  EXPECT_FALSE(Loop().m_closed);
}

// A run that turns back onto the benchmark it opened on, stored as levelled to that point, gives the benchmark the
// run's elevation, 100.002, and it keeps it: the loop opens from the elevation it had before, where each opening of the
// job raised the benchmark by the misclosure again, to 100.004, 100.006 and 100.008, without a word. So do two loops
// that each level the benchmark that the other opened on, where both rose at each opening.
TEST_F(LevelRunScreens, ABenchmarkThatItsOwnRunLevelledKeepsTheRunsElevation) {
  constexpr ControlId kLevelToPoint{2877};
  // A turning point, then a turn onto the benchmark, levelled to it: 100.300 above the loop's own, less the foresight.
  const auto levelOnto = [&](const QString& benchmark, const QString& foresight) {
    ObserveTheOpenLoop([&] {
      ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
      ExpectPrompt({{"1.512", "20"}, {foresight, "20"}});
      surveyor.Expect(kResultWithBacksight, [&] {
        surveyor.Expect(kPointPrompt, [&] {
          surveyor.Type(kPointName, benchmark);
          surveyor.Expect(kPointExists, [&] { surveyor.Click(kLevelToPoint); });
          surveyor.Ok();
        });
        surveyor.Click(kStore);
      });
      surveyor.Click(kTurnToBenchmark);
      surveyor.Cancel();
    });
  };
  const auto keepsOnEachOpening = [&](double bm1, double bm2) {
    for (int opening = 0; opening < 3; ++opening) {
      job.Reopen();
      EXPECT_NEAR(job.Point("BM1").GetElevation(), bm1, kHeights) << opening;
      EXPECT_NEAR(job.Point("BM2").GetElevation(), bm2, kHeights) << opening;
    }
  };

  OpenLoop();
  levelOnto("BM1", "1.810");
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.002, kHeights);
  keepsOnEachOpening(100.002, 100.000);

  // Loop1 goes on from BM1 as it now stands and levels BM2, 100.014; Loop2 opens on BM2 and levels BM1, 100.006.
  levelOnto("BM2", "1.800");
  JobLevelRecords(job).RebuildLevelLoops();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Back", "BM2"));
  levelOnto("BM1", "1.820");
  EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.006, kHeights);
  keepsOnEachOpening(100.006, 100.014);
}

// The loop closes 0.004 high where 0.003 is allowed: the close dialog marks the misclosure, and Close closes, whether
// or not the misclosure is checked.
TEST_F(LevelRunScreens, ClosingOutOfToleranceMarksTheMisclosureAndCloses) {
  constexpr ControlId kClosingList{695};
  GetSettings().m_level.checkMaxLoopMisclosure = true;
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    ExpectTurn(kTurnToBenchmark, {{"1.512", "20"}, {"1.808", "20"}}, "BM2", true, [&] {
      const auto& list = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kClosingList));
      QStringList rows;
      for (int row = 0; row < list.GetItemCount(); ++row) rows << list.GetItemText(row, 0);
      EXPECT_TRUE(rows.join('\n').contains(framework::LoadResourceString(TextId{7348})))
          << rows.join('\n').toStdString();
    });
    surveyor.Cancel();
  });
  EXPECT_TRUE(Loop().m_closed);
  // The closed loop's summary: each line's figure in the value column, its unit, if any, in the unit column.
  ChooseALoop([&] {
    const QStringList rows = ResultRows(surveyor, kClosingList);
    ASSERT_GE(rows.size(), 2);
    for (const QString& row : rows.mid(0, 2)) {
      const QStringList cells = row.split('|');
      ASSERT_EQ(cells.size(), 3) << row.toStdString();
      EXPECT_THAT(cells[1].toStdString(), testing::MatchesRegex(".*[0-9] [0-9]+:[0-9][0-9]:[0-9][0-9].*"));
      EXPECT_TRUE(cells[2].isEmpty()) << row.toStdString();
    }
    EXPECT_THAT(rows, testing::Contains(testing::Truly(
                          [](const QString& row) { return row.startsWith("Loop length|") && row.endsWith("|m"); })));
    surveyor.Cancel();
  });
}

// The loop's balance is bold only while it is past its tolerance, and in normal weight otherwise: once a turn brings
// it back within, it is not left a shade heavier than before it was marked.
TEST_F(LevelRunScreens, TheSightBalanceReturnsToItsPlainWeightOnceWithinItsTolerance) {
  LevelSettings& level = GetSettings().m_level;
  level.checkSightBalancePerSetup = false;
  level.checkSightBalancePerLoop = true;
  level.sightBalancePerLoop = 5;
  OpenLoop();
  ObserveTheOpenLoop([&] {
    const QWidget& balance = surveyor.Find(kSightBalance)->Widget();
    EXPECT_EQ(balance.font().weight(), QFont::Normal);

    // A sideshot's backsight counts before its foresight is read: 30 m ahead of the foresights is bold.
    ExpectPrompt({{"1.234", "30"}, {"2.000", "12"}});
    surveyor.Expect(kResultWithBacksight, [&] { StoreAs("S1"); });
    surveyor.Click(kSideshot);
    EXPECT_EQ(surveyor.Text(kSightBalance), "30.000 m");
    EXPECT_EQ(balance.font().weight(), QFont::Bold);

    ExpectTurn(kTurnToTurningPoint, {{"0.934", "28"}});
    EXPECT_EQ(surveyor.Text(kSightBalance), "2.000 m");
    EXPECT_EQ(balance.font().weight(), QFont::Normal);
    surveyor.Cancel();
  });
}

// A benchmark that a run started from is moved in the point editor: the question names the loops it belongs to, and
// the levelled points follow its new height.
TEST_F(LevelRunScreens, ANewHeightForTheLoopsBenchmarkIsAskedAboutByNameAndReachesItsLevelledPoints) {
  LevelS1ByASideshot();
  ASSERT_NEAR(job.Point("S1").GetElevation(), 99.234, kHeights);

  ChangeElevation("BM1", "100.100", "BM1 is a point of the level loops.");
  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.334, kHeights);
  job.Reopen();
  EXPECT_NEAR(job.Point("S1").GetElevation(), 99.334, kHeights);
}

}  // namespace
}  // namespace corvane::test_levelling
