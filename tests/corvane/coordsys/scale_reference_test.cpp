/*
 * Checks how the program obtains the reference position or project height that a scale needs
 * before a computation may go on. AskForReference puts the job in the automatic mode without a
 * reference, sets the last one remembered, and runs a script on the dialog that
 * EnsureScaleReference opens. Its result tells whether the computation may continue, and Reference
 * reads what the engine received. The dialog can show a position as local geodetic or as grid
 * coordinates, so several tests convert between the two. Display order, remembered projection and
 * map view live outside the fixture and are reset around the tests.
 */
#include <cmath>
#include <numbers>

#include <QTest>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/format_settings.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kScaleReference{21405};
constexpr ControlId kKindMenu{4038};
constexpr ControlId kFirstValue{875};
constexpr ControlId kSecondValue{876};
constexpr ControlId kThirdValue{1423};
constexpr ControlId kFirstLabel{4039};
constexpr ControlId kGridEntry{57330};
constexpr ControlId kLocalEntry{57328};
constexpr TextId kNeedsCoordinateSystem{1269};
constexpr TextId kEnterValue{1321};

// The engine works in radians, while the dialog takes degrees.
constexpr double kLatitude = 50 * std::numbers::pi / 180;
constexpr double kLongitude = 10 * std::numbers::pi / 180;

// Reads a displayed value such as "5,540,000.000 m" by dropping what follows the first space and
// then the commas. An empty text gives 0.
double Number(const QString& text) {
  return text.split(' ').front().remove(',').toDouble();
}

class ScaleReference : public testing::Test {
 protected:
  void SetUp() override {
    // Sets the shared values to a known start, so a reference or display order left by an earlier
    // test can't change what the fields show.
    SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
    RememberedProjection() = {};
  }
  void TearDown() override { SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast); }

  // Kept out of SetUp because some tests need a job without a coordinate system.
  void UseProjection() {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  }

  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  /// Asks for the reference as a computation does when the job's automatic scale has none, opening it on the last
  /// reference given; the script runs on it. Says whether the computation may go on.
  bool AskForReference(const ProjectionValues& last, const test::Surveyor::Script& script) {
    // The four unset values leave the automatic scale without a reference, which is what makes
    // EnsureScaleReference ask.
    job.GetCurrentSetup().SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
    RememberedProjection() = last;
    // Must be registered before the call below, which returns once the dialog has been closed.
    surveyor.Expect(kScaleReference, script);
    return EnsureScaleReference(JobHandle(job, GetSettings()));
  }

  /// The job's reference position, in latitude, longitude and height.
  Coordinates Reference() { return Engine().GetScaleOrigin(); }

  JobBuilder job;
  test::Surveyor surveyor;
};

