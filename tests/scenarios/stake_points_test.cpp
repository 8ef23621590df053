/*
 * Drives the running program through its own dialogs to stake two points and a line, then compares
 * what the stake pages show, and in two of the scenarios what the job stores, with results worked
 * out by hand. A step is scripted in advance: Expect registers a handler for a dialog, and the
 * later RunCommand or Click opens that dialog and sets the handler going. Handlers nest in the
 * same way, so a shot is keyed in before the button that asks for it is clicked. The fixture's
 * program is shared by the steps of a scenario, while the document and settings are reached
 * through global accessors.
 */
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "support/program/job_builder.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kStakePoints{32816};
constexpr DialogId kPointListSetup{2076};
constexpr DialogId kSolutionPage{1958};
constexpr ControlId kJobPoint{610};
constexpr ControlId kMeasure{606};
constexpr ControlId kStoreStake{478};
constexpr ControlId kInOut{611};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kLeftRight{906};
constexpr ControlId kStakeToLine{32817};
constexpr DialogId kStakeToLineSetup{20672};
constexpr ControlId kLineStart{983};
constexpr ControlId kLineSecond{348};
constexpr ControlId kStartStation{555};
constexpr ControlId kTabs{489};
constexpr ControlId kLineStation{511};
constexpr ControlId kLineOffset{668};
// Has the same number as kLeftRight; the line scenario reaches it through a path that starts at
// kTabs.
constexpr ControlId kLineSide{906};
constexpr DialogId kStakePage{1959};
constexpr ControlId kHorizontalOnlyBox{3630};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillCaption{896};
constexpr ControlId kDesignElevation{1174};
constexpr ControlId kRodElevation{911};

/// Sets up on point 1 of a new job, at 5000, 5000, 100, measures point 20 and then stakes it from the Stakeout menu,
/// all with the manual instrument.
class StakeDay : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Stake day");
    // Orienting on azimuth 0 makes each angle right keyed in later equal to the grid azimuth,
    // which keeps the expected coordinates simple.
    SetUpOnAzimuth(program, "1", "1.500", "0");
  }

  // Only registers the answer to the next manual shot, so call it before the click that measures.
  // The strings are captured by value because the handler runs after this function has returned
  // and its reference parameters may be gone.
  void KeyInShot(const QString& angleRight, const QString& zenith, const QString& distance) {
    program.Expect(kManualShot, [&, angleRight, zenith, distance] {
      program.Type(kHorizontal, angleRight);
      program.Type(kVertical, zenith);
      program.Type(kDistance, distance);
      program.Ok();
    });
  }

  test::RunningProgram program;
};

TEST_F(StakeDay, APointMeasuredIsStakedFromTheMenuAndItsStakeKeepsTheDeltas) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "20");
    program.Type(kTarget, "1.800");
    KeyInShot("30", "90", "50");
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  // The pointer is kept across the stakeout, so that IsStaked below is asked of the same record
  // that was measured here.
  CPointRecord* design = GetJobDocument()->GetPointDatabase().FindPointByName("20");
  ASSERT_NE(design, nullptr);
  // 50 m at 30 degrees from north, level: 5025, 5043.301.
  EXPECT_THAT(design->GetGridLocation(), IsAt({5025, 5043.3013, 99.7}, 0.001));

  // The sideshot above had to answer kPointPrompt when storing; with promptDesc off, the stake is
  // stored below without a handler for it.
  GetSettings().m_surveying.promptDesc = false;
  program.Expect(kPointListSetup, [&] {
    program.Type(kJobPoint, "20");
    program.Next();
    // A failed ASSERT inside a handler returns from that lambda alone, and the test body carries
    // on after RunCommand.
    ASSERT_TRUE(program.IsOpen(kSolutionPage));
    program.Picture("stake_day_solution");
    program.Next();
    // The rod stands 0.1 short of the point on the line of sight.
    KeyInShot("30", "90", "49.9");
    program.Click(kMeasure);
    EXPECT_EQ(program.Text(kInOutCaption), "Out");
    EXPECT_EQ(program.Text(kInOut), "0.100 m");
    EXPECT_EQ(program.Text(kLeftRight), "0.000 m");
    program.Picture("stake_day_stake");
    // Only the stake itself follows 20 in name order, and a stake is never offered to stake.
    program.ExpectMessage(TextId{7416});
    program.Click(kStoreStake);
    ASSERT_TRUE(program.IsOpen(kPointListSetup)) << "back for the next point";
    program.Cancel();
  });
  program.RunCommand(kStakePoints);

  EXPECT_TRUE(design->IsStaked());
  const auto stakes = GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  ASSERT_EQ(stakes.size(), 1u);
  // Design less staked: the 0.1 along the sight, split by the 30 degrees.
  EXPECT_NEAR(stakes.front()->m_DeltaEasting, 0.05, 0.001);
  // The design lies 50 cos 30 = 43.301 north of the station and the rod 49.9 cos 30 = 43.215,
  // which leaves 0.0866.
  EXPECT_NEAR(stakes.front()->m_DeltaNorthing, 0.0866, 0.001);
  // Both shots are level, so zero also needs the stake to use the 1.800 target height typed for
  // the sideshot: 100 + 1.5 - 1.8 = 99.7 each time.
  EXPECT_NEAR(stakes.front()->m_DeltaElevation, 0, 0.001);
}

