#include "corvane/levelling/ui/peg_test_screens.h"

#include <functional>
#include <optional>

#include "corvane/document/job_level_records.h"
#include "corvane/frame/command_table.h"
#include "corvane/levelling/ui/levelling_commands.h"
#include "jobfile/records/level_records.h"
#include "level_screens_kit.h"
#include "platform/ui/theme.h"

namespace corvane::test_levelling {
namespace {

constexpr DialogId kStepA1{20638};
constexpr DialogId kStepB1{20640};
constexpr DialogId kStepA2{20639};
constexpr DialogId kStepB2{20641};
constexpr DialogId kPegResult{20642};
constexpr ControlId kStepMeasure{2754};
constexpr ControlId kCollimation{2735};
constexpr ControlId kCorrectedReading{2685};
constexpr ControlId kLean{2686};
constexpr ControlId kDeviationA1{2673};
constexpr ControlId kMeanReadingB2{2684};
constexpr TextId kLeaveReadings{4096};
constexpr TextId kNotWithTotalStation{4470};
constexpr TextId kNotStored{8984};
constexpr ControlId kPegTestCommand{33097};
constexpr ControlId kReadingToTake{2762};

struct PegStep {
  DialogId layout;
  std::vector<QString> readings;
  QString distance;
  QString set;
};

// Setup 1 midway, 20 m to each staff; setup 2 between the pegs near A, 5 m to A and 35 m to B.
//   A1 1.499 1.500 1.501: mean 1.500, worst deviation -0.001 (the first of two alike)
//   B1 1.300 three times: 1.300
//   A2 1.450 1.451 1.449: 1.450
//   B2 1.246 1.245 1.247: 1.246
// Rise A to B: 0.200 from setup 1, 0.204 from setup 2. A reading carries c for each metre of its sight, so the rise
// read changes by c times the change in (sight to B - sight to A): (35 - 5) - (20 - 20) = 30 m, and
// c = ((1.246 - 1.450) - (1.300 - 1.500)) / 30 = -0.004 / 30 = -0.000133333.
const std::vector<PegStep> kSteps{{kStepA1, {"1.499", "1.500", "1.501"}, "20", "A1"},
                                  {kStepB1, {"1.300", "1.300", "1.300"}, "20", "B1"},
                                  {kStepA2, {"1.450", "1.451", "1.449"}, "5", "A2"},
                                  {kStepB2, {"1.246", "1.245", "1.247"}, "35", "B2"}};

class PegTestScreens : public LevelScreensTest {
 protected:
  void ExpectStep(const PegStep& step, std::function<void()> afterReadings = {}) {
    surveyor.Expect(step.layout, [this, step, afterReadings] {
      // Each reading is numbered after its set, so that set A2's first is not called A1.
      EXPECT_EQ(surveyor.Text(kReadingToTake), step.set + "-1");
      surveyor.Expect(kShotsPrompt, [this, step, afterReadings] {
        for (const QString& reading : step.readings) {
          // The order marks the reading to take next in bold, the first as every later one.
          EXPECT_TRUE(surveyor.Find(kReadingToTake)->Widget().font().bold())
              << surveyor.Text(kReadingToTake).toStdString();
          KeyIn(reading, step.distance);
        }
        if (afterReadings) afterReadings();
      });
      surveyor.Click(kStepMeasure);
    });
  }

  template <class Record>
  std::size_t Count() const {
    return job.GetRecordIndex().FindAll<Record>().size();
  }
};

TEST_F(PegTestScreens, FourSetsGiveTheCollimationErrorAndAreStored) {
  const auto notes = job.Notes().size();
  for (const PegStep& step : kSteps) ExpectStep(step);
  surveyor.Expect(kPegResult, [&] {
    // -0.004 / 30 is 0.0133 m in 100 m, an angle of atan(-0.004 / 30) = -27.5": the readings are too low, so the
    // far staff B, 35 m from the second setup, reads 1.246 + 35 x 0.004 / 30 = 1.2507 with the line of sight level.
    EXPECT_EQ(surveyor.Text(kCollimation), "-0.013 m in 100.000 m (-27.5\")");
    EXPECT_EQ(surveyor.Text(kLean), "Falls: readings are too low");
    EXPECT_EQ(surveyor.Text(kCorrectedReading), "Staff B from the second setup should read 1.251 m");
    EXPECT_EQ(surveyor.Text(kDeviationA1), "-0.001 m");
    EXPECT_EQ(surveyor.Text(kMeanReadingB2), "1.246 m (3)");
    // Each figure keeps its unit whole at the smallest window.
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("peg-test-result-%1").arg(size.width()));
    }
    surveyor.Ok();
  });
  EXPECT_EQ(RunPegTest({job, GetSettings()}, 3), 0);

