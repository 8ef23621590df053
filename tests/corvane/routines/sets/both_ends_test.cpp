#include "corvane/routines/ui/sets/both_ends.h"

#include <gtest/gtest.h>

#include <cmath>

#include "corvane/document/traverse.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/program/level_run_records.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr DialogId kMove{2025};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kMeasure{454};
constexpr ControlId kShoot{606};
constexpr ControlId kSetCount{463};
constexpr ControlId kInstrumentHeight{2960};
constexpr TextId kNotBackOnFace1{2836};
constexpr int kForesightOnBothFaces = 7;

/// From station 1 to a new point, and back from the new point to a target on station 1.
class BothEnds : public RoutineFixture {
 protected:
  BothEnds() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
    GetSettings().m_repetition.automatic = false;
    GetSettings().m_repetition.mode = kForesightOnBothFaces;
    // The mean of both ends is taken from raw distances, so a prism constant would leave a tenth of a millimetre.
    job.GetCurrentSetup().GetCurrentTarget()->m_dPrismConstant = 0;
  }

  void AnswerPointings(const CShotData& face1, int sets) {
    for (int set = 0; set < sets; ++set) {
      for (const CShotData& pointing : {face1, StationJob::OnFace2(face1)}) {
        surveyor.Expect(kShotPrompt, [this, pointing] {
          instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
          surveyor.Click(kShoot);
        });
      }
    }
    surveyor.ExpectMessage(kNotBackOnFace1);
  }

  /// What the instrument on the new point reads to the target on station 1; its circle is not used.
  [[nodiscard]] CShotData BackSight() const {
    const double horizontal = std::hypot(mark.x - 5000, mark.y - 5000);
    const double vertical = 100 + StationJob::kTargetHeight - mark.z - kSecondHeight;
    CShotData shot;
    shot.m_horizontalAngle = 1.0;
    shot.m_zenithAngle = std::atan2(horizontal, vertical);
    shot.m_slopeDistance = std::hypot(horizontal, vertical);
    return shot;
  }

  [[nodiscard]] CShotData Sight(const CLocation& target) const {
    CShotData shot = job.Sight(target);
    shot.m_slopeDistance += StationJob::kPrismConstant;
    return shot;
  }

  static constexpr double kSecondHeight = 1.62;
  const CLocation mark{5030, 5040, 101.2};
};

TEST_F(BothEnds, TheNewPointIsTheMeanOfBothEndsAndTheNextStation) {
  const CDbId setup = job.GetCurrentSetup().GetStationSetupRecordId();
  GetJobDocument()->NextNames().lastDescription = "Fence";
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kSetCount, "2");
    AnswerPointings(Sight(mark), 2);
    surveyor.Expect(kMove, [&] {
      surveyor.Type(kInstrumentHeight, QString::number(kSecondHeight));
      surveyor.Picture("both_ends_move");
      surveyor.Ok();
    });
    AnswerPointings(BackSight(), 2);
    surveyor.Expect(kBacksightPage, [&] { surveyor.Cancel(); });
    surveyor.Click(kMeasure);
    surveyor.Picture("both_ends");
    surveyor.Cancel();
  });
  RunShootFromBothEnds({job, GetSettings()});
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(mark));
  EXPECT_EQ(job.Point("3").GetDescription(), "Traverse station");
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "Fence") << "the next sideshot is no traverse station";
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionSet>().size(), 4u);
  ASSERT_FALSE(job.CurrentTraverse().Stations().empty());
  EXPECT_EQ(job.CurrentTraverse().Stations().back().m_occupiedPoint->GetName(), "3");
  // The wizard on the new point was cancelled: the old setup holds.
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), setup);
  EXPECT_EQ(RememberedSetupChoices().repetitionSets, 2);
}

// A point named for the benchmark that a level loop opens on is offered only another name, and says why: in the
// benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(BothEnds, APointNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  constexpr ControlId kPoint{446};
  const LoopBenchmark benchmark(job, "BM1", {5100, 5000, 100.5});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "BM1");
    surveyor.Type(kSetCount, "1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, DialogId{1863});
    AnswerPointings(Sight(mark), 1);
    surveyor.Expect(kMove, [&] {
      surveyor.Type(kInstrumentHeight, QString::number(kSecondHeight));
      surveyor.Ok();
    });
    AnswerPointings(BackSight(), 1);
    surveyor.Expect(kBacksightPage, [&] { surveyor.Cancel(); });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunShootFromBothEnds({job, GetSettings()});
  EXPECT_THAT(job.Point("BM2").GetGridLocation(), IsAt(mark)) << "the new point under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

TEST_F(BothEnds, TheSetupHoldsUntilTheInstrumentMoves) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved);
    job.Occupy("1", "2");
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kSetCount, "1");
      AnswerPointings(job.Sight(mark), 1);
      surveyor.Expect(kMove, [&] {
        surveyor.Type(kInstrumentHeight, "1.6");
        moved ? surveyor.Ok() : surveyor.Cancel();
      });
      if (moved) surveyor.Expect(kShotPrompt, [&] { surveyor.Press(Qt::Key_Escape); });
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    RunShootFromBothEnds({job, GetSettings()});
    EXPECT_EQ(job.GetCurrentSetup().HasOccupiedPoint(), !moved);
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
  }
}

}  // namespace
}  // namespace corvane
