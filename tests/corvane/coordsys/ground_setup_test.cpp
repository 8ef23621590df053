/*
 * Drives the ground coordinate wizard through its dialogs as a surveyor would and checks what the
 * projection engine, the job notes and the reopened job then hold. Each test starts from a job
 * with a map projection and a point P. OpenGroundSetup() runs a script on the wizard's first page,
 * and the script clicks through the pages and closes the wizard before the engine is examined.
 * Messages are announced before the click that raises them.
 */
#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_table.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Kind = components::CoordinateKind;

// Control and dialog numbers as the wizard's pages use them. The path depends on the choice of
// origin: at a point it goes from the first page to scale, offsets and finish; a keyed-in origin
// adds its own page after the first; without an origin the finish page follows at once.
constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionLayout{1921};
constexpr ControlId kPlanePage{470};
constexpr ControlId kGround{1573};
constexpr DialogId kFirstPage{2155};
constexpr DialogId kKeyedOriginPage{2159};
constexpr DialogId kScalePage{2156};
constexpr DialogId kOffsetsPage{2157};
constexpr DialogId kFinishPage{2158};
constexpr ControlId kGroundOff{1679};
constexpr ControlId kGroundOn{1678};
constexpr ControlId kNoOrigin{1685};
constexpr ControlId kOriginAtPoint{1686};
constexpr ControlId kOriginKeyedIn{1687};
constexpr ControlId kPoint{1064};
constexpr ControlId kEntry{1578};
constexpr ControlId kFirstValue{1694};
constexpr ControlId kSecondValue{1695};
constexpr ControlId kThirdValue{1698};
constexpr ControlId kScale{345};
constexpr ControlId kManualScale{1689};
constexpr ControlId kWantedNorth{803};
constexpr ControlId kWantedEast{804};
constexpr ControlId kOriginLatitude{875};
constexpr ControlId kOriginLongitude{876};
constexpr ControlId kFinishScale{302};
constexpr ControlId kFalseNorth{1680};
constexpr ControlId kFalseEast{1681};
constexpr TextId kUseRememberedGround{2252};
constexpr TextId kAskCancel{2399};
constexpr TextId kNoMapProjection{2539};

// The scale of UTM on its central meridian.
constexpr double kK0 = 0.9996;

class GroundSetup : public testing::Test {
 protected:
  void SetUp() override {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
    // Easting comes first here, whereas Convert() and the wizard's fields give northing first.
    job.AddPoint("P", {600'000, 5'540'000, 400});
  }

  /// Opens the wizard as the surveyor does, from Ground on the plane page of the coordinate system screen; the script,
  /// which must close it, runs on its first page.
  void OpenGroundSetup(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kGroundSetup, kFirstPage, script);
  }

  // Asks the job each time, so the tests see the engine of the job that is open at that moment,
  // also after StartJob() or Reopen().
  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  /// Origin at P, the scale worked out there, and the origin on the ground at 1000 north, 2000 east.
  void SetUpGroundAtPoint() {
    // A failed ASSERT in here ends the script and not the test that called it.
    OpenGroundSetup([&] {
      surveyor.Click(kGroundOn);
      surveyor.Click(kOriginAtPoint);
      surveyor.Type(kPoint, "P");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kScalePage));
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kOffsetsPage));
      surveyor.Type(kWantedNorth, "1000");
      surveyor.Type(kWantedEast, "2000");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
      surveyor.Picture("ground_setup_finish");
      // A false northing that can be edited must not be empty: the field is either locked or
      // already filled from the wanted coordinates.
      EXPECT_FALSE(surveyor.IsEnabled(kFalseNorth) && surveyor.Text(kFalseNorth).isEmpty());
      surveyor.Finish();
    });
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(GroundSetup, AnOriginAtAPointGetsTheWantedGroundCoordinatesAndTheReciprocalOfItsCombinedFactor) {
  SetUpGroundAtPoint();
  CHvnProjection& engine = Engine();
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  const auto parameters = engine.GetGroundParameters();
  ASSERT_TRUE(parameters);
  const geodesy::GroundSetup& ground = parameters->setup;
  EXPECT_TRUE(ground.scaleIsComputed);
  // The offset is the plain grid less the wanted ground coordinates: 5,540,000 - 1000 north and
  // 600,000 - 2000 east.
  EXPECT_NEAR(ground.offset.northing, 5'539'000, 1e-3);
  EXPECT_NEAR(ground.offset.easting, 598'000, 1e-3);
  // A height of 400 m and 100 km from the central meridian: the combined factor of the grid and the elevation.
  const double footLatitude = 5'540'000 / kK0 / 111'229.0 * M_PI / 180;
  // The ground scale undoes both reductions. The elevation factor is 6,371,000 / 6,371,400, about
  // 0.999937, and with the point scale of UTM, about 0.99972, the product is near 0.99966 and its
  // reciprocal near 1.00034.
  const double combined = test::UtmPointScale(100'000, footLatitude) * 6'371'000.0 / (6'371'000 + 400);
  EXPECT_NEAR(ground.scale, 1 / combined, 3e-7);
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(job.Notes().contains("Ground coordinates in use"));

  // The origin itself now lies at the ground coordinates that were asked for, also in the job opened again.
  ASSERT_TRUE(ground.projectPoint);
  // A copy, so that opening the job again cannot change what the later values are compared with.
  const geodesy::GroundSetup stored = ground;
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    CHvnProjection& inForce = Engine();
    ASSERT_TRUE(inForce.UsesGroundCoordinates()) << reopened;
    const auto kept = inForce.GetGroundParameters();
    ASSERT_TRUE(kept && kept->setup.projectPoint);
    // Compared exactly, since writing the scale to the job and reading it back must lose nothing.
    EXPECT_EQ(kept->setup.scale, stored.scale);
    EXPECT_EQ(kept->setup.scaleIsComputed, stored.scaleIsComputed);
    // The height of P belongs to the input, and the result has the northing first: 1000 and then
    // 2000.
    const auto origin = inForce.Convert(
        Kind::LocalGeodetic, {stored.projectPoint->latitude, stored.projectPoint->longitude, 400}, Kind::Grid);
    ASSERT_TRUE(origin);
    EXPECT_NEAR(origin->first, 1000, 1e-3) << reopened;
    EXPECT_NEAR(origin->second, 2000, 1e-3) << reopened;
  }
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Projection));
}