  const auto tests = job.GetRecordIndex().FindAll<CSurveyFileRecordLeveling_LP_LevelPegTest>();
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_NEAR(tests.front()->m_ER, -0.004 / 30, 1e-12);
  EXPECT_NEAR(tests.front()->m_HD, 30, 1e-9);
  EXPECT_NEAR(tests.front()->m_B2, 1.246, 1e-9);
  EXPECT_EQ(Count<CSurveyFileRecordLevelingObservation>(), 12u);
  const auto sets = job.GetRecordIndex().FindAll<CSurveyFileRecordLevelingReduced>();
  ASSERT_EQ(sets.size(), 4u);
  // In the order A1, B1, A2, B2; staff A stands at 0, so B lies the rise below the collimation.
  EXPECT_NEAR(sets[1]->m_FSEL, 0.200, 1e-9);
  EXPECT_NEAR(sets[3]->m_FSEL, 0.204, 1e-9);
  EXPECT_NEAR(sets[0]->m_ComputedWorstResidual, -0.001, 1e-9);
  EXPECT_EQ(sets[0]->m_eShotType, LevelShotType::PegTest);
  EXPECT_FALSE(sets[0]->m_LoopIdObserved);
  EXPECT_EQ(job.Notes().size(), notes + 4);  // one for each set

  // Opened again, the job gathers the test into a holder that reproduces every stored figure.
  job.Reopen();
  JobLevelRecords(job).RebuildLevelLoops();
  const auto& loops = Run().Loops();
  const auto holder = std::ranges::find_if(loops, [](const auto& loop) { return loop->m_pegTest; });
  ASSERT_NE(holder, loops.end());
  EXPECT_TRUE((*holder)->m_closed);
  const LEV_LP_Peg_Test_Record* rebuilt = (*holder)->Entries().back()->As<LEV_LP_Peg_Test_Record>();
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->sets.size(), 4u);
  EXPECT_NEAR(rebuilt->er, -0.004 / 30, 1e-12);
  EXPECT_TRUE(Run().Messages().Messages().empty()) << Run().Messages().Messages().front().text.toStdString();
}

// Readings made from a known collimation error c: each reads the true height of its staff above the line of sight
// plus c times its sight. Staff A stands 0.250 above staff B; the line of sight is at 1.600 and 1.550.
TEST(PegCollimationTest, GivesBackTheCollimationErrorWhereverTheLevelStands) {
  struct Case {
    const char* where;
    double c;
    std::array<double, 4> sights;  // A1, B1, A2, B2
  };
  const Case cases[]{
      {"midway, then near B outside the pegs", 1e-4, {20, 20, 43, 3}},
      {"midway, then near A outside the pegs", 1e-4, {20, 20, 3, 43}},
      {"midway, then between the pegs near B", -2e-4, {20, 20, 35, 5}},
      {"near A, then near B, both outside", 5e-5, {4, 44, 44, 4}},
      {"level with no error", 0, {20, 20, 43, 3}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.where);
    const auto reading = [&](double line, double staffHeight, double sight) {
      return line - staffHeight + test.c * sight;
    };
    const std::array readings{reading(1.600, 0.250, test.sights[0]), reading(1.600, 0, test.sights[1]),
                              reading(1.550, 0.250, test.sights[2]), reading(1.550, 0, test.sights[3])};
    const PegCollimation found = ComputePegCollimation(readings, test.sights);
    EXPECT_NEAR(found.error, test.c, 1e-12);
    const auto [dA1, dB1, dA2, dB2] = test.sights;
    EXPECT_NEAR(found.sightDifference, (dB2 - dA2) - (dB1 - dA1), 1e-12);
  }
  // The screen's own case: c = +1e-4 with 20/20 m then 43/3 m; half the sights (43 m) gave -9.3e-5.
  EXPECT_NEAR(ComputePegCollimation({1.352, 1.602, 1.3043, 1.5503}, {20, 20, 43, 3}).error, 1e-4, 1e-12);
  // The same difference of sights at both setups leaves c undetermined.
  const PegCollimation undetermined = ComputePegCollimation({1.5, 1.3, 1.45, 1.25}, {20, 20, 30, 30});
  EXPECT_FALSE(platform::IsSet(undetermined.error));
  EXPECT_NEAR(undetermined.sightDifference, 0, 1e-12);
}

