#include <QScrollBar>

#include "corvane/document/job_level_records.h"
#include "corvane/levelling/ui/level_manual_shot.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/job_records.h"
#include "level_screens_kit.h"
#include "platform/ui/theme.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kLoops{2814};
constexpr ControlId kNew{2726};
constexpr ControlId kOpen{2732};
constexpr ControlId kNotes{2714};
constexpr ControlId kLoopText{2733};
constexpr ControlId kSummary{695};
constexpr DialogId kNewSetup{20635};
constexpr ControlId kLoopName{2728};
constexpr ControlId kBenchmark{2753};
constexpr TextId kNoLoops{4059};
constexpr TextId kStartANewLoop{4060};
constexpr TextId kLoopOpened{4392};
constexpr ControlId kTurnToBenchmark{2712};
constexpr ControlId kTurnToTurningPoint{2713};
constexpr ControlId kNotesList{2723};
constexpr DialogId kBook{20632};
constexpr TextId kPointsWillBeLost{4096};
constexpr ControlId kSideshot{2710};

QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

class LevelDialogs : public LevelScreensTest {
 protected:
  /// Loop1 from BM1 through a turning point to BM2, where it closes 0.004 high over 80 m of sights; `closing` runs on
  /// the close dialog.
  void CloseALoop(const test::Surveyor::Script& closing = {}) {
    OpenLoop();
    ObserveTheOpenLoop([&] {
      ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
      ExpectTurn(kTurnToBenchmark, {{"1.512", "20"}, {"1.808", "20"}}, "BM2", true, closing);
      surveyor.Cancel();
    });
  }

  /// The level book of Loop1, as the loops screen's Notes opens it.
  void ReadTheBook(const test::Surveyor::Script& script) {
    ChooseALoop([&] {
      surveyor.Choose(kLoops, "Loop1");
      surveyor.Expect(kBook, script);
      surveyor.Click(kNotes);
      surveyor.Cancel();
    });
  }

  /// The level's reading screen, as Measure opens it for the first sight of a sideshot in an open loop. Leaving the
  /// sideshot after a reading was taken gives it up.
  void KeyInAReading(const test::Surveyor::Script& script, bool taken) {
    OpenLoop();
    ObserveTheOpenLoop([&] {
      surveyor.Expect(kShotsPrompt, [&] {
        surveyor.Expect(kManualShot, script);
        surveyor.Click(kMeasure);
        if (taken) surveyor.ExpectMessage(kPointsWillBeLost, DialogResult::Yes);
        surveyor.Cancel();
      });
      surveyor.Click(kSideshot);
      surveyor.Cancel();
    });
  }

  /// The rows of the list as its cells joined by blanks, the empty cells left out.
  static QStringList Rows(const CEasyListCtrl& list) {
    QStringList rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < list.GetColumnCount(); ++column) {
        if (const QString cell = list.GetItemText(row, column); !cell.isEmpty()) cells << cell;
      }
      rows << cells.join(' ');
    }
    return rows;
  }
};

TEST_F(LevelDialogs, AJobWithoutLoopsOffersOnlyANewOne) {
  ChooseALoop([&] {
    EXPECT_EQ(surveyor.Entries(kLoops), QStringList{Text(kNoLoops)});
    EXPECT_FALSE(surveyor.IsEnabled(kLoops));
    EXPECT_FALSE(surveyor.IsEnabled(kOpen));
    EXPECT_FALSE(surveyor.IsEnabled(kNotes));
    EXPECT_TRUE(surveyor.IsEnabled(kNew));
    EXPECT_EQ(surveyor.Text(kLoopText), Text(kStartANewLoop));
    surveyor.Picture("level-loops-empty");
    surveyor.Cancel();
  });
}