TEST_F(GroundSetup, WithoutAnOriginTheScaleAndOffsetsAreKeyedIn) {
  OpenGroundSetup([&] {
    surveyor.Click(kGroundOn);
    surveyor.Click(kNoOrigin);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    // Without an origin the latitude field says so and the longitude field is hidden.
    EXPECT_EQ(surveyor.Text(kOriginLatitude), "None");
    EXPECT_FALSE(surveyor.IsVisible(kOriginLongitude));
    surveyor.Type(kFinishScale, "1.0001");
    surveyor.Type(kFalseNorth, "100");
    surveyor.Type(kFalseEast, "-200");
    surveyor.Finish();
  });
  const auto parameters = Engine().GetGroundParameters();
  ASSERT_TRUE(parameters && Engine().UsesGroundCoordinates());
  EXPECT_FALSE(parameters->setup.projectPoint);
  EXPECT_FALSE(parameters->setup.scaleIsComputed);
  EXPECT_NEAR(parameters->setup.scale, 1.0001, 1e-12);
  // Without an origin the offsets are taken as typed, sign included, and are not worked out from
  // wanted coordinates.
  EXPECT_NEAR(parameters->setup.offset.northing, 100, 1e-9);
  EXPECT_NEAR(parameters->setup.offset.easting, -200, 1e-9);
}

TEST_F(GroundSetup, GroundOffRemovesTheGroundAndEndsTheWizard) {
  constexpr TextId kGroundNeedsProjectionScale{5108};
  constexpr TextId kScaleFollowsProjection{5109};
  // A plain zone has no ground to take off, and keeps its scale without a word.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9999, kUnset, kUnset, kUnset);
  OpenGroundSetup([&] {
    // No message is announced for this Next, as there is no ground to remove.
    EXPECT_TRUE(surveyor.IsChecked(kGroundOff));
    surveyor.Next();
  });
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Fixed));

  SetUpGroundAtPoint();
  // A job read from elsewhere may hold ground with another scale.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9999, kUnset, kUnset, kUnset);
  OpenGroundSetup([&] {
    EXPECT_TRUE(surveyor.IsChecked(kGroundOn));
    surveyor.Click(kGroundOff);
    EXPECT_FALSE(surveyor.IsEnabled(kOriginAtPoint));
    // With ground off no page follows, so the button that otherwise leads on already accepts.
    EXPECT_EQ(surveyor.Text(framework::kIdWizardNext), "Accept");
    // One message made of two texts, joined by a space; it must match as a whole.
    surveyor.ExpectMessage(LoadResourceString(kGroundNeedsProjectionScale) + ' ' +
                           LoadResourceString(kScaleFollowsProjection));
    surveyor.Next();
  });
  EXPECT_FALSE(Engine().UsesGroundCoordinates());
  // Removing the ground does not bring the fixed scale back: the mode ends as Projection.
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(job.Notes().contains("Grid coordinates in use, without ground"));
}

