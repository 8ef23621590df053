#include "corvane/routines/ui/offsets/dual_prism_offset.h"

#include <gtest/gtest.h>

#include <optional>

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kDualPrismOffsetCommand{33387};
constexpr ControlId kPrismA{703};
constexpr ControlId kPrismB{505};
constexpr ControlId kSteps{695};
constexpr ControlId kTabs{597};
constexpr ControlId kPoint{446};
constexpr ControlId kDualPrismOffset{33387};
constexpr DialogId kPointPrompt{1858};
constexpr TextId kPrismsTooClose{7391};
constexpr TextId kPointNotStored{8931};

/// A pole leaning into a corner: its tip at (5030, 5040, 101), prism B 1.8 m up it and prism A 0.6 m above B.
class DualPrism : public RoutineFixture {
 protected:
  DualPrism() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }
  ~DualPrism() override { GetSettings().m_surveying = m_surveying; }

  /// The point of the pole `along` metres up from the tip.
  [[nodiscard]] CLocation OnPole(double along) const {
    return {tip.x + along * lean.x, tip.y + along * lean.y, tip.z + along * lean.z};
  }
  /// A sight to a prism on the pole, as the instrument reads it; the target height is in the pole's geometry.
  void SightPrism(double along) { Queue(job.Sight(OnPole(along), 0)); }

  [[nodiscard]] std::vector<CSurveyFileRecordConventionalDualPrismOffset*> Offsets() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordConventionalDualPrismOffset>();
  }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation tip{5030, 5040, 101};
  const CLocation lean{0.6, 0, 0.8};  // a unit vector
};

TEST_F(DualPrism, TheTipIsStoredWhicheverPrismComesFirst) {
  // The target height of the prism measured first is its distance from the tip.
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.8;
  surveyor.Expect(kSolutionDialog, [&] {
    // The tip is worked out beyond B, so the buttons and the steps say which prism is the upper one.
    EXPECT_EQ(surveyor.Text(kPrismA), "Upper prism A");
    EXPECT_EQ(surveyor.Text(kPrismB), "Lower prism B");
    SightPrism(1.8);
    surveyor.Click(kPrismB);
    const QStringList steps = surveyor.Entries(kSteps);
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps[0], "Lower prism B");
    EXPECT_EQ(steps[1], "Now measure the upper prism, A.");
    SightPrism(2.4);
    surveyor.Click(kPrismA);
    surveyor.Picture("dual_prism");
    surveyor.Choose(kTabs, "Input");
    // The second pair in the other order: B stays the height prism.
    SightPrism(2.4);
    surveyor.Click(kPrismA);
    SightPrism(1.8);
    surveyor.Click(kPrismB);
    surveyor.Cancel();
  });
  RunRoutine(kDualPrismOffsetCommand, "50");
  EXPECT_THAT(job.Point("50").GetGridLocation(), IsAt(tip));
  EXPECT_THAT(job.Point("51").GetGridLocation(), IsAt(tip));
  ASSERT_EQ(Offsets().size(), 2u);
  for (const auto* offset : Offsets()) EXPECT_EQ(offset->m_DualPrismOffsetFlags, DualPrismFlag::PrismBHeightKnown);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionObservation>().size(), 4u);
  // The job opened again works the tips out from the records it holds.
  job.Reopen();
  EXPECT_THAT(job.Point("50").GetGridLocation(), IsAt(tip));
  EXPECT_THAT(job.Point("51").GetGridLocation(), IsAt(tip));
}

// A prism's shot asks for its target height alone, and only on the height prism: the description, layer and the
// like belong to the tip, which has its prompt of its own.
TEST_F(DualPrism, OnlyTheHeightPrismAsksForATargetHeightAndOnlyTheTipForItsDescription) {
  constexpr ControlId kPromptDescription{456};
  constexpr ControlId kPromptTarget{2953};
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.promptHR = true;
  surveyor.Expect(kSolutionDialog, [&] {
    SightPrism(1.8);
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kPromptDescription));
      EXPECT_TRUE(surveyor.IsVisible(kPromptTarget));
      surveyor.Type(kPromptTarget, "1.8");
      surveyor.Ok();
    });
    surveyor.Click(kPrismB);
    SightPrism(2.4);
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kPromptDescription));
      surveyor.Type(kPromptDescription, "Corner");
      surveyor.Ok();
    });
    surveyor.Click(kPrismA);
    surveyor.Cancel();
  });
  RunRoutine(kDualPrismOffsetCommand, "50");
  EXPECT_THAT(job.Point("50").GetGridLocation(), IsAt(tip));
  EXPECT_EQ(job.Point("50").GetDescription(), "Corner");
}

TEST_F(DualPrism, PrismsTooCloseTogetherGiveNoTip) {
  surveyor.Expect(kSolutionDialog, [&] {
    SightPrism(1.8);
    surveyor.Click(kPrismA);
    SightPrism(1.85);
    surveyor.ExpectMessage(kPrismsTooClose);
    surveyor.Click(kPrismB);
    surveyor.Cancel();
  });
  RunRoutine(kDualPrismOffsetCommand, "50");
  EXPECT_TRUE(Offsets().empty());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("50"), nullptr);
}

TEST_F(DualPrism, APrismShotOrATipThatTheJobCannotTakeIsSaidSo) {
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.8;
  const auto repetitions = [&] {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionObservation>().size();
  };
  std::optional<test::FullDisk> disk;
  QString name;
  surveyor.Expect(kSolutionDialog, [&] {
    name = surveyor.Text(kPoint);
    // A prism whose shot the job refused must be measured again.
    SightPrism(1.8);
    disk.emplace(0);
    surveyor.ExpectMessage(kPointNotStored);
    surveyor.Click(kPrismB);
    disk.reset();
    EXPECT_EQ(repetitions(), 0u);

    // Both shots are in the job; the tip's own records are refused once its prompt is answered.
    GetSettings().m_surveying.promptDesc = true;
    SightPrism(1.8);
    surveyor.Click(kPrismB);
    SightPrism(2.4);
    surveyor.Expect(kPointPrompt, [&] {
      disk.emplace(0);
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kPointNotStored);
    surveyor.Click(kPrismA);
    disk.reset();
    EXPECT_EQ(surveyor.Text(kPoint), name) << "the name is still free";
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kDualPrismOffset));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName(name), nullptr);
  EXPECT_TRUE(Offsets().empty());
  EXPECT_EQ(repetitions(), 2u);
}

// Each prism's shot is offered the name after the point last stored, whichever routine stored it, not the one after
// the last stake.
TEST_F(DualPrism, ThePrismsShotsAreNamedAfterThePointLastStored) {
  GetSettings().m_surveying.promptHR = true;
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.8;
  job.m_lastPointName = "C6";
  QStringList offered;
  // Only the height prism, B, asks for anything.
  const auto measureB = [&] {
    SightPrism(1.8);
    surveyor.Expect(kPointPrompt, [&] {
      offered << dynamic_cast<CTraverseSideshotPrompt&>(surveyor.Front()).m_pointName;
      surveyor.Ok();
    });
    surveyor.Click(kPrismB);
  };
  surveyor.Expect(kSolutionDialog, [&] {
    measureB();
    SightPrism(2.4);
    surveyor.Click(kPrismA);
    surveyor.Choose(kTabs, "Input");
    measureB();
    surveyor.Cancel();
  });
  RunRoutine(kDualPrismOffsetCommand, "50");
  EXPECT_EQ(offered, QStringList({"50", "51"}));
  EXPECT_THAT(job.Point("50").GetGridLocation(), IsAt(tip));
}

}  // namespace
}  // namespace corvane