// Switches the kind to grid and back before accepting. The position has to return within 1e-9
// radians, about 6 mm on the ground, so neither conversion may work from rounded display text.
TEST_F(ScaleReference, TheLastReferenceConvertsToTheGridAndBack) {
  UseProjection();
  const bool result = AskForReference(
      {.scaleReferenceLatitude = kLatitude, .scaleReferenceLongitude = kLongitude, .scaleReferenceHeight = 300}, [&] {
        EXPECT_NEAR(Number(surveyor.Text(kThirdValue)), 300, 1e-3);
        surveyor.ExpectMenu(kGridEntry);
        surveyor.Click(kKindMenu);
        // 10° east lies a degree east of zone 32's central meridian, some 72 km at 50° north.
        EXPECT_NEAR(Number(surveyor.Text(kFirstValue)), 5'540'000, 2'000);
        EXPECT_NEAR(Number(surveyor.Text(kSecondValue)), 571'000, 1'000);
        surveyor.ExpectMenu(kLocalEntry);
        surveyor.Click(kKindMenu);
        surveyor.Ok();
      });
  ASSERT_TRUE(result);
  EXPECT_NEAR(Reference().first, kLatitude, 1e-9);
  EXPECT_NEAR(Reference().second, kLongitude, 1e-9);
  EXPECT_NEAR(Reference().third, 300, 1e-3);
}

TEST_F(ScaleReference, EastFirstPutsTheEastingInTheFirstField) {
  UseProjection();
  // Set before the dialog opens, so that its labels and fields are laid out with the easting
  // first.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  AskForReference(
      {.scaleReferenceLatitude = kLatitude, .scaleReferenceLongitude = kLongitude, .scaleReferenceHeight = 0}, [&] {
        surveyor.ExpectMenu(kGridEntry);
        surveyor.Click(kKindMenu);
        surveyor.Picture("scale_reference");
        EXPECT_TRUE(surveyor.Text(kFirstLabel).startsWith("East"));
        EXPECT_NEAR(Number(surveyor.Text(kFirstValue)), 571'000, 1'000);
        // This is 100 km east of the central meridian at 9°. With about 71.7 km to a degree at
        // this latitude, the longitude should come out near 10.39°.
        surveyor.Type(kFirstValue, "600000");
        surveyor.Type(kSecondValue, "5540000");
        surveyor.Ok();
      });
  // Back on the local datum: 100 km east of the central meridian at about 50° north.
  EXPECT_NEAR(Reference().second * 180 / std::numbers::pi, 9 + 100.0 / 71.7, 0.01);
}

TEST_F(ScaleReference, WithoutACoordinateSystemOnlyTheLocalKindWorks) {
  const bool result = AskForReference({}, [&] {
    EXPECT_TRUE(surveyor.Text(kFirstValue).isEmpty());
    // The message belongs to the menu choice below, after which the kind falls back to local
    // geodetic.
    surveyor.ExpectMessage(kNeedsCoordinateSystem);
    surveyor.ExpectMenu(kGridEntry);
    surveyor.Click(kKindMenu);
    EXPECT_EQ(surveyor.Text(kKindMenu), "Local geodetic");
    surveyor.Type(kFirstValue, "50");
    surveyor.Type(kSecondValue, "10");
    // A blank height is refused and the dialog stays open with the other values, so the second Ok
    // needs just the height.
    surveyor.Type(kThirdValue, "");
    surveyor.ExpectMessage(kEnterValue);
    surveyor.Ok();
    surveyor.Type(kThirdValue, "120");
    surveyor.Ok();
  });
  ASSERT_TRUE(result);
  EXPECT_NEAR(Reference().first, kLatitude, 1e-9);
  EXPECT_NEAR(Reference().third, 120, 1e-9);
}

// A fixed scale with elevation lacks a height but no position, so the position fields are hidden.
// The height given must not disturb the factor of 0.9996.
TEST_F(ScaleReference, TheProjectHeightIsAskedForWhenTheSeaLevelScaleHasNone) {
  job.GetCurrentSetup().SetScaleMode(ScaleMode::FixedWithElevation, 0.9996, kUnset, kUnset, kUnset);
  surveyor.Expect(kScaleReference, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kFirstValue));
    surveyor.Type(kThirdValue, "250");
    surveyor.Ok();
  });
  ASSERT_TRUE(EnsureScaleReference(JobHandle(job, GetSettings())));
  EXPECT_NEAR(Engine().GetScaleOrigin().third, 250, 1e-9);
  // The fallback of 0 makes a missing factor fail the comparison instead of reading an empty
  // value.
  EXPECT_NEAR(Engine().GetFixedScaleFactor().value_or(0), 0.9996, 1e-12);
  // Once there is one, nothing is asked.
  EXPECT_TRUE(EnsureScaleReference(JobHandle(job, GetSettings())));
}