TEST_F(GroundSetup, TheRememberedDefinitionIsOfferedToItsJobAndKeyedInElsewhere) {
  SetUpGroundAtPoint();
  const double scale = Engine().GetGroundParameters()->setup.scale;

  OpenGroundSetup([&] {
    // Next raises the question, and Yes goes straight to the finish page with the remembered
    // values filled in, past the pages for origin, scale and offsets.
    surveyor.ExpectMessage(kUseRememberedGround, DialogResult::Yes);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    // The field shows nine decimals, so the exact scale is rounded in the same way before the two
    // are compared.
    EXPECT_EQ(surveyor.Text(kFinishScale).toDouble(), QString::number(scale, 'f', 9).toDouble());
    EXPECT_NE(surveyor.Text(kOriginLatitude), "None");
    // Cancel has to be confirmed. The answer Cancel keeps the wizard on its page, and only Ok
    // closes it.
    surveyor.ExpectMessage(kAskCancel, DialogResult::Cancel);
    surveyor.Cancel();
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });

  // In another job the remembered origin is only a start: ground is off, and the origin is keyed in.
  job.StartJob("Other");
  // The new job needs its own map projection, or Ground would be refused before the wizard opens,
  // as the last test shows.
  Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  OpenGroundSetup([&] {
    EXPECT_TRUE(surveyor.IsChecked(kGroundOff));
    // Point P belongs to the first job, so its position is offered as keyed-in values instead of
    // by name.
    EXPECT_TRUE(surveyor.IsChecked(kOriginKeyedIn));
    surveyor.Click(kGroundOn);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kKeyedOriginPage));
    EXPECT_EQ(surveyor.Text(kEntry), "Local geodetic");
    EXPECT_FALSE(surveyor.Text(kFirstValue).isEmpty());
    // The text of the field holds a unit after a space; only the number before it is compared with
    // the height of P.
    EXPECT_NEAR(surveyor.Text(kThirdValue).split(' ').front().toDouble(), 400, 1e-3)
        << surveyor.Text(kThirdValue).toStdString();
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
}

TEST_F(GroundSetup, AKeyedGridOriginIsOnThePlainGridAndAMissingPointIsRefused) {
  OpenGroundSetup([&] {
    surveyor.Click(kGroundOn);
    surveyor.Click(kOriginAtPoint);
    surveyor.Type(kPoint, "Q");
    // The job has only P. The refusal leaves the wizard on its first page, where another kind of
    // origin can be chosen.
    surveyor.ExpectMessage("There is no point Q");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFirstPage));
    surveyor.Click(kOriginKeyedIn);
    surveyor.Picture("ground_setup_first");
    surveyor.Next();
    // Chosen before the values are typed, because the entry decides what the three fields mean;
    // for a grid they are northing, easting and height.
    surveyor.Choose(kEntry, "Grid");
    surveyor.Picture("ground_setup_keyed_origin");
    surveyor.Type(kFirstValue, "5540000");
    surveyor.Type(kSecondValue, "600000");
    surveyor.Type(kThirdValue, "0");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kScalePage));
    EXPECT_FALSE(surveyor.IsEnabled(kScale));
    // The scale field is locked until this is checked, and a scale typed by hand is then stored as
    // not computed.
    surveyor.Check(kManualScale);
    surveyor.Type(kScale, "1.00005");
    surveyor.Next();
    surveyor.Type(kWantedNorth, "5540000");
    surveyor.Type(kWantedEast, "600000");
    surveyor.Next();
    surveyor.Finish();
  });
  const auto parameters = Engine().GetGroundParameters();
  ASSERT_TRUE(parameters);
  // The origin's own grid coordinates were wanted, so there is no offset.
  EXPECT_NEAR(parameters->setup.offset.northing, 0, 1e-3);
  EXPECT_NEAR(parameters->setup.offset.easting, 0, 1e-3);
  EXPECT_NEAR(parameters->setup.scale, 1.00005, 1e-12);
  EXPECT_FALSE(parameters->setup.scaleIsComputed);
}

TEST_F(GroundSetup, AJobWithoutACoordinateSystemIsToldToChooseOneFirst) {
  job.StartJob("Empty");
  // Sets the mode alone: without a stored projection there is still nothing for ground to build
  // on.
  Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  // The screen says why, and the wizard stays closed: one that opened would be a dialog that nothing expects.
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  // Announced before the command runs, because Run() opens the screen and returns only after the
  // script has closed it.
  surveyor.Expect(kProjectionLayout, [&] {
    surveyor.ExpectMessage(kNoMapProjection);
    surveyor.Click({kPlanePage, kGround});
    surveyor.Cancel();
  });
  // The command succeeded in showing the screen, whatever became of the wizard.
  EXPECT_TRUE(commands.Run(kProjectionAndCalibration));
}

}  // namespace
}  // namespace corvane
