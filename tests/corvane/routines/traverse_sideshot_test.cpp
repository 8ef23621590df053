#include "corvane/routines/ui/traverse_sideshot.h"

#include "corvane/document/job_screens.h"
#include "corvane/robotic/smart_target.h"
#include "corvane/routines/traverse.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kPointPrompt{1858};
constexpr DialogId kTraverseNow{21090};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kStore{606};
constexpr ControlId kTraverse{454};
constexpr ControlId kPoint{446};
constexpr ControlId kPromptDescription{456};
constexpr ControlId kMeasureNext{3777};

/// The program's point prompt, as the frame hands it to the document.
struct PromptScreens : JobScreens {
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

/// A station on point 1, oriented on point 2 due north, with a scripted total station that sees what the job says.
class TraverseSideshot : public testing::Test {
 protected:
  TraverseSideshot() {
    job.SetScreens(&screens);
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("2", {5000, 5100, 100});
    job.GetCurrentSetup().Initialise();
    CSmartTarget* target = job.GetCurrentSetup().GetCurrentTarget();
    target->m_dHeight = StationJob::kTargetHeight;
    target->m_dPrismConstant = StationJob::kPrismConstant * 1000;
    job.Occupy("1", "2");
    GetCurrentTraverse().RemoveAllStations();
  }
  ~TraverseSideshot() override { job.SetScreens(nullptr); }

  /// The instrument's next shot is to the mark.
  void Sight(const CLocation& mark) {
    const CShotData shot = job.Sight(mark);
    instrument.QueueShot({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }

  void AnswerPrompt(const QString& description) {
    surveyor.Expect(kPointPrompt, [&, description] {
      surveyor.Type(kPromptDescription, description);
      surveyor.Ok();
    });
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  PromptScreens screens;
  test::Surveyor surveyor;
};

TEST_F(TraverseSideshot, StoresSideshotsUnderTheNextFreeNames) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "3");
    Sight({5030, 5040, 101});
    AnswerPrompt("Fence");
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kPoint), "4");

    Sight({4990, 4980, 99.5});
    AnswerPrompt("Tree");
    surveyor.Click(kStore);
    surveyor.Picture("traverse_sideshot");
    surveyor.Choose(ControlId{597}, "Map");
    const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() > shown; });
    surveyor.Picture("traverse_map");
    surveyor.Cancel();
  });
  RunTraverseSideshot();

  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 5040, 101}));
  EXPECT_EQ(job.Point("3").GetDescription(), "Fence");
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt({4990, 4980, 99.5}));
  EXPECT_EQ(job.Point("4").GetDescription(), "Tree");
}

TEST_F(TraverseSideshot, ACancelledShotOrPromptStoresNothing) {
  surveyor.Expect(kSolutionDialog, [&] {
    // The prompt comes while the instrument measures, before its refusal.
    instrument.QueueFailure(InstError::MeasurementRefused);
    AnswerPrompt("Fence");
    surveyor.ExpectMessage("refused");
    surveyor.Click(kStore);
    Sight({5030, 5040, 101});
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kPoint), "3");
    surveyor.Cancel();
  });
  RunTraverseSideshot();
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(TraverseSideshot, TheTraverseStoresTheForesightAndMovesTheSetupOnToIt) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kTraverseNow, [&] {
      surveyor.Type(kPoint, "10");
      Sight({5100, 5000, 100.5});
      AnswerPrompt("Station");
      surveyor.Click(kMeasureNext);
    });
    // The setup on the new station is left to the surveyor, who gives it up here.
    surveyor.Expect(kBacksightPage, [&] { surveyor.Cancel(); });
    surveyor.Click(kTraverse);
    EXPECT_EQ(surveyor.Text(kPoint), "11");
    surveyor.Cancel();
  });
  RunTraverseSideshot();

  EXPECT_THAT(job.Point("10").GetGridLocation(), IsAt({5100, 5000, 100.5}));
  ASSERT_EQ(GetCurrentTraverse().Stations().size(), 1u);
  EXPECT_EQ(GetCurrentTraverse().Stations()[0].m_occupiedPoint, &job.Point("1"));
  EXPECT_THAT(GetCurrentTraverse().Stations()[0].m_measuredPoints, testing::Contains(&job.Point("10")));
}

TEST(TraverseSideshotRobotic, SearchesStopsAndChangesFace) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  job.AddPoint("1", {5000, 5000, 100});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1");
  instrument.Change([](test::ScriptedState& state) { state.m_target = test::Sighting{1.0, 1.5, 40}; });
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsVisible(ControlId{465}));
    surveyor.Click(ControlId{4140});
    EXPECT_TRUE(instrument.State().m_locked);
    surveyor.Click(ControlId{4139});
    surveyor.Click(ControlId{4133});
    EXPECT_FALSE(instrument.State().m_locked);
    surveyor.Picture("traverse_robotic");
    surveyor.Cancel();
  });
  RunTraverseSideshot();
  EXPECT_EQ(instrument.Count("Search"), 1);
  EXPECT_EQ(instrument.Count("FlipScope"), 1);
  EXPECT_EQ(instrument.Count("Stop"), 1);
}

}  // namespace
}  // namespace corvane