// A1's worst reading lies 0.001 below its mean and A2's 0.001000000000000112 above it; B1's three agree.
TEST_F(PegTestScreens, ADeviationBeyondTheToleranceOnEitherSideStandsOut) {
  constexpr ControlId kDeviationA2{2676};
  constexpr ControlId kDeviationB1{2679};
  // Every value stands in a heavy weight; the marked one in the bold of the theme.
  const auto bold = [this](ControlId id) { return surveyor.Find(id)->Widget().property("bold").toBool(); };
  const double shipped = GetSettings().m_level.verticalDistanceTolerance;
  for (const double tolerance : {0.0, 0.001}) {
    SCOPED_TRACE(tolerance);
    for (std::size_t step = 0; step + 1 < kSteps.size(); ++step) ExpectStep(kSteps[step]);
    // Set once the readings are in, so that they are taken without a question.
    ExpectStep(kSteps.back(), [tolerance] { GetSettings().m_level.verticalDistanceTolerance = tolerance; });
    surveyor.Expect(kPegResult, [&] {
      const bool beyond = tolerance == 0;
      EXPECT_EQ(bold(kDeviationA1), beyond);
      EXPECT_EQ(bold(kDeviationA2), beyond);
      EXPECT_FALSE(bold(kDeviationB1));
      surveyor.Ok();
    });
    EXPECT_EQ(RunPegTest({job, GetSettings()}, 3), 0);
    GetSettings().m_level.verticalDistanceTolerance = shipped;
  }
}

TEST_F(PegTestScreens, ARebuiltTestWarnsOfAFigureItsSetsDoNotGive) {
  for (const PegStep& step : kSteps) ExpectStep(step);
  surveyor.Expect(kPegResult, [&] { surveyor.Ok(); });
  RunPegTest({job, GetSettings()}, 3);
  auto* stored = job.GetRecordIndex().FindAll<CSurveyFileRecordLeveling_LP_LevelPegTest>().front();
  CSurveyFileRecordLeveling_LP_LevelPegTest changed = *stored;
  changed.m_B2 = 1.250;  // as though the record had been edited
  ASSERT_TRUE(job.StoreRecord(std::make_unique<CSurveyFileRecordLeveling_LP_LevelPegTest>(changed)));
  job.Reopen();
  JobLevelRecords(job).RebuildLevelLoops();
  const auto& messages = Run().Messages().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.front().severity, LevelSeverity::Warning);
  EXPECT_TRUE(messages.front().text.contains("1.246")) << messages.front().text.toStdString();

  // The surveyor is told once the peg test is started again, and only once.
  const QString warning = messages.front().text;
  surveyor.ExpectMessage(warning);
  surveyor.Expect(kStepA1, [&] { surveyor.Cancel(); });
  RunPegTest({job, GetSettings()}, 3);
  surveyor.Expect(kStepA1, [&] { surveyor.Cancel(); });
  RunPegTest({job, GetSettings()}, 3);
}