TEST_F(LevelDialogs, AnOpenLoopIsMadeCurrentAndAClosedOneSummarised) {
  CloseALoop();
  JobLevelRecords(job).RebuildLevelLoops();
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Kerbs", "BM2"));
  Run().m_currentLoopName.clear();

  ChooseALoop(
      [&] {
        EXPECT_EQ(surveyor.Entries(kLoops), (QStringList{"Loop1", "Loop2"}));
        EXPECT_FALSE(surveyor.IsEnabled(kOpen));  // a closed loop is only shown
        EXPECT_TRUE(surveyor.IsVisible(kSummary));
        surveyor.Picture("level-loops-closed");
        surveyor.Choose(kLoops, "Loop2");
        EXPECT_TRUE(surveyor.IsEnabled(kOpen));
        EXPECT_TRUE(surveyor.Text(kLoopText).contains("BM2")) << surveyor.Text(kLoopText).toStdString();
        surveyor.ExpectMessage(kLoopOpened);
        surveyor.Click(kOpen);
      },
      [&] {
        // The run follows in the loop opened.
        EXPECT_EQ(Run().m_currentLoopName, "Loop2");
        surveyor.Cancel();
      });
  EXPECT_EQ(Run().m_currentLoopName, "Loop2");
}

// The loop closes 0.004 high over 80 m, where 10 mm times the root of 0.08 km allows 0.0028. Both misclosure lines,
// the computed one and the one held against the allowance, carry the job's unit, and only the second is called the
// misclosure: the first says how it is computed, so the summary does not list the misclosure twice.
TEST_F(LevelDialogs, AClosedLoopsMisclosureIsMarkedOnlyWhileItIsChecked) {
  CloseALoop();
  for (const bool checked : {true, false}) {
    GetSettings().m_level.checkMaxLoopMisclosure = checked;
    ChooseALoop([&] {
      const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kSummary)));
      EXPECT_TRUE(rows.contains("Computed less known 0.004 m")) << rows.join('\n').toStdString();
      EXPECT_EQ(rows.count("Misclosure 0.004 m"), checked ? 0 : 1) << rows.join('\n').toStdString();
      EXPECT_EQ(rows.contains("Out of tolerance: Misclosure 0.004 m"), checked) << rows.join('\n').toStdString();
      surveyor.Cancel();
    });
  }

  // In international feet 0.004 m is 0.013, and 0.0028 m 0.009.
  job.SetUnits({DistanceUnit::InternationalFeet, AngleUnit::Degrees});
  ChooseALoop([&] {
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kSummary)));
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.009 ift")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Computed less known 0.013 ift")) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.count("Misclosure 0.013 ift"), 1) << rows.join('\n').toStdString();
    surveyor.Cancel();
  });
}

// BM2 given 100.010 after the loop closed on it 0.004 high, at 100.004: the loops screen and the level book hold the
// run against the height BM2 has now, -0.006 inside the 0.0028 allowed no more than 0.004 was, as the adjustment
// does, where both kept the 100.000 of the close, also after reopening. BM1 given 100.100 carries the run with it:
// 100.104 against 100.010, 0.094 over.
TEST_F(LevelDialogs, AClosedLoopIsHeldAgainstTheHeightsItsBenchmarksHaveNow) {
  GetSettings().m_level.checkMaxLoopMisclosure = true;
  CloseALoop();
  const auto expectMisclosure = [&](const QString& misclosure) {
    ChooseALoop([&] {
      const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kSummary)));
      EXPECT_TRUE(rows.contains("Computed less known " + misclosure + " m")) << rows.join('\n').toStdString();
      surveyor.Cancel();
    });
    ReadTheBook([&] {
      const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kNotesList)));
      EXPECT_TRUE(rows.contains("Misclosure = computed less known " + misclosure)) << rows.join('\n').toStdString();
      surveyor.Cancel();
    });
  };
  ChangeElevation("BM2", "100.010", "BM2 is a point of the level loops.");
  expectMisclosure("-0.006");
  job.Reopen();
  expectMisclosure("-0.006");
  ChangeElevation("BM1", "100.100", "BM1 is a point of the level loops.");
  expectMisclosure("0.094");
}

