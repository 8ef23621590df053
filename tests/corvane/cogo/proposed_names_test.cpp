#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/stakeout/wizard/stake_memory.h"

namespace corvane {
namespace {

using namespace test_cogo;

constexpr ControlId kOffsetLine{32789};
constexpr ControlId kOffsetPoints{32913};
constexpr ControlId kIntersection{32785};
constexpr ControlId kPointInDirection{32790};
constexpr ControlId kPreDeterminedArea{32811};
constexpr ControlId kMapCheck{32794};
constexpr ControlId kAveragePoints{33175};
constexpr DialogId kAveragePointsPage{22530};
constexpr ControlId kAverageStore{446};
constexpr ControlId kStore{551};
constexpr ControlId kOffset{401};
constexpr ControlId kStation{404};

/// A day's job: control, a stake stored as C5, then a traverse that went on to T3.
class ProposedNames : public CogoTest {
 protected:
  void SetUp() override {
    job.AddPoint("A", {1000, 1000, 50});
    job.AddPoint("B", {1100, 1000, 52});
    job.AddPoint("C", {1100, 1100, 54});
    job.AddPoint("C5", {1050, 1050, 53});
    RememberStakedPointName(job, "C5");
    for (const auto& [name, east] : {std::pair{"T1", 1010.0}, {"T2", 1020.0}, {"T3", 1030.0}}) {
      job.AddPoint(name, {east, 1090, 50});
    }
    // As the traverse's store leaves it: its point is the last stored.
    job.NextNames().currentPoint = "T3";
    CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
    ASSERT_EQ(line.BuildFromText(job, "A-C"), PointListResult::Built);
    RememberedLine().ShareData(line);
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