TEST_F(StakeDay, StakingFromAStationWithoutHeightsTellsNoCutNorElevations) {
  // Repeats the fixture's setup on point 1 with the horizontal-only box checked and no instrument
  // height typed, which SetUpOnAzimuth cannot do.
  program.Expect(kSetupTypePage, [&] {
    program.Type(kStation, "1");
    program.Check(kHorizontalOnlyBox);
    program.Next();
    program.ExpectMenu(kChooseAzimuth);
    program.Click({kBacksight, kRowOptionButton});
    program.Type(kBacksight, "0");
    program.Next();
    program.Finish();
  });
  program.RunCommand(kStationSetup);
  // D is given an elevation, 99.7, so the hidden height fields below come from the station and not
  // from a design point that lacks one.
  ASSERT_TRUE(
      JobPointStore(*GetJobDocument()).StorePoint(CNewKeyinPoint(*GetJobDocument(), "D", "", {5025, 5043.301, 99.7})));

  GetSettings().m_surveying.promptDesc = false;
  program.Expect(kPointListSetup, [&] {
    program.Type(kJobPoint, "D");
    program.Next();
    program.Next();
    ASSERT_TRUE(program.IsOpen(kStakePage));
    KeyInShot("30", "90", "49.9");
    program.Click(kMeasure);
    EXPECT_EQ(program.Text(kInOut), "0.100 m");
    for (const ControlId hidden : {kCutFill, kCutFillCaption, kDesignElevation, kRodElevation})
      EXPECT_FALSE(program.IsVisible(hidden)) << static_cast<int>(hidden);
    program.Picture("stake_day_2d_stake");
    program.Resize(kSmallestWindow);
    program.Picture("stake_day_2d_stake_small");
    // Two steps back undo the two Next calls, from the stake page to the setup page, where Cancel
    // ends the command with nothing stored.
    program.Back();
    program.Back();
    program.Cancel();
  });
  program.RunCommand(kStakePoints);
}

TEST_F(StakeDay, ARodIsStakedAgainstALineFromTheStationThroughAMeasuredPoint) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "20");
    program.Type(kTarget, "1.800");
    // Puts 20 at 5000, 5040, due north of the station, so the line's direction is azimuth 0.
    KeyInShot("0", "90", "40");
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  GetSettings().m_surveying.promptDesc = false;
  // Set before the command runs, because the handler goes straight to the two point fields without
  // choosing a kind of line.
  StakeMemoryOfTheRun().stakeLine.kind = 1;

  // The line runs north from the station through 20; the rod 30 m out at 2 degrees right of it stands
  // 30 sin 2 = 1.047 right of the line at station 30 cos 2 = 29.982.
  program.Expect(kStakeToLineSetup, [&] {
    program.Type(kLineStart, "1");
    program.Type(kLineSecond, "20");
    program.Type(kStartStation, "0");
    program.Next();
    KeyInShot("2", "90", "30");
    program.Click(kMeasure);
    EXPECT_EQ(program.Text({kTabs, kLineStation}), "0+29.982");
    EXPECT_EQ(program.Text({kTabs, kLineOffset}), "1.047 m");
    EXPECT_EQ(program.Text({kTabs, kLineSide}), "Right of the line");
    program.Click(kStoreStake);
    program.Cancel();
  });
  program.RunCommand(kStakeToLine);

  const auto stakes = GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  // Has to stop the test when nothing was stored, since front() on an empty list is undefined.
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 29.982, 0.001);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 1.047, 0.001);
}

}  // namespace
}  // namespace corvane
