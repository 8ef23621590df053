/*
 * Drives the scale settings as a user would, to put a job on ground coordinates and to check what
 * the projection engine then holds. SetUp prepares a job in UTM zone 32 with one point,
 * OnTheGroundPage opens the settings and chooses the ground, and SetUpAtPoint walks through the
 * pages that define the origin. The tests build on that first setup: one checks its numbers, one
 * removes it and takes it again from memory, and one opens it again and cancels. Expected windows
 * and messages are registered before the click that brings them up.
 */
#include <cmath>

#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "zone32_reference.h"

namespace corvane {
namespace {

// These numbers must match the program's resources, because windows, controls and texts are found
// by them.
constexpr DialogId kScaleSettings{21393};
constexpr ControlId kEdit{1039};
constexpr ControlId kModeMenu{4027};
constexpr ControlId kAutoGround{57326};
constexpr ControlId kGroundSetup{3368};
constexpr DialogId kFirstPage{20849};
constexpr DialogId kFinishPage{20851};
constexpr ControlId kPoint{1064};
constexpr ControlId kLines{3377};
constexpr ControlId kWantedNorth{803};
constexpr ControlId kWantedEast{804};
constexpr TextId kUseRememberedGround{2252};

class ScaleGroundSetup : public testing::Test {
 protected:
  void SetUp() override {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
    // Points are given as easting, northing and height, whereas positions and offsets elsewhere
    // name the northing first.
    job.AddPoint("P", {600'000, 5'540'000, 400});
  }

  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  /// Opens the scale settings as the surveyor does, from the scale factor page of the program settings, and chooses
  /// the projection scale on the ground; the script runs on them and must close them. The program settings are then
  /// confirmed.
  void OnTheGroundPage(const test::Surveyor::Script& script) {
    test_settings::OpenSettingsOn(surveyor, "Scale factor", [&] {
      // Registered before the click on kEdit, which opens the settings. The script has to close
      // them, or the final Ok would not reach the program settings.
      surveyor.Expect(kScaleSettings, [&] {
        surveyor.ExpectMenu(kAutoGround);
        surveyor.Click(kModeMenu);
        script();
      });
      surveyor.Click(kEdit);
      surveyor.Ok();
    });
  }

  /// The values of the result list's lines, by their labels.
  QString Line(const QString& label) {
    const auto* list = dynamic_cast<CResultListControl*>(surveyor.Find(kLines));
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
      if (list->GetItemText(row, 0) == label) return list->GetItemText(row, 1);
    }
    return {};
  }

  /// The origin at P, on the ground at its own grid coordinates, set up with the ground setup button.
  void SetUpAtPoint() {
    const test_zone32::Place place = test_zone32::AtGrid(600'000, 5'540'000);
    // The expected factor is worked out apart from the program. P lies 100 km from the central
    // meridian at a height of 400, so roughly 0.99972 * 0.99994 = 0.99966, and the ground scale is
    // the inverse, about 1.00034.
    const double combined = place.pointScale * test_zone32::ElevationFactor(place.latitude, 400);
    OnTheGroundPage([&] {
      surveyor.Expect(kFirstPage, [&] {
        surveyor.Type(kPoint, "P");
        surveyor.Next();
        ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
        surveyor.Picture("scale_ground_finish");
        // The lines show six decimals.
        EXPECT_NEAR(Line("Grid scale factor").toDouble(), place.pointScale, 1e-6);
        EXPECT_NEAR(Line("Combined scale factor").toDouble(), combined, 1e-6);
        EXPECT_NEAR(Line("Ground scale").toDouble(), 1 / combined, 1e-6);
        // The tolerance is wider here because three values rounded to six decimals meet, which can
        // add up to about 1.5e-6.
        EXPECT_NEAR(Line("Grid scale factor").toDouble() * Line("Elevation factor").toDouble(),
                    Line("Combined scale factor").toDouble(), 2e-6);
        EXPECT_EQ(Line("Point"), "P");
        // Asking for the coordinates P already has on the grid makes the offset zero, which the
        // first test relies on.
        surveyor.Type(kWantedNorth, "5540000");
        surveyor.Type(kWantedEast, "600000");
        surveyor.Finish();
      });
      surveyor.Click(kGroundSetup);
      surveyor.Ok();
    });
  }

  // Declared before the surveyor, so the job is destroyed after it.
  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(ScaleGroundSetup, TheOriginAtAPointGetsTheScaleWorkedOutThere) {
  SetUpAtPoint();
  CHvnProjection& engine = Engine();
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  // Reading the parameters without a check relies on the assertion above that ground coordinates
  // are in use.
  const geodesy::GroundSetup ground = engine.GetGroundParameters()->setup;
  EXPECT_TRUE(ground.scaleIsComputed);
  EXPECT_NEAR(ground.offset.northing, 0, 1e-3);
  EXPECT_NEAR(ground.offset.easting, 0, 1e-3);
  const auto combined = engine.GetCombinedScaleFactorAt(ground.projectPoint->latitude, ground.projectPoint->longitude,
                                                        ground.projectHeight);
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  // On the ground the combined factor at the origin is 1.
  ASSERT_TRUE(combined);
  EXPECT_NEAR(*combined, 1, 1e-9);
}

TEST_F(ScaleGroundSetup, ARememberedDefinitionOfThisJobIsTakenWithoutAPage) {
  SetUpAtPoint();
  const double scale = Engine().GetGroundParameters()->setup.scale;
  // Takes the setup off the job but leaves the remembered definition, which the next visit to the
  // settings offers.
  ASSERT_TRUE(job.CoordinateSystem().RemoveGroundSettings());
  ASSERT_FALSE(Engine().UsesGroundCoordinates());

  // Choosing the ground again sets it up at once, as remembered.
  OnTheGroundPage([&] {
    // The mode has already been chosen when this script starts, so the question is answered during
    // the Ok that follows. No page is expected, because Yes takes the definition as it is.
    surveyor.ExpectMessage(kUseRememberedGround, DialogResult::Yes);
    surveyor.Ok();
  });
  ASSERT_TRUE(Engine().UsesGroundCoordinates());
  EXPECT_NEAR(Engine().GetGroundParameters()->setup.scale, scale, 1e-12);
}

TEST_F(ScaleGroundSetup, AJobOnTheGroundStartsFromItsOwnDefinitionUnasked) {
  SetUpAtPoint();
  OnTheGroundPage([&] {
    surveyor.Expect(kFirstPage, [&] {
      surveyor.Type(kPoint, "P");
      surveyor.Next();
      // The fields start with the values typed in the first setup. The text after the space is cut
      // off before the number is read.
      EXPECT_NEAR(surveyor.Text(kWantedNorth).split(' ').front().toDouble(), 5'540'000, 1e-3);
      EXPECT_NEAR(surveyor.Text(kWantedEast).split(' ').front().toDouble(), 600'000, 1e-3);
      surveyor.ExpectMessage("Leave the ground setup", DialogResult::Ok);
      surveyor.Cancel();
    });
    surveyor.Click(kGroundSetup);
    // Cancels the scale settings too. The program settings are still confirmed afterwards, and
    // that must not disturb the existing ground setup.
    surveyor.Cancel();
  });
  EXPECT_TRUE(Engine().UsesGroundCoordinates());
}

}  // namespace
}  // namespace corvane
