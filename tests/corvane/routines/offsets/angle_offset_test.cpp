/*
 * Tests the two angle offset routines, which store a point that the prism can't be held on by
 * combining a full shot to a prism with an angle shot to the point itself. The horizontal variant
 * moves the point sideways from the prism, the vertical one up or down from it. Each shot is lined
 * up with Sight or Queue before the click on the button that takes it, and the second shot of a
 * pair stores the point. The tests then look at the stored coordinates, at the names, and at the
 * number of offset records.
 */
#include "corvane/routines/ui/offsets/angle_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kHorizontalAngleOffset{32833};
constexpr ControlId kVerticalAngleOffset{32834};
constexpr ControlId kFirstButton{703};
constexpr ControlId kSecondButton{505};
constexpr ControlId kTabs{597};
constexpr ControlId kPoint{446};
constexpr TextId kPointNotStored{8931};
constexpr TextId kDistanceShotFirst{3992};
constexpr TextId kAnglesDisagree{3993};
// One second of arc in radians, π / (180 * 3600).
constexpr double kSecond = 4.84813681109536e-6;

class AngleOffset : public RoutineFixture {
 protected:
  AngleOffset() {
    // With the prompts off, a shot or a stored point opens no screen that a test would have to
    // script; tests about the prompts switch one on again.
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }
  ~AngleOffset() override { GetSettings().m_surveying = m_surveying; }

  [[nodiscard]] std::size_t CountOffsetRecords() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordConventionalOffsetAngle>().size();
  }

  // Saved before the constructor body changes the settings, and written back by the destructor, as
  // they outlive the test.
  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation prism{5030, 5040, 101};
};

TEST_F(AngleOffset, TheCentreOfATreeLiesOnTheAngleShotBesideThePrism) {
  // The prism held against the side of a tree of radius 0.25 m, its sight a tangent: the centre lies 0.25 m to the
  // right of the prism, across the sight, whose direction is (0.6, 0.8).
  const CLocation centre{prism.x + 0.25 * 0.8, prism.y - 0.25 * 0.6, prism.z};
  // The pair may be measured in either order and must give the same point. The two passes use
  // different names because both points stay in the same job.
  for (const bool angleFirst : {true, false}) {
    SCOPED_TRACE(angleFirst);
    const QString name = angleFirst ? "20" : "21";
    surveyor.Expect(kSolutionDialog, [&] {
      // In the horizontal variant the first button takes the angle shot.
      const ControlId order[] = {angleFirst ? kFirstButton : kSecondButton, angleFirst ? kSecondButton : kFirstButton};
      for (const ControlId button : order) {
        Sight(button == kFirstButton ? centre : prism);
        surveyor.Click(button);
      }
      surveyor.Picture("angle_offset");
      surveyor.Cancel();
    });
    RunRoutine(kHorizontalAngleOffset, name);
    // The offset is 0.25 * (0.8, -0.6) = (0.2, -0.15), so the point is expected at 5030.2,
    // 5039.85.
    EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt(centre));
  }
  EXPECT_EQ(CountOffsetRecords(), 2u);
}

// The shot to the prism asks for no description: the point's own prompt does, once the pair is measured.
TEST_F(AngleOffset, OnlyTheOffsetPointAsksForItsDescription) {
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptDescription{456};
  GetSettings().m_surveying.promptDesc = true;
  surveyor.Expect(kSolutionDialog, [&] {
    Sight(prism);
    surveyor.Click(kSecondButton);
    Sight({prism.x + 0.2, prism.y - 0.15, prism.z});
    // Scripted only now, between the two shots: a prompt after the prism's shot would come before
    // anything is set to answer it.
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptDescription, "Tree");
      surveyor.Ok();
    });
    surveyor.Click(kFirstButton);
    surveyor.Cancel();
  });
  RunRoutine(kHorizontalAngleOffset, "20");
  EXPECT_EQ(job.Point("20").GetDescription(), "Tree");
}