TEST_F(ScaleReference, CancellingTheReferenceOfTheAutomaticScaleStopsTheComputation) {
  UseProjection();
  // Calls the check directly with nothing remembered, since cancelling doesn't depend on earlier
  // values.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
  surveyor.Expect(kScaleReference, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(EnsureScaleReference(JobHandle(job, GetSettings())));
}

// Picks the same grid point twice. Without a coordinate system it is refused with a message; once
// the projection is stored, its latitude and longitude can be worked out and it is accepted.
TEST_F(ScaleReference, APointFromTheListNeedsAGeodeticPosition) {
  constexpr DialogId kChooseByDescription{20563};
  constexpr ControlId kFromList{473};
  constexpr TextId kNoGeodeticPosition{1295};
  job.AddPoint("G", {600'000, 5'540'000, 80});
  // Without a coordinate system a grid point has no latitude and longitude to give.
  EXPECT_FALSE(AskForReference({}, [&] {
    // The list opens on top of the reference dialog when kFromList is clicked, so its script is
    // registered first.
    surveyor.Expect(kChooseByDescription, [&] {
      surveyor.Choose(ControlId{1187}, "G");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kNoGeodeticPosition);
    surveyor.Click(kFromList);
    surveyor.Cancel();
  }));

  UseProjection();
  const bool result = AskForReference({}, [&] {
    surveyor.Expect(kChooseByDescription, [&] {
      surveyor.Choose(ControlId{1187}, "G");
      surveyor.Ok();
    });
    surveyor.Click(kFromList);
    surveyor.Ok();
  });
  ASSERT_TRUE(result);
  // The engine keeps the reference as a geodetic position, so it is converted back for comparison.
  // The result has the northing first, unlike the values given to AddPoint.
  const auto grid =
      Engine().Convert(components::CoordinateKind::LocalGeodetic, Reference(), components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->first, 5'540'000, 1e-3);
  EXPECT_NEAR(grid->second, 600'000, 1e-3);
  EXPECT_NEAR(grid->third, 80, 1e-3);
}

TEST_F(ScaleReference, APointTappedOnTheMapGivesItsPosition) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kMap{469};
  constexpr ControlId kFromMap{474};
  // Clears the map view kept from earlier use, so the picker doesn't open on an area without these
  // points.
  GetMapViewState() = {};
  UseProjection();
  job.AddPoint("G", {600'000, 5'540'000, 80});
  // A second point makes the tap choose between two, so returning the wrong one would be noticed.
  job.AddPoint("H", {600'500, 5'540'500, 90});
  const bool result = AskForReference(
      {.scaleReferenceLatitude = kLatitude, .scaleReferenceLongitude = kLongitude, .scaleReferenceHeight = 0}, [&] {
        surveyor.ExpectMenu(kGridEntry);
        surveyor.Click(kKindMenu);
        surveyor.Expect(kPicker, [&] {
          auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
          // The click position depends on the view, so the map must have finished drawing before
          // the world coordinates are turned into pixels.
          ASSERT_TRUE(map && surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
          QTest::mouseClick(map, Qt::LeftButton, {}, map->GetView().WorldToDevice(600'500, 5'540'500));
          // Lets the program handle the tap, which itself ends the picker: no Ok is clicked there.
          surveyor.Settle();
        });
        surveyor.Click(kFromMap);
        EXPECT_NEAR(Number(surveyor.Text(kFirstValue)), 5'540'500, 1e-3);
        EXPECT_NEAR(Number(surveyor.Text(kSecondValue)), 600'500, 1e-3);
        EXPECT_NEAR(Number(surveyor.Text(kThirdValue)), 90, 1e-3);
        surveyor.Ok();
      });
  // Comes before the assertions, because a failed one would leave the test and skip the reset.
  GetMapViewState() = {};
  ASSERT_TRUE(result);
  const auto grid =
      Engine().Convert(components::CoordinateKind::LocalGeodetic, Reference(), components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->first, 5'540'500, 1e-3);
  EXPECT_NEAR(grid->second, 600'500, 1e-3);
}

}  // namespace
}  // namespace corvane
