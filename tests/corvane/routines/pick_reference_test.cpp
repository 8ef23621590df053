/*
 * Opens the dialog that picks a staking reference from the GNSS staking screen and checks which
 * points it accepts. Each screen's script is registered before the action that opens it, so the
 * nested blocks run from the outside in: point list, staking screen, reference dialog. The
 * accepted choice is read afterwards from the shared stake reference.
 */
#include <gtest/gtest.h>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/pick_reference_dialog.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "corvane/stakeout/ui/stakeout_commands.h"

namespace corvane {
namespace {

constexpr ControlId kStakePointList{32816};
constexpr DialogId kPointListSetup{2076};
constexpr ControlId kJobPoint{610};
constexpr DialogId kStakingScreen{2016};
constexpr ControlId kPickReference{1160};
constexpr DialogId kPickReferenceDialog{2020};
constexpr ControlId kReference{1162};
constexpr ControlId kRowOptionButton{361};
constexpr TextId kAtOwnLocation{3383};

using PickReference = GnssStaking;

TEST_F(PickReference, APointWhereTheStakeIsIsRefusedAndTheChoiceIsRemembered) {
  // Point 1 is the one being staked, so it cannot be its own reference; point 2, 48 m away from
  // it, can.
  job.AddPoint("1", RoverGrid().Add({2, 2, 0}));
  job.AddPoint("2", RoverGrid().Add({50, 2, 0}));
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  // The GNSS staking screen of point 1, from the point list, picks the reference that it guides along.
  surveyor.Expect(kPointListSetup, [&] {
    surveyor.Type(kJobPoint, "1");
    surveyor.Expect(kStakingScreen, [&] {
      surveyor.Expect(kPickReferenceDialog, [&] {
        // Without a reference chosen before, it offers a direction.
        surveyor.Click({kReference, kRowOptionButton});
        surveyor.Type({kReference, PointOrDirectionRow::kPointEdit}, "1");
        surveyor.ExpectMessage(kAtOwnLocation);
        surveyor.Ok();
        surveyor.Type({kReference, PointOrDirectionRow::kPointEdit}, "2");
        surveyor.Ok();
      });
      surveyor.Click(kPickReference);
      // Leaving the staking screen by Cancel does not undo the reference accepted in the dialog.
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
  commands.Run(kStakePointList);
  EXPECT_EQ(GetStakeReference().pointName, "2");
  EXPECT_TRUE(GetStakeReference().pointMode);
}

}  // namespace
}  // namespace corvane