// The close dialog marks the misclosure whatever the setting, and shows it in the job's unit as its other figures.
TEST_F(LevelDialogs, TheCloseDialogShowsTheMisclosureWithItsUnit) {
  GetSettings().m_level.checkMaxLoopMisclosure = false;
  CloseALoop([&] {
    constexpr ControlId kCloseResults{695};
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kCloseResults)));
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.003 m")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Out of tolerance: Misclosure 0.004 m")) << rows.join('\n').toStdString();
    surveyor.Picture("level-close-loop");
  });
}

// Closed 0.003 high over the 80 m loop, which 10 mm times the root of 0.08 km allows only 0.0028 (2.83 mm): at three
// decimals both would read 0.003 beside the mark, so every screen that holds them against each other shows a tenth of
// a millimetre more, and the closure's note says the same.
TEST_F(LevelDialogs, AMisclosureAShadeOverItsAllowanceReadsOverItOnEveryScreen) {
  GetSettings().m_level.checkMaxLoopMisclosure = true;
  const QString marked = Text(TextId{7348});
  const auto expectApart = [&](ControlId list) {
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(list)));
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.0028 m")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(marked + " Misclosure 0.0030 m")) << rows.join('\n').toStdString();
  };
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    ExpectTurn(kTurnToBenchmark, {{"1.512", "20"}, {"1.809", "20"}}, "BM2", true, [&] { expectApart(ControlId{695}); });
    surveyor.Cancel();
  });
  ChooseALoop([&] {
    expectApart(kSummary);
    surveyor.Cancel();
  });
  ReadTheBook([&] {
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kNotesList)));
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.0028")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(marked + " Misclosure 0.0030")) << rows.join('\n').toStdString();
    surveyor.Cancel();
  });
  QStringList notes;
  for (const CSurveyFileRecord& record : job.GetRecordIndex()) {
    if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) notes << note->m_text;
  }
  EXPECT_TRUE(std::ranges::any_of(notes, [](const QString& note) {
    return note.contains("0.0028") && note.contains("0.0030");
  })) << notes.join('\n').toStdString();
}

// Distances keyed in tenths carry binary noise: 20.1 m less 20 m is 0.10000000000000142. A difference shown as the
// 0.100 m tolerance is within it on the run's page and in the closing summary, as in the run's own checks; one shown
// as 0.101 m is over it everywhere.
TEST_F(LevelDialogs, ASightDifferenceShownAtItsToleranceIsWithinItOnEveryScreen) {
  constexpr ControlId kSightBalance{2860};
  constexpr ControlId kCloseResults{695};
  constexpr TextId kSetupUnbalanced{4399};
  constexpr TextId kLoopUnbalanced{4400};
  LevelSettings& level = GetSettings().m_level;
  level.checkSightBalancePerSetup = level.checkSightBalancePerLoop = true;
  level.sightBalancePerSetup = level.sightBalancePerLoop = 0.1;
  // A setup's prompt with its backsight and foresight distances, the warnings that the foresight raises accepted.
  const auto expectSetup = [&](const QString& backsight, std::vector<TextId> warnings) {
    surveyor.Expect(kShotsPrompt, [this, backsight, warnings] {
      KeyIn("1.234", backsight);
      surveyor.Expect(kManualShot, [this] {
        surveyor.Type(kMiddleWire, "1.234");
        surveyor.Type(kLowerWire, "20");
        surveyor.Ok();
      });
      for (const TextId warning : warnings) surveyor.ExpectMessage(warning, DialogResult::No);
      surveyor.Click(kMeasure);
    });
  };
  struct Case {
    QString backsight;
    QString shown;
    bool over;
    QString loop;
  };
  for (const Case& c : {Case{"20.1", "0.100 m", false, "Loop1"}, Case{"20.101", "0.101 m", true, "Loop2"}}) {
    SCOPED_TRACE(c.backsight.toStdString());
    JobLevelRecords(job).RebuildLevelLoops();
    ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), c.loop, "Drainage", "BM1"));
    ObserveTheOpenLoop([&] {
      expectSetup(c.backsight, c.over ? std::vector{kSetupUnbalanced, kLoopUnbalanced} : std::vector<TextId>{});
      surveyor.Expect(kResultWithBacksight, [&] { surveyor.Click(kStore); });
      surveyor.Click(kTurnToTurningPoint);
      EXPECT_EQ(surveyor.Text(kSightBalance), c.shown);
      EXPECT_EQ(surveyor.Find(kSightBalance)->Widget().property("bold").toBool(), c.over);

      // A balanced setup closes the loop on BM2, the loop's difference still that of the first.
      expectSetup("20", c.over ? std::vector{kLoopUnbalanced} : std::vector<TextId>{});
      surveyor.Expect(kResultWithBacksight, [&] {
        surveyor.Expect(kPointPrompt, [&] {
          surveyor.Type(kPointName, "BM2");
          surveyor.Expect(kPointExists, [&] { surveyor.Click(kCloseLoopOnPoint); });
          surveyor.Ok();
        });
        surveyor.Expect(kCloseLoop, [&] {
          const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kCloseResults)));
          const QString marker = c.over ? "Out of tolerance: " : "";
          EXPECT_TRUE(rows.contains(marker + "Largest sight difference " + c.shown)) << rows.join('\n').toStdString();
          EXPECT_TRUE(rows.contains(marker + "Backsights less foresights " + c.shown)) << rows.join('\n').toStdString();
          surveyor.Click(kCloseLoopButton);
        });
        surveyor.ExpectMessage(TextId{4066});
        surveyor.Click(kStore);
      });
      surveyor.Click(kTurnToBenchmark);
      surveyor.Cancel();
    });
  }
}

