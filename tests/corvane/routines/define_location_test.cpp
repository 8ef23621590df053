/*
 * Works the define-location wizard from the definition, through the solution page, to the gun
 * page, where the location is measured and stored. The tests start it by its command, fill in the
 * definition and check the design location, the stakeout records and the notes. A location waiting
 * in the stake handover, which the map shares with the wizard, takes the place of the definition,
 * so the fixture empties the handover before each test.
 */
#include "corvane/controls/rows/compound_control.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/stake_handover.h"
#include "corvane/routines/ui/define_location_wizard.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/stakeout/stake_wizard_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr ControlId kDefineLocationCommand{32929};
constexpr DialogId kSetupPage{240};
constexpr DialogId kSolutionPage{1958};
constexpr DialogId kGunPage{1959};
constexpr ControlId kBasePoint{569};
constexpr ControlId kAzimuth{523};
constexpr ControlId kAngle{527};
constexpr ControlId kHorizontalRow{570};
constexpr ControlId kVerticalRow{571};
constexpr ControlId kHorizontalDistance{401};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kStoreAtDesignDistance{922};
constexpr ControlId kSkip{923};
constexpr TextId kOnTheStation{2586};
constexpr TextId kNoShotToStore{1658};

/// A base point A 10 m east and 20 m north of the station, 2 m above it, and B without an elevation.
class DefineLocation : public StakeWizardTest {
 protected:
  // A and B share their plan position and differ only in that B has no elevation, so a test can
  // show what the missing elevation changes. The empty handover makes the wizard open on its setup
  // page.
  DefineLocation() {
    job.AddPoint("A", {1010, 1020, 12});
    job.AddPoint("B", {1010, 1020});
    GetStakeHandover().location = CLocation::InitNull();
    RegisterRoutineCommands(commands);
  }

  /// Runs the command as its tile does, under the script, which works the wizard.
  void DefineFromTheMenu(const test::Surveyor::Script& script, DialogId firstPage = kSetupPage) {
    // The script starts on firstPage, which is the setup page unless a location has been handed
    // over.
    StakeFromTheMenu(kDefineLocationCommand, firstPage, script);
  }
  // Call this only while the wizard is in front: the cast to a reference throws if another window
  // is there.
  CDefineLocationWizard& Wizard() const { return dynamic_cast<CDefineLocationWizard&>(surveyor.Front()); }

  // Fills in the setup page and presses Next, which may be refused and leave that page open. A
  // failed ASSERT here returns from this function only and the caller's script goes on, so callers
  // check for themselves where they have arrived.
  void Define(const QString& base, const QString& azimuth, const QString& angle, const QString& horizontal,
              const QString& vertical) {
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kBasePoint, kRowEdit}, base);
    surveyor.Type({kAzimuth, kRowEdit}, azimuth);
    surveyor.Type({kAngle, kRowEdit}, angle);
    surveyor.Type({kHorizontalRow, kRowEdit}, horizontal);
    surveyor.Type({kVerticalRow, kRowEdit}, vertical);
    surveyor.Picture("define_location_setup");
    surveyor.Next();
  }
};

TEST_F(DefineLocation, ALocationTurnedClockwiseFromTheAzimuthIsStakedAndItsDefinitionNoted) {
  DefineFromTheMenu([&] {
    // East, turned 90 degrees clockwise, is south: 5 m south of A and 1 m above it.
    Define("A", "90", "90", "5", "1");
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1010, 1015, 13}, 1e-9));
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    // The station is at (1000, 1000), so the location lies 10 m east and 15 m north of it, about
    // 18.028 m away. The expected text comes from the program's own formatting, so it follows the
    // units in use.
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), FormatDistance(std::hypot(10, 15), TextForm{.withUnit = true}));
    surveyor.Picture("define_location_solution");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    EXPECT_FALSE(surveyor.IsVisible(kStoreAtDesignDistance)) << "a defined location has no design distance";
    EXPECT_TRUE(surveyor.IsVisible(kSkip));
    // The shot misses by 0.1 m east and 0.2 m up, which lets the check of the record tell the
    // design elevation, 13, from the measured one, 13.2.
    KeyInShotTo({1010.1, 1015, 13.2});
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
    // Back on the definition, with its values kept.
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    EXPECT_EQ(surveyor.Text({kBasePoint, kRowEdit}), "A");
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>();
  // Asserted, not merely expected, because the next line reads the first record.
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 13, 1e-9);
  const QStringList notes = job.Notes();
  EXPECT_TRUE(std::ranges::any_of(notes, [](const QString& note) {
    return note.startsWith("Define a Location From point: A, Horizontal distance: ");
  })) << notes.join('\n').toStdString();
}

TEST_F(DefineLocation, StoreWithoutAMeasurementSaysSoAndStoresNothing) {
  const int points = job.GetPointDatabase().GetCount();
  DefineFromTheMenu([&] {
    Define("A", "90", "90", "5", "1");
    // The wizard can go without its solution page, so the script steps over it only where it is
    // shown.
    if (surveyor.IsOpen(kSolutionPage)) surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.ExpectMessage(kNoShotToStore);
    surveyor.Click(kStore);
    EXPECT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().empty());
  EXPECT_EQ(job.GetPointDatabase().GetCount(), points) << "nor a point at the defined location";
}

TEST_F(DefineLocation, WithoutTheBasePointsElevationTheLocationHasNone) {
  DefineFromTheMenu([&] {
    Define("B", "0", "0", "10", "3");
    // North from B is 1020 + 10 = 1030. The vertical distance of 3 has no elevation to be added
    // to, and must not become an elevation by itself.
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1010, 1030}, 1e-9));
    EXPECT_FALSE(Wizard().m_designLocation.HasElevation());
    surveyor.Cancel();
  });
}

TEST_F(DefineLocation, ALocationOnTheStationIsRefused) {
  // N is 10 m north of the station and at its height, so 10 m along azimuth 180 leads back onto
  // the station.
  job.AddPoint("N", {1000, 1010, 10});
  DefineFromTheMenu([&] {
    surveyor.ExpectMessage(kOnTheStation);
    Define("N", "180", "0", "10", "0");
    EXPECT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Cancel();
  });
}

TEST_F(DefineLocation, ALocationFromTheMapIsStakedAtOnceAndEndsTheWizard) {
  // The map hands the location over as it runs the command.
  GetStakeHandover().location = CLocation(1005, 1005);
  // The wizard is expected to open on the solution page, passed last. The script has no Cancel,
  // since storing the one point closes the wizard.
  DefineFromTheMenu(
      [&] {
        EXPECT_FALSE(surveyor.IsOpen(kSetupPage));
        if (surveyor.IsOpen(kSolutionPage)) surveyor.Next();
        ASSERT_TRUE(surveyor.IsOpen(kGunPage));
        // One point is staked and the wizard ends: nothing to skip to, nor, without a solution page, to go back to.
        EXPECT_FALSE(surveyor.IsVisible(kStoreAtDesignDistance));
        EXPECT_FALSE(surveyor.IsVisible(kSkip));
        EXPECT_EQ(surveyor.IsVisible(kIdWizardBack), !Wizard().SkipsSolutionPage());
        KeyInShotTo({1005, 1005, 10});
        surveyor.Click(kMeasure);
        surveyor.Click(kStore);
      },
      kSolutionPage);
  // Were the location left in the handover, the next run of the command would stake it again
  // instead of asking for a definition.
  EXPECT_FALSE(GetStakeHandover().location.HasPosition()) << "the location is taken once";
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutPoint>().size(), 1u);
}

}  // namespace
}  // namespace corvane
