#include <gtest/gtest.h>

#include <functional>

#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "support/program/level_run_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kPointExists{1863};
constexpr ControlId kPoint{446};

/// Station 1 oriented on 2, and BM1, its elevation keyed in, the benchmark that Loop1 opens on.
class MeasuredPointOnABenchmark : public RoutineFixture {
 protected:
  MeasuredPointOnABenchmark() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }
  ~MeasuredPointOnABenchmark() override { GetSettings().m_surveying = m_surveying; }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const LoopBenchmark benchmark{job, "BM1", {5100, 5000, 100.5}};
};

// A point measured by an offset or in record mode, named for the benchmark, is offered only another name, and says
// why: in the benchmark's place it would leave the loop levelling from the point replaced. The point is measured under
// the next free name, BM2.
TEST_F(MeasuredPointOnABenchmark, IsOfferedOnlyAnotherName) {
  constexpr ControlId kInOut{668};
  constexpr ControlId kAngleShot{703};
  constexpr ControlId kDistanceShot{505};
  constexpr ControlId kPrismA{703};
  constexpr ControlId kPrismB{505};
  constexpr ControlId kStartStop{705};
  const CLocation prism{5030, 5040, 101};
  // The prism held against a tree of radius 0.25 m, its sight a tangent: the centre lies to its right.
  const CLocation centre{prism.x + 0.25 * 0.8, prism.y - 0.25 * 0.6, prism.z};
  // A pole leaning along (0.6, 0, 0.8) from its tip at the prism's mark, its prisms 1.8 and 2.4 m up.
  const auto onPole = [&](double along) { return CLocation{prism.x + along * 0.6, prism.y, prism.z + along * 0.8}; };
  struct Routine {
    const char* name;
    ControlId command;
    std::function<void()> measure;
    CLocation stored;
  };
  const Routine routines[] = {
      {"distance offset",
       ControlId{32832},
       [&] {
         surveyor.Type(kInOut, "2.5");
         Sight(prism);
         surveyor.Click(ControlId{606});
       },
       {5031.5, 5042, 101}},
      {"angle offset", ControlId{32833},
       [&] {
         Sight(prism);
         surveyor.Click(kDistanceShot);
         Sight(centre);
         surveyor.Click(kAngleShot);
       },
       centre},
      {"dual-prism offset", ControlId{33387},
       [&] {
         job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.8;
         Queue(job.Sight(onPole(1.8), 0));
         surveyor.Click(kPrismB);
         Queue(job.Sight(onPole(2.4), 0));
         surveyor.Click(kPrismA);
       },
       prism},
      {"record mode", ControlId{32835},
       [&] {
         surveyor.Click(kStartStop);
         const CShotData shot = job.Sight(prism);
         instrument.PressMeasureKey({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
         EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("BM2"); }));
         surveyor.Click(kStartStop);
       },
       prism},
  };
  for (const Routine& routine : routines) {
    SCOPED_TRACE(routine.name);
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kPoint, "BM1");
      TakeTheNextFreeNameForTheBenchmark(surveyor, kPointExists);
      routine.measure();
      surveyor.Cancel();
    });
    RunRoutine(routine.command);
    EXPECT_THAT(job.Point("BM2").GetGridLocation(), IsAt(routine.stored));
    ASSERT_TRUE(job.DeletePoint(&job.Point("BM2")));
  }
  benchmark.ExpectKeptAfterReopening();
}

}  // namespace
}  // namespace corvane
