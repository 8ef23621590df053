#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/stakeout/wizard/stake_memory.h"

namespace corvane {
namespace {

using namespace test_cogo;

constexpr ControlId kOffset{401};
constexpr ControlId kStation{404};

/// A day's job: control, a stake stored as C5, then a traverse that went on to T3.
class ProposedNames : public CogoTest {
 protected:
  void SetUp() override {
    AddCornerLine();
    job.AddPoint("C5", {1050, 1050, 53});
    RememberStakedPointName(job, "C5");
    for (const auto& [name, east] : {std::pair{"T1", 1010.0}, {"T2", 1020.0}, {"T3", 1030.0}}) {
      job.AddPoint(name, {east, 1090, 50});
    }
    // As the traverse's store leaves it: its point is the last stored.
    job.NextNames().currentPoint = "T3";
  }

  [[nodiscard]] QString Proposed(ControlId command) {
    QString name;
    Run(command, [&] {
      name = surveyor.Text({kStore, kRowEdit});
      surveyor.Cancel();
    });
    return name;
  }

  [[nodiscard]] QString ProposedForAnAverage() {
    QString name;
    surveyor.Expect(kAveragePointsPage, [&] {
      name = surveyor.Text({kAverageStore, kRowEdit});
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kAveragePoints));
    return name;
  }
};

// Every computation names its point after the point last stored, whichever routine stored it, where some went on
// from the last stake (C6) while the survey routines went on from T3.
TEST_F(ProposedNames, EveryComputationGoesOnFromThePointLastStoredByAnyRoutine) {
  const std::pair<ControlId, const char*> commands[] = {
      {kOffsetLine, "offset line"},
      {kOffsetPoints, "offset points"},
      {kIntersection, "intersection"},
      {kPointInDirection, "point in direction"},
      {kPreDeterminedArea, "predetermined area"},
      {kMapCheck, "map check"},
  };
  for (const auto& [command, what] : commands) EXPECT_EQ(Proposed(command), "T4") << what;
  EXPECT_EQ(ProposedForAnAverage(), "T4");

  // An offset point stored under the proposal: the next computation goes on from it.
  Run(kOffsetPoints, [&] {
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Type({kOffset, kRowEdit}, "3");
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Click(kSolve);
    EXPECT_EQ(surveyor.Text({kStore, kRowEdit}), "T5") << "the page itself";
    surveyor.Cancel();
  });
  EXPECT_THAT(job.PointNames().toStdString(), testing::HasSubstr("T4"));
  for (const auto& [command, what] : commands) EXPECT_EQ(Proposed(command), "T5") << what;

  // A stake stored after it: the stake's name is the one the computations go on from.
  job.AddPoint("C6", {1060, 1050, 53});
  RememberStakedPointName(job, "C6");
  for (const auto& [command, what] : commands) EXPECT_EQ(Proposed(command), "C7") << what;
  EXPECT_EQ(ProposedForAnAverage(), "C7");
}

}  // namespace
}  // namespace corvane