// A turning point is no point of the job, so its foresight names none; opening the job again names it from the
// loop's count of turning points, as the run did, and the loop is read to its close, with the loop after it.
TEST_F(LevelDialogs, ALoopThroughATurningPointIsReadBackWhenTheJobIsOpenedAgain) {
  CloseALoop();
  ASSERT_FALSE(job.GetPointDatabase().FindPointByName("$TP1"));
  ASSERT_TRUE(JobLevelRecords(job).CreateLevelLoop(Run(), "Loop2", "Kerbs", "BM2"));
  job.Reopen();
  ChooseALoop([&] {
    EXPECT_EQ(surveyor.Entries(kLoops), (QStringList{"Loop1", "Loop2"}));
    surveyor.Choose(kLoops, "Loop1");
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kSummary)));
    EXPECT_TRUE(rows.contains("Turning points 1")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Computed closing elevation 100.004 m")) << rows.join('\n').toStdString();
    EXPECT_FALSE(surveyor.IsEnabled(kOpen));  // closed
    surveyor.Cancel();
  });
  EXPECT_TRUE(Run().FindLevelLoopByName("Loop1")->m_closed);
  EXPECT_TRUE(Run().Messages().Messages().empty());
}

// One setup of 20 m sights closes 0.002 low on BM2, and 10 mm times the root of 0.04 km allows 0.002 exactly: a
// misclosure as large as its allowance is within it, though 101.401 - 1.403 - 100 is a shade over 0.002 in a double.
TEST_F(LevelDialogs, AMisclosureEqualToItsAllowanceIsWithinIt) {
  ASSERT_EQ(GetSettings().m_level.maxLoopMisclosure, 10.0);
  GetSettings().m_level.checkMaxLoopMisclosure = true;
  const auto expectWithin = [&](ControlId list) {
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(list)));
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.002 m")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Misclosure -0.002 m")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.join('\n').contains(Text(TextId{7348}))) << rows.join('\n').toStdString();
  };
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kTurnToBenchmark, {{"1.401", "20"}, {"1.403", "20"}}, "BM2", true, [&] { expectWithin(kSummary); });
    surveyor.Cancel();
  });
  ChooseALoop([&] {
    expectWithin(kSummary);
    surveyor.Cancel();
  });
  ReadTheBook([&] {
    const QString rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kNotesList))).join('\n');
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.002")) << rows.toStdString();
    EXPECT_FALSE(rows.contains(Text(TextId{7348}))) << rows.toStdString();
    surveyor.Cancel();
  });
}

