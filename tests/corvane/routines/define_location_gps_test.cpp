/*
 * Runs the define-location command with a GNSS rover: a location is defined from a base point, an
 * azimuth, an angle and distances, and then staked with the receiver. The location is made to fall
 * on the rover itself, so the staking screen can be accepted without moving. Next and Store open
 * further screens, whose scripts must be registered before those clicks.
 */
#include "corvane/routines/ui/define_location_gps.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/stake_handover.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kSetupPage{240};
constexpr DialogId kStakingScreen{2016};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kBasePoint{569};
constexpr ControlId kAzimuth{523};
constexpr ControlId kAngle{527};
constexpr ControlId kHorizontalRow{570};
constexpr ControlId kVerticalRow{571};
constexpr ControlId kStore{478};
constexpr ControlId kDefineLocation{32929};

/// A base point 10 m south of the rover.
class GnssDefineLocation : public GnssStaking {
 protected:
  // The base is placed relative to the rover, so the definition holds wherever the rover stands.
  // The handover is shared state: a location left in it would be staked at once, without the setup
  // page. The prompts are off so that no screen comes up that the scripts do not expect.
  GnssDefineLocation() {
    job.AddPoint("A", RoverGrid().Add({0, -10, 0}));
    GetStakeHandover().location = CLocation::InitNull();
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    RegisterRoutineCommands(commands);
  }

  // Azimuth 0 and angle 0 point north, so 10 m from A, which lies 10 m south of the rover, ends at
  // the rover.
  void DefineTenMetresNorthOfA() {
    surveyor.Type({kBasePoint, kRowEdit}, "A");
    surveyor.Type({kAzimuth, kRowEdit}, "0");
    surveyor.Type({kAngle, kRowEdit}, "0");
    surveyor.Type({kHorizontalRow, kRowEdit}, "10");
    surveyor.Type({kVerticalRow, kRowEdit}, "0");
  }

  // Call this before the click that opens the staking screen. OK is pressed only once the screen
  // has enabled it.
  void AcceptOnStakingScreen() {
    surveyor.Expect(kStakingScreen, [this] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
  }

  CommandTable commands;
};

TEST_F(GnssDefineLocation, TheDefinedLocationIsStakedWithTheRoverAndItsDefinitionNotedOnce) {
  surveyor.Expect(kSetupPage, [&] {
    DefineTenMetresNorthOfA();
    AcceptOnStakingScreen();
    surveyor.Next();
    const auto& wizard = dynamic_cast<const CStakeGpsDefineLocationWizard&>(surveyor.Front());
    EXPECT_NEAR(wizard.m_designLocation.HorizontalDistanceTo(RoverGrid()), 0, 1e-6);
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kDefineLocation));
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().size(), 1u);
  const QStringList notes = job.Notes();
  // Counted rather than searched for, since a definition noted twice would pass a search.
  EXPECT_EQ(std::ranges::count_if(
                notes, [](const QString& note) { return note.startsWith("Define a Location From point: A"); }),
            1)
      << notes.join('\n').toStdString();
}

TEST_F(GnssDefineLocation, TheCommandStakesWithTheReceiverInTheGnssMode) {
  // Kept outside the scripts, so that a staking screen that never opens shows as false at the end.
  bool staked = false;
  surveyor.Expect(kSetupPage, [&] {
    DefineTenMetresNorthOfA();
    surveyor.Expect(kStakingScreen, [&] {
      staked = true;
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kDefineLocation));
  EXPECT_TRUE(staked);
}

}  // namespace
}  // namespace corvane
