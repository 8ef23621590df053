#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/setup/ui/setup_commands.h"
#include "level_screens_kit.h"
#include "support/program/level_run_records.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kTraverseSideshotCommand{32769};
constexpr ControlId kSimpleShotCommand{33268};
constexpr DialogId kSimpleShot{20907};
/// Measure and store, where a total station that cannot turn has it.
constexpr ControlId kMeasureAndStore{308};
constexpr DialogId kRoutineScreen{1898};
constexpr ControlId kPoint{446};
const test::ControlPath kStoreShot{ControlId{4128}, ControlId{3894}};
constexpr DialogId kPlainPointExists{1863};
constexpr ControlId kOverwrite{574};
constexpr ControlId kUseFreeName{575};
constexpr ControlId kWhyNotOverwritten{579};
constexpr ControlId kAverage{3739};
constexpr DialogId kManualShot{1859};
constexpr ControlId kManualHorizontal{564};
constexpr ControlId kManualZenith{344};
constexpr ControlId kManualDistance{354};

constexpr double kHeights = 1e-6;

/// Loop1 opens on BM1, keyed in at 100.000, and levels S1 at 99.234; the total station then stands on ST, oriented on
/// RO.
class BenchmarkOverwrite : public LevelScreensTest {
 protected:
  BenchmarkOverwrite() {
    LevelS1ByASideshot();
    EXPECT_NEAR(job.Point("S1").GetElevation(), 99.234, kHeights);

    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    job.AddPoint("ST", {4950, 2000, 100.2});
    job.AddPoint("RO", {4950, 2100, 100.2});
    job.Occupy("ST", "RO");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    benchmark = job.Point("BM1").GetMetaDataId();
  }

  /// BM1 is the same point at its keyed height, and S1 is levelled from it as before.
  void ExpectTheLoopAsLevelled() {
    EXPECT_EQ(job.Point("BM1").GetMetaDataId(), benchmark);
    EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.000, kHeights);
    EXPECT_NEAR(job.Point("S1").GetElevation(), 99.234, kHeights);
  }

  /// The shot that Manual mode asks for: 50 m east of the station, level.
  void KeyInTheShot() {
    surveyor.Expect(kManualShot, [&] {
      surveyor.Type(kManualHorizontal, "90");
      surveyor.Type(kManualZenith, "90");
      surveyor.Type(kManualDistance, "50");
      surveyor.Ok();
    });
  }
  /// The shot is stored under the name after the benchmark's, which BM2 holds.
  void ExpectTheShotAsBm3() {
    EXPECT_NEAR(job.Point("BM3").GetGridLocation().HorizontalDistanceTo(job.Point("ST").GetGridLocation()),
                50 + StationJob::kPrismConstant, 1e-6);
  }

  CDbId benchmark;
};

// A shot keyed in Manual mode under the benchmark's name: the page that asks what to do with the name offers no
// Overwrite, and says why, nor an average with a position keyed in; the shot is stored under the next free name, and
// the loop keeps its benchmark.
TEST_F(BenchmarkOverwrite, AMeasuredPointIsNotStoredInPlaceOfALoopsBenchmark) {
  CommandTable commands;
  RegisterRoutineCommands(commands);
  surveyor.Expect(kRoutineScreen, [&] {
    surveyor.Type(kPoint, "BM1");
    surveyor.Expect(kPointExists, [&] {
      surveyor.Picture("benchmark-exists");
      EXPECT_FALSE(surveyor.IsEnabled(kOverwrite));
      EXPECT_EQ(surveyor.Text(kWhyNotOverwritten), "It cannot be replaced (Control benchmark).");
      // Its height is keyed in, which a shot cannot be averaged with.
      EXPECT_FALSE(surveyor.IsVisible(kAverage));
      surveyor.Click(kUseFreeName);
    });
    surveyor.Expect(kManualShot, [&] {
      surveyor.Type(kManualHorizontal, "30");
      surveyor.Type(kManualZenith, "90");
      surveyor.Type(kManualDistance, "50");
      surveyor.Ok();
    });
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStoreShot);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kTraverseSideshotCommand));

  EXPECT_NEAR(job.Point("BM3").GetGridLocation().HorizontalDistanceTo(job.Point("ST").GetGridLocation()),
              50 + StationJob::kPrismConstant, 1e-6);
  ExpectTheLoopAsLevelled();
  job.Reopen();
  ExpectTheLoopAsLevelled();
}

// The simple shot's name row asks on the plain page, which offers nothing but Overwrite and the next free name: a shot
// named for the benchmark there is not offered Overwrite, and goes to BM3.
TEST_F(BenchmarkOverwrite, ASimpleShotNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  CommandTable commands;
  RegisterSetupCommands(commands);
  surveyor.Expect(kSimpleShot, [&] {
    surveyor.Type(kPoint, "BM1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, kPlainPointExists);
    KeyInTheShot();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kMeasureAndStore);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  ExpectTheShotAsBm3();
  ExpectTheLoopAsLevelled();
  job.Reopen();
  ExpectTheLoopAsLevelled();
}

// Every kind of measured point that takes the place of its namesake meets the same rule, asked on its page or not:
// it is refused in words and kept out of the job.
TEST_F(BenchmarkOverwrite, EveryMeasuredPointMeetsTheRule) {
  const CLocation beside{5010, 2000, 100.5};
  // True when the store kept the point out of the job, as an answer of the surveyor's would.
  const auto keptOut = [&](auto&& point) {
    const bool stored = static_cast<bool>(JobPointStore(job).StorePoint(point));
    return !stored && point.GetStoreOutcome() == StoreOutcome::Discarded;
  };
  CNewGpsOffsetPoint offset(job, "BM1");
  offset.m_referencePointName = "ST";
  CNewPointInDirection inDirection(job, "BM1");
  inDirection.m_storePoint = true;
  inDirection.m_sourcePoint = &job.Point("ST");
  const std::pair<const char*, std::function<bool()>> stores[] = {
      {"shot", [&] { return keptOut(job.Aim("BM1", beside)); }},
      {"taped offset", [&] { return keptOut(job.Aim<CNewOffsetDistancePoint>("BM1", beside)); }},
      {"GNSS point", [&] { return keptOut(CNewGpsPoint(job, "BM1")); }},
      {"GNSS offset, which asks before it replaces a point", [&] { return keptOut(offset); }},
      {"stake", [&] { return keptOut(CNewStakeoutPoint(job, "BM1")); }},
      {"point in direction", [&] { return keptOut(inDirection); }},
  };
  for (const auto& [kind, store] : stores) {
    SCOPED_TRACE(kind);
    surveyor.ExpectMessage(
        QString("Point BM1 is a benchmark that a level loop opens or closes on, and a measurement cannot take its "
                "place: the loop would go on levelling from the point replaced. Store the measurement under another "
                "name, or key in the benchmark's new elevation."));
    EXPECT_TRUE(store());
    ExpectTheLoopAsLevelled();
  }
  job.Reopen();
  ExpectTheLoopAsLevelled();
}

}  // namespace
}  // namespace corvane::test_levelling