// In a job in feet the benchmark's figures on the last page of a new loop name their unit.
TEST_F(LevelDialogs, TheNewLoopsBenchmarkLineGivesItsFiguresWithTheirUnit) {
  constexpr DialogId kNewCommit{20636};
  constexpr ControlId kBenchmarkLine{2727};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  ChooseALoop([&] {
    surveyor.Expect(kNewSetup, [&] {
      surveyor.Type(kLoopName, "Loop2");
      surveyor.Type(kBenchmark, "BM1");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kNewCommit));
      EXPECT_EQ(surveyor.Text(kBenchmarkLine),
                "BM1 (Pin in kerb): elevation 328.083 usft, north 6,561.667 usft, east 16,404.167 usft, layer 0 ");
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
}

struct Refusal {
  const char* loopName;
  const char* benchmark;
  int text;
};

class NewLoopRefusals : public LevelDialogs, public testing::WithParamInterface<Refusal> {};

TEST_P(NewLoopRefusals, KeepTheSetupPage) {
  OpenLoop();
  job.AddPoint("Bare", {5200, 2000, kUnset});
  job.AddGeodeticPoint("Gnss", {0.9, 0.1, 120});
  ChooseALoop([&] {
    surveyor.Expect(kNewSetup, [&] {
      surveyor.Type(kLoopName, GetParam().loopName);
      surveyor.Type(kBenchmark, GetParam().benchmark);
      surveyor.ExpectMessage(TextId{static_cast<unsigned>(GetParam().text)});
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kNewSetup));
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
}

INSTANTIATE_TEST_SUITE_P(Levelling, NewLoopRefusals,
                         testing::Values(Refusal{"LOOP1", "BM1", 4067},     // the name is taken, whatever its case
                                         Refusal{"Loop?", "BM1", 4569},     // no file could have that name
                                         Refusal{"Loop2", "Gnss", 7331},    // its elevation was not keyed in
                                         Refusal{"Loop2", "Bare", 4050}));  // keyed in without elevation

TEST_F(LevelDialogs, TheLevelBookBooksEachBacksightOnItsPointOrOnALineOfItsOwn) {
  CloseALoop();
  GetSettings().m_levelGrid.style = 0;
  ReadTheBook([&] {
    const auto& list = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kNotesList));
    const QStringList rows = Rows(list);
    // Station, backsight, collimation, intermediate, foresight, elevation; then the sums and the checks.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], "BM1 1.234 101.234 100.000");
    EXPECT_EQ(rows[1], "$TP1 1.512 101.812 0.934 100.300");
    EXPECT_TRUE(rows[2].startsWith("BM2 1.808 100.004")) << rows[2].toStdString();
    // The misclosure, and the allowed misclosure: 10 mm times the root of the 80 m loop's length in kilometres.
    EXPECT_TRUE(rows.contains("Misclosure = computed less known 0.004")) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("Allowed misclosure 0.003")) << rows.join('\n').toStdString();
    // The usual window shows every column, the elevation too, without a sideways scroll.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    surveyor.Picture("level-book");
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Picture("level-book-480");
    surveyor.Resize(platform::kUsualWindow);
    surveyor.Cancel();
  });

  GetSettings().m_levelGrid.style = 1;
  ReadTheBook([&] {
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kNotesList)));
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows[1], "1.234 101.234");
    EXPECT_EQ(rows[2], "$TP1 0.934 100.300");
    surveyor.Cancel();
  });
}

struct KeyedReading {
  LevelMethod method;
  std::vector<std::pair<ControlId, const char*>> fields;
  double reading;
  double distance;
};

class ManualLevelReading : public LevelDialogs, public testing::WithParamInterface<KeyedReading> {};

TEST_P(ManualLevelReading, GivesAStaffReadingAndADistance) {
  GetSettings().m_level.method = GetParam().method;
  KeyInAReading(
      [&] {
        for (const auto& [field, text] : GetParam().fields) surveyor.Type(field, text);
        surveyor.Ok();
      },
      /*taken=*/true);
  LevelShotRecord last;
  CLevelManualShot::GetLastReading(last);
  EXPECT_EQ(last.method, GetParam().method);
  EXPECT_NEAR(last.reading, GetParam().reading, 1e-9);
  if (IsSet(GetParam().distance)) {
    EXPECT_NEAR(last.distance, GetParam().distance, 1e-9);
  } else {
    EXPECT_FALSE(IsSet(last.distance));
  }
}

