/*
 * Checks the units page of the settings dialog against the job it belongs to: distance units, feet
 * and inches, coordinate order, azimuth origin and grid direction, and finally the scale factor
 * page for ground coordinates. Part of what the page edits lives in the global settings and part
 * in the projection engine of the current setup, so tests prepare both before Run opens the dialog
 * and inspect both afterwards. Tests about storage limit the disk to the job's present size or
 * reopen the job, which separates what is in memory from what the file holds.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/feet_inches.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/level_records.h"
#include "settings_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_settings;

constexpr ControlId kDistanceUnit{552};
constexpr ControlId kFeetInches{3668};
constexpr ControlId kFixedFractions{3669};
constexpr ControlId kFractionBase{2970};
constexpr ControlId kAzimuthFormat{395};
constexpr ControlId kGridDirection{3722};
constexpr ControlId kCoordinateOrder{396};

class UnitsPage : public testing::Test {
 protected:
  UnitsPage() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }

  /// Opens the settings from their command on the units page.
  void Run(const test::Surveyor::Script& script) { OpenSettingsOn(surveyor, "Units", script); }

  // Looks the engine up through the open document on every call, so no test keeps a reference to
  // it while the job is reopened.
  static CHvnProjection& Projection() { return GetJobDocument()->GetCurrentSetup().GetProjectionEngine(); }

  test::Surveyor surveyor;
  StationJob job;
};

TEST_F(UnitsPage, ConfirmingKeepsEveryCoordinateOrderOnEitherGrid) {
  for (const bool southWest : {false, true}) {
    // The first argument is the south azimuth, left off here; the other two turn both grid axes
    // together.
    ASSERT_TRUE(Projection().SetGridOrientation(false, southWest, southWest));
    for (const CoordOrder order :
         {CoordOrder::NorthEast, CoordOrder::EastNorthByAxis, CoordOrder::EastNorth, CoordOrder::NorthEastByAxis}) {
      GetSettings().SetCoordOrder(order);
      Run([&] { surveyor.Ok(); });
      // Four orders on two grids make eight runs. The wording of the list depends on the grid, so
      // an untouched selection must still map back to the order it was filled from.
      EXPECT_EQ(GetSettings().GetCoordOrder(), order) << static_cast<int>(order) << southWest;
    }
  }
  // The names follow the grid: on one that runs south and west the first coordinate is a southing.
  Run([&] {
    // The loop ended on the south-west grid, which this run relies on. Choosing another direction
    // renames the entries at once, before anything is accepted.
    EXPECT_EQ(surveyor.Entries(kCoordinateOrder).first(), "Southing, westing");
    surveyor.Choose(kGridDirection, "North and east");
    EXPECT_EQ(surveyor.Entries(kCoordinateOrder).first(), "Northing, easting");
    surveyor.Cancel();
  });
}

TEST_F(UnitsPage, AChangeThatTheJobCannotStoreIsSaidSoAndAConfirmationAloneIsNot) {
  constexpr TextId kNotStored{8984};
  // The limit is the size the job file has now, so there is no room for a further record until
  // this object is destroyed at the end of the test.
  const test::FullDisk disk(GetJobFileStats(job).size);
  // No message is queued here: accepting unchanged settings must not report a failure, even with
  // the disk full.
  Run([&] { surveyor.Ok(); });
  Run([&] {
    surveyor.Choose(kDistanceUnit, "US survey feet");
    // Two messages follow one OK: first the notice of the new unit, then the one that the job
    // could not store it.
    surveyor.ExpectMessage("US survey feet");
    surveyor.ExpectMessage(kNotStored);
    surveyor.Ok();
  });
}

TEST_F(UnitsPage, FeetOfferInchesAndFixedFractions) {
  Run([&] {
    EXPECT_FALSE(surveyor.IsVisible(kFeetInches));
    surveyor.Choose(kDistanceUnit, "US survey feet");
    EXPECT_TRUE(surveyor.IsVisible(kFeetInches));
    // The controls open in steps: feet show the feet-and-inches box, checking it shows the
    // fraction controls, and only fixed fractions enable the base.
    EXPECT_FALSE(surveyor.IsVisible(kFixedFractions));
    surveyor.Check(kFeetInches);
    EXPECT_TRUE(surveyor.IsVisible(kFractionBase));
    EXPECT_FALSE(surveyor.IsEnabled(kFractionBase));
    surveyor.Check(kFixedFractions);
    surveyor.Choose(kFractionBase, "32");
    surveyor.Picture("settings-units");
    surveyor.ExpectMessage("US survey feet");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().GetSurveyUnits(), DistanceUnit::UsSurveyFeet);
  EXPECT_TRUE(GetSettings().m_units.fixedFractionalInches);
  EXPECT_EQ(GetSettings().m_units.fractionalInchesBase, 32);

  Run([&] {
    surveyor.Choose(kDistanceUnit, "Metres");
    // Feet and inches are still switched on from the first run, so it is the choice of metres
    // alone that hides these controls.
    EXPECT_FALSE(surveyor.IsVisible(kFeetInches));
    EXPECT_FALSE(surveyor.IsVisible(kFractionBase));
    surveyor.Cancel();
  });
}

TEST_F(UnitsPage, AFractionBaseThatTheListDoesNotOfferIsKeptWhenTheSettingsAreAcceptedUntouched) {
  // A hand-edited settings file holds tenths of an inch; 10.3 feet is 10 feet 3.6 inches.
  constexpr double kLength = 10.3;
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  UnitSettings& units = GetSettings().m_units;
  units.displayFeetInches = true;
  units.fixedFractionalInches = true;
  units.fractionalInchesBase = 10;
  // The remainder of 0.6 inch is 6/10, reduced to 3/5. With a base of 32 it would be 19/32, so a
  // changed base would show in this text.
  ASSERT_EQ(FormatFeetInches(kLength), "10' 3 3/5\"");
  Run([&] {
    // The list has no entry for 10, so nothing is selected. Accepting the page must not take that
    // blank for a choice and write it over the stored base.
    EXPECT_EQ(surveyor.Text(kFractionBase), "");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_units.fractionalInchesBase, 10);
  EXPECT_EQ(FormatFeetInches(kLength), "10' 3 3/5\"");
}

TEST_F(UnitsPage, AProjectionFixesTheOrientationAndLevelLoopsAskBeforeAUnitChange) {
  constexpr TextId kGridFixed{3482};
  constexpr TextId kLevelLoops{4395};
  constexpr TextId kUnitChanged{3552};
  // Utm32 brings its own axes, so the grid direction is no longer the surveyor's to choose. The
  // level loop added next is what makes a change of unit ask first.
  Projection().SetRecord(test::RecordsOf(test::Utm32()));
  job.Add<jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop>();
  Run([&] {
    surveyor.ExpectMessage(kGridFixed);
    surveyor.Choose(kGridDirection, "South and west");
    // The refused choice is undone in the list itself, as soon as the message has been answered.
    EXPECT_EQ(surveyor.Text(kGridDirection), "North and east");

    surveyor.Choose(kDistanceUnit, "International feet");
    // Cancelling the question abandons this OK and leaves the dialog open with the new unit still
    // chosen. The second OK asks again, and only then does the notice of the changed unit follow.
    surveyor.ExpectMessage(kLevelLoops, DialogResult::Cancel);
    surveyor.Ok();
    surveyor.ExpectMessage(kLevelLoops, DialogResult::Ok);
    surveyor.ExpectMessage(kUnitChanged);
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().GetSurveyUnits(), DistanceUnit::InternationalFeet);
}

TEST_F(UnitsPage, GivingUpSouthAzimuthsForgetsTheStationSetup) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  // Has to come before Occupy, so that the station is set up while azimuths count from the south.
  ASSERT_TRUE(Projection().SetGridOrientation(true, false, false));
  job.Occupy("1", "2");
  Run([&] {
    surveyor.Choose(kAzimuthFormat, "North azimuth");
    surveyor.Ok();
  });
  // Accepting the page drops the occupied point along with the south azimuth, so the surveyor has
  // to set up again.
  EXPECT_FALSE(GetJobDocument()->GetCurrentSetup().HasOccupiedPoint());
  EXPECT_FALSE(GetJobOrientation().southAzimuth);
}

TEST_F(UnitsPage, TheJobKeepsANewOrientationOfItsGrid) {
  Run([&] {
    surveyor.Choose(kGridDirection, "South and west");
    surveyor.Ok();
  });
  // Reopening reads the job from its file, so the check does not merely see the grid left in
  // memory.
  job.Reopen();
  EXPECT_TRUE(IsGridReversed());
}

// The grid keeps the orientation that the job file holds, so that this session's coordinates are those of the job
// opened again.
TEST_F(UnitsPage, AnOrientationTheJobCannotStoreIsSaidSoAndTheGridKeepsItsOwn) {
  constexpr TextId kNotStored{8984};
  {
    // The inner block ends the disk limit before the job is reopened below.
    const test::FullDisk disk(GetJobFileStats(job).size);
    Run([&] {
      surveyor.Choose(kGridDirection, "South and west");
      surveyor.ExpectMessage(kNotStored);
      surveyor.Ok();
    });
    // Checked while the disk is still full: the grid in memory must not have turned although the
    // choice was accepted on the page.
    EXPECT_FALSE(IsGridReversed());
  }
  job.Reopen();
  EXPECT_FALSE(IsGridReversed());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(UnitsPage, GroundCoordinatesHoldOpenOnlyADialogThatShowsTheScale) {
  constexpr TextId kGroundNeedsProjectionScale{5108};
  constexpr ControlId kSummary{1148};
  auto site = test::RecordsOf(test::WithSite(test::Utm32()));
  // Both site adjustments are removed before the record is handed to the projection engine.
  ASSERT_EQ(site.ClearHorizontalAdjustment(), ResultCode::Ok);
  ASSERT_EQ(site.ClearVerticalAdjustment(), ResultCode::Ok);
  Projection().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  Projection().SetRecord(site);
  ASSERT_TRUE(Projection().InitTransformer());
  // Guards the premise: without ground coordinates there would be no contradiction to report, and
  // the runs below would prove nothing.
  ASSERT_TRUE(Projection().UsesGroundCoordinates());

  // A scale of no mode but the projection's contradicts ground coordinates; a dialog without the scale page, such as
  // the instrument's, cannot mend that, so it closes as usual.
  for (const bool confirm : {true, false}) {
    OpenDeviceSettings(surveyor, [&] {
      // The mask holds the instrument pages and nothing else, so the scale page is certainly
      // absent from this dialog.
      ASSERT_EQ(ShownSettings(surveyor).GetPageMask(), settings_pages::kInstruments);
      confirm ? surveyor.Ok() : surveyor.Cancel();
    });
  }

  OpenSettingsOn(surveyor, "Scale factor", [&] {
    EXPECT_TRUE(surveyor.Text(kSummary).startsWith("The job uses no scale factor"));
    surveyor.Picture("settings-scale-factor");
    surveyor.ExpectMessage(kGroundNeedsProjectionScale);
    surveyor.Ok();
    // Cancel is held back as well as OK, because the contradiction lies in the job as it stands
    // and not in an edit that cancelling would discard.
    surveyor.ExpectMessage(kGroundNeedsProjectionScale);
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsOpen(kSettingsLayout));
    // Neither button can close the dialog in this state, so the script ends it directly.
    ShownSettings(surveyor).EndDialog(DialogResult::Cancel);
  });

  // With the projection's scale the job's ground and the settings agree.
  Projection().SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, {0.8, 0.16, 350});
  OpenSettingsOn(surveyor, "Scale factor", [&] {
    EXPECT_TRUE(surveyor.Text(kSummary).contains("ground coordinates of the projection"));
    // The 350 handed to SetScaleMode above turns up in the summary, and OK now closes the page
    // without a message.
    EXPECT_TRUE(surveyor.Text(kSummary).contains("350"));
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace corvane