TEST_F(AngleOffset, OneDistanceShotServesEveryAngleShotAboveIt) {
  surveyor.Expect(kSolutionDialog, [&] {
    // In the vertical variant the buttons are the other way round: the second takes the angle
    // shot, which is turned away until the first has measured a distance.
    surveyor.ExpectMessage(kDistanceShotFirst);
    surveyor.Click(kSecondButton);
    Sight(prism);
    surveyor.Click(kFirstButton);
    // The prism is shot once, and each height needs only a new angle shot. The names run on from
    // 30 to 31 and 32; the last height lies below the prism.
    for (const double height : {104.0, 106.5, 99.0}) {
      Queue(job.Sight({prism.x, prism.y, height}, 0));
      surveyor.Click(kSecondButton);
      // Each store brings the results forward.
      surveyor.Choose(kTabs, "Input");
    }
    surveyor.Cancel();
  });
  RunRoutine(kVerticalAngleOffset, "30");
  EXPECT_THAT(job.Point("30").GetGridLocation(), IsAt({prism.x, prism.y, 104}));
  EXPECT_THAT(job.Point("31").GetGridLocation(), IsAt({prism.x, prism.y, 106.5}));
  EXPECT_THAT(job.Point("32").GetGridLocation(), IsAt({prism.x, prism.y, 99}));
}

TEST_F(AngleOffset, AnAngleShotThatPointsAwayFromThePrismIsQuestioned) {
  surveyor.Expect(kSolutionDialog, [&] {
    Sight(prism);
    surveyor.Click(kFirstButton);
    for (const double apart : {10.0, 40.0}) {
      CShotData wire = job.Sight({prism.x, prism.y, 104}, 0);
      wire.m_horizontalAngle += apart * kSecond;
      Queue(wire);
      // The 30 only separates the two cases of this loop: 10 seconds apart passes without a
      // question, 40 seconds is questioned. Answering No stores nothing, which leaves the single
      // record counted below.
      if (apart > 30) surveyor.ExpectMessage(kAnglesDisagree, DialogResult::No);
      surveyor.Click(kSecondButton);
      surveyor.Choose(kTabs, "Input");
    }
    surveyor.Cancel();
  });
  RunRoutine(kVerticalAngleOffset, "40");
  EXPECT_EQ(CountOffsetRecords(), 1u);
}

TEST_F(AngleOffset, APointThatTheJobCannotTakeIsSaidSoAndTheNextPairStoresIt) {
  const CLocation centre{prism.x + 0.25 * 0.8, prism.y - 0.25 * 0.6, prism.z};
  QString name;
  surveyor.Expect(kSolutionDialog, [&] {
    // The command is run below without a name of the test's choosing, so the name on offer is read
    // from the screen.
    name = surveyor.Text(kPoint);
    for (const bool isDiskFull : {true, false}) {
      Sight(centre);
      surveyor.Click(kFirstButton);
      Sight(prism);
      // Lives for one pass of the loop, so the disk is full only while the first pair is stored
      // and the second pair can be written.
      std::optional<test::FullDisk> disk;
      if (isDiskFull) {
        disk.emplace(0);
        surveyor.ExpectMessage(kPointNotStored);
      }
      surveyor.Click(kSecondButton);
      if (isDiskFull) EXPECT_EQ(surveyor.Text(kPoint), name) << "the name is still free";
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kHorizontalAngleOffset));
  EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt(centre));
  EXPECT_EQ(CountOffsetRecords(), 1u) << "the refused point left no record behind";
}

// The shot to the prism is offered the name after the point last stored, whichever routine stored it, not the one
// after the last stake.
TEST_F(AngleOffset, ThePrismsShotIsNamedAfterThePointLastStored) {
  constexpr DialogId kPointPrompt{1858};
  const CLocation centre{prism.x + 0.25 * 0.8, prism.y - 0.25 * 0.6, prism.z};
  GetSettings().m_surveying.promptHR = true;
  // A name from another series, which the offers below must not follow.
  job.m_lastPointName = "C6";
  QStringList offered;
  surveyor.Expect(kSolutionDialog, [&] {
    for (int pair = 0; pair < 2; ++pair) {
      Sight(centre);
      surveyor.Click(kFirstButton);
      Sight(prism);
      surveyor.Expect(kPointPrompt, [&] {
        // Casting to a reference throws if the screen in front is of another type, so a wrong
        // prompt can't pass unnoticed.
        offered << dynamic_cast<CTraverseSideshotPrompt&>(surveyor.Front()).m_pointName;
        surveyor.Ok();
      });
      surveyor.Click(kSecondButton);
      surveyor.Choose(kTabs, "Input");
    }
    surveyor.Cancel();
  });
  RunRoutine(kHorizontalAngleOffset, "20");
  // The first pair is stored as 20, so the second prism shot is offered 21.
  EXPECT_EQ(offered, QStringList({"20", "21"}));
  EXPECT_THAT(job.Point("21").GetGridLocation(), IsAt(centre));
}

}  // namespace
}  // namespace corvane