TEST_F(PegTestScreens, CancellingTheLastStepWritesNothing) {
  for (std::size_t i = 0; i < 3; ++i) ExpectStep(kSteps[i]);
  surveyor.Expect(kStepB2, [&] {
    surveyor.ExpectMessage(kLeaveReadings, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(RunPegTest({job, GetSettings()}, 3), 0);
  EXPECT_EQ(Count<CSurveyFileRecordLevelingObservation>(), 0u);
  EXPECT_EQ(Count<CSurveyFileRecordLeveling_LP_LevelPegTest>(), 0u);
}

TEST_F(PegTestScreens, ATestThatTheJobCannotTakeIsSaidSo) {
  CommandTable commands;
  RegisterLevellingCommands(commands);
  GetSettings().m_level.numOfSets = 3;
  std::optional<test::FullDisk> disk;
  for (const PegStep& step : kSteps) ExpectStep(step);
  surveyor.Expect(kPegResult, [&] {
    disk.emplace(0);
    surveyor.ExpectMessage(kNotStored);
    surveyor.Ok();
  });
  EXPECT_TRUE(commands.Run(kPegTestCommand));
  disk.reset();
  EXPECT_EQ(Count<CSurveyFileRecordLeveling_LP_LevelPegTest>(), 0u);
}

// The second setup may stand between the pegs or beyond one of them, as its screen asks: either way the pegs lie as far
// apart as from the first setup, 40 m, and only pegs that have moved are questioned.
TEST_F(PegTestScreens, TheSecondSetupFindsThePegsWhereTheFirstDidBetweenOrBeyondThem) {
  constexpr TextId kPegsMoved{4478};
  struct Case {
    const char* where;
    const char* toA;
    const char* toB;
    bool moved;
  };
  const Case cases[]{
      {"beyond B", "43", "3", false},
      {"between the pegs near B", "35", "5", false},
      {"beyond A", "3", "43", false},
      {"beyond B, the pegs 47 m apart", "50", "3", true},
  };
  CommandTable commands;
  RegisterLevellingCommands(commands);
  GetSettings().m_level.numOfSets = 1;
  GetSettings().m_level.checkSightBalancePerSetup = true;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.where);
    ExpectStep({kStepA1, {"1.500"}, "20", "A1"});
    ExpectStep({kStepB1, {"1.300"}, "20", "B1"});
    ExpectStep({kStepA2, {"1.450"}, test.toA, "A2"});
    surveyor.Expect(kStepB2, [&] {
      surveyor.Expect(kShotsPrompt, [&] {
        surveyor.Expect(kManualShot, [&] {
          surveyor.Type(kMiddleWire, "1.250");
          surveyor.Type(kLowerWire, test.toB);
          surveyor.Ok();
        });
        if (test.moved) surveyor.ExpectMessage(kPegsMoved, DialogResult::No);  // accepted as read
        surveyor.Click(kMeasure);
      });
      surveyor.Click(kStepMeasure);
    });
    surveyor.Expect(kPegResult, [&] { surveyor.Ok(); });
    EXPECT_TRUE(commands.Run(kPegTestCommand));
  }
}

// The sights of the first setup balance within the setup's tolerance as the surveyor reads them: 20.1 m against 20 m
// is the 0.100 m tolerance, though its binary difference is 0.10000000000000142; 20.101 m is over it.
TEST_F(PegTestScreens, TheFirstSetupsSightsAtTheBalanceToleranceAsShownPass) {
  CommandTable commands;
  RegisterLevellingCommands(commands);
  LevelSettings& level = GetSettings().m_level;
  level.numOfSets = 1;
  level.checkSightBalancePerSetup = true;
  level.sightBalancePerSetup = 0.1;
  struct Case {
    const char* toA;
    const char* secondToA;  // the pegs as far apart from the second setup, between them
    bool over;
  };
  for (const auto& [toA, secondToA, over] : {Case{"20.1", "35.1", false}, Case{"20.101", "35.101", true}}) {
    SCOPED_TRACE(toA);
    ExpectStep({kStepA1, {"1.500"}, toA, "A1"});
    surveyor.Expect(kStepB1, [&] {
      surveyor.Expect(kShotsPrompt, [&] {
        surveyor.Expect(kManualShot, [&] {
          surveyor.Type(kMiddleWire, "1.300");
          surveyor.Type(kLowerWire, "20");
          surveyor.Ok();
        });
        // Accepted as read; each figure names its unit.
        if (over)
          surveyor.ExpectMessage("B of 20.000 m differs from that to A of 20.101 m by more than 0.100 m",
                                 DialogResult::No);
        surveyor.Click(kMeasure);
      });
      surveyor.Click(kStepMeasure);
    });
    ExpectStep({kStepA2, {"1.450"}, secondToA, "A2"});
    ExpectStep({kStepB2, {"1.250"}, "5", "B2"});
    surveyor.Expect(kPegResult, [&] { surveyor.Ok(); });
    EXPECT_TRUE(commands.Run(kPegTestCommand));
  }
}

TEST_F(PegTestScreens, ATotalStationCannotRunIt) {
  GetSettings().m_level.method = LevelMethod::Trigonometric;
  surveyor.ExpectMessage(kNotWithTotalStation);
  EXPECT_EQ(RunPegTest({job, GetSettings()}, 3), 0);
}

}  // namespace
}  // namespace corvane::test_levelling