// Three wires: the mean of the wires, and the stadia interval times the constant 100.
INSTANTIATE_TEST_SUITE_P(
    Levelling, ManualLevelReading,
    testing::Values(
        KeyedReading{
            LevelMethod::ThreeWire, {{kUpperWire, "1.523"}, {kMiddleWire, "1.400"}, {kLowerWire, "1.277"}}, 1.4, 24.6},
        KeyedReading{LevelMethod::ThreeWire,
                     {{kUpperWire, "1.277"}, {kMiddleWire, "1.400"}, {kLowerWire, "1.523"}},
                     1.4,
                     -24.6},  // wires read the wrong way round give a negative distance
        KeyedReading{LevelMethod::SingleWire, {{kMiddleWire, "2.105"}}, 2.105, kUnset},
        KeyedReading{LevelMethod::ElectronicLevel, {{kMiddleWire, "0.873"}, {kLowerWire, "41.2"}}, 0.873, 41.2}));

// A reading below a millimetre, or beyond the reach of any rod (99,999 m was taken), is no staff reading.
TEST_F(LevelDialogs, AKeyedReadingBelowAMillimetreOrBeyondAnyRodIsRefused) {
  const struct {
    LevelMethod method;
    ControlId field;
    const char* typed;
    const char* words;
  } cases[] = {
      {LevelMethod::SingleWire, kMiddleWire, "0.0005", nullptr},
      {LevelMethod::SingleWire, kMiddleWire, "99999", "Enter a value from -99.00 to 99.00."},
      {LevelMethod::ElectronicLevel, kMiddleWire, "-150", "Enter a value from -99.00 to 99.00."},
      {LevelMethod::ThreeWire, kUpperWire, "1e4", "Enter a value from -99.00 to 99.00."},
  };
  OpenLoop();
  for (const auto& [method, field, typed, words] : cases) {
    SCOPED_TRACE(typed);
    GetSettings().m_level.method = method;
    ObserveTheOpenLoop([&] {
      surveyor.Expect(kShotsPrompt, [&] {
        surveyor.Expect(kManualShot, [&] {
          for (const ControlId wire : {kUpperWire, kMiddleWire, kLowerWire}) {
            if (surveyor.IsVisible(wire)) surveyor.Type(wire, "1.400");
          }
          surveyor.Type(field, typed);
          words ? surveyor.ExpectMessage(QString(words)) : surveyor.ExpectMessage(TextId{4398});
          surveyor.Ok();
          EXPECT_TRUE(surveyor.IsOpen(kManualShot));
          surveyor.Cancel();
        });
        surveyor.Click(kMeasure);
        surveyor.Cancel();
      });
      surveyor.Click(kSideshot);
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane::test_levelling

namespace corvane::test_levelling {
namespace {

// The run's book tab, shown before the sight and again after it.
TEST_F(LevelDialogs, TheRunsBookTabShowsAnIntermediateSightTakenWhileItWasOpen) {
  constexpr ControlId kTabs{597};
  constexpr ControlId kRunBook{1187};
  GetSettings().m_levelGrid.style = 0;
  OpenLoop();
  ObserveTheOpenLoop([&] {
    surveyor.Choose(kTabs, 1);
    surveyor.Choose(kTabs, 0);
    ExpectTurn(kTurnToTurningPoint, {{"1.234", "20"}, {"0.934", "20"}});
    ExpectTurn(kSideshot, {{"1.512", "20"}, {"2.012", "10"}}, "S2");
    surveyor.Choose(kTabs, 1);
    const QStringList rows = Rows(dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kRunBook)));
    EXPECT_TRUE(rows.contains("S2 2.012 99.800")) << rows.join('\n').toStdString();
    surveyor.Choose(kTabs, 0);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane::test_levelling
