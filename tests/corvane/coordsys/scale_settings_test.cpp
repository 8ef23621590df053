/*
 * Drives the scale settings through a scripted surveyor, then reads the job's projection engine to
 * see what arrived there. A test brings the job into a starting state and hands a script to
 * EditScale, which opens the settings, runs the script on them and confirms the program settings
 * around them. Inside a script, an expected dialog, menu entry or message is announced before the
 * click or Ok that raises it, so the order of those lines matters. The job, the surveyor and the
 * last summary text are shared through the fixture. Expected factors come from the zone 32
 * reference functions, not from the engine under test.
 */
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/angle_format.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "zone32_reference.h"

namespace corvane {
namespace {

constexpr DialogId kScaleSettings{21393};
constexpr ControlId kEdit{1039};
constexpr ControlId kSummary{1148};
constexpr ControlId kModeMenu{4027};
constexpr ControlId kFactor{345};
constexpr ControlId kCalculate{3369};
constexpr ControlId kDefineProjection{3370};
// Entries of the mode menu, to be passed to ChooseMode.
constexpr ControlId kCombined{57329};
constexpr ControlId kGridSeaLevel{57328};
constexpr ControlId kAutoGrid{57327};
constexpr ControlId kGroundSetup{3368};
constexpr ControlId kReference{3371};
constexpr DialogId kCalculatorFirstPage{1999};
constexpr DialogId kCalculatorHeightPage{2000};
constexpr DialogId kCalculatorFinishPage{2001};
constexpr ControlId kPoint{1064};
constexpr ControlId kScaleButton{1061};
constexpr ControlId kRotationButton{327};
constexpr ControlId kCalculatorLabel{1062};
constexpr ControlId kCalculatorHeight{397};
constexpr DialogId kProjectionWizard{20576};
constexpr DialogId kScaleReference{21405};
constexpr ControlId kReferenceLatitude{875};
constexpr ControlId kReferenceLongitude{876};
constexpr ControlId kReferenceHeight{1423};
// Messages that a script announces with ExpectMessage before the step that raises them.
constexpr TextId kNotANumber{3574};
constexpr TextId kOutOfRange{2988};
constexpr TextId kCalibrationOnly{1362};
constexpr TextId kDefineProjectionFirst{5065};
constexpr TextId kGoWithoutFactor{2961};
constexpr TextId kEnterAValue{1321};

// Reads the number before the first space and drops grouping commas, so "1,234.5 m" gives 1234.5.
// Text that does not parse gives 0, which a comparison with a real height or factor then shows.
double Number(const QString& text) {
  return text.split(' ').front().remove(',').toDouble();
}

class ScaleSettings : public testing::Test {
 protected:
  // The remembered projection lives outside the job, so it is emptied here to keep one test's
  // choice from reaching the next.
  void SetUp() override { RememberedProjection() = {}; }

  // Gives the job a plain zone 32 projection with neither a site nor a ground setup, which leaves
  // the scale open to editing.
  void UseProjection() {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  }

  // Adds a ground setup on top of the projection. The position is in radians, about 49.8 degrees
  // north and 9.7 east, which lies within zone 32. The last check makes sure that the engine
  // really works on the ground before a test relies on it.
  void UseGround() {
    UseProjection();
    GroundDefinition ground;
    ground.latitude = 0.87;
    ground.longitude = 0.17;
    ground.height = 300;
    ground.scale = 1.0002;
    ASSERT_TRUE(job.CoordinateSystem().ApplyGroundSettings(ground));
    ASSERT_TRUE(Engine().UsesGroundCoordinates());
  }

  /// Opens the scale settings as the surveyor does, with Edit on the scale factor page of the program settings; the
  /// script runs on them and must close them. The program settings are then confirmed, which gives the job the scale.
  void EditScale(const test::Surveyor::Script& script) {
    test_settings::OpenSettingsOn(surveyor, "Scale factor", [&] {
      surveyor.Expect(kScaleSettings, script);
      surveyor.Click(kEdit);
      // Read while the program settings are still open: the scale settings have closed, but the
      // job gets the scale only with the Ok below, so the text can describe a scale that is still
      // pending.
      m_summary = surveyor.Text(kSummary);
      surveyor.Ok();
    });
  }

  /// On the scale settings: the page of the mode, as the surveyor chooses it from the menu.
  void ChooseMode(ControlId entry) {
    // The entry is announced first because the click opens the menu and needs the answer ready.
    surveyor.ExpectMenu(entry);
    surveyor.Click(kModeMenu);
  }

  // Looked up through the job at each call instead of being kept, so that a check after Reopen
  // reads the setup the job has then.
  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  JobBuilder job;
  test::Surveyor surveyor;
  /// What the scale factor page said once the scale settings closed.
  QString m_summary;
};

TEST_F(ScaleSettings, TheAutomaticModeOpensOnThePageOfTheJobsGround) {
  UseProjection();
  // After the mode come the factor, then the reference's latitude, longitude and height; here the
  // automatic scale is set with none of them.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset, true));
  // The grid pass must come first: UseGround changes the same job, and nothing takes the ground
  // away again.
  for (const bool ground : {false, true}) {
    if (ground) UseGround();
    EditScale([&] {
      EXPECT_EQ(surveyor.IsVisible(kGroundSetup), ground);
      EXPECT_EQ(surveyor.IsVisible(kReference), !ground);
      EXPECT_EQ(surveyor.Text(kModeMenu), ground ? "Projection scale on the ground" : "Projection scale on the grid");
      surveyor.Cancel();
    });
  }
}

TEST_F(ScaleSettings, TheSeaLevelModeGivesTheJobOnlyItsProjectHeight) {
  // The job starts with a full reference, so that the checks below can tell the position, which
  // must go, from the height of 120, which must stay.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::FixedWithElevation, 0.9996, 0.8, 0.2, 120, true));
  EditScale([&] {
    // Both refused entries leave the settings open, which is why the script can type again; only
    // the third Ok closes them.
    surveyor.Type(kFactor, "abc");
    surveyor.ExpectMessage(kNotANumber);
    surveyor.Ok();
    surveyor.Type(kFactor, "0.05");
    surveyor.ExpectMessage(kOutOfRange);
    surveyor.Ok();
    surveyor.Type(kFactor, "0.9997");
    surveyor.Ok();
  });
  // The first pass reads the running engine, the second the job after reopening, which shows that
  // the values were stored as well.
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::FixedWithElevation)) << reopened;
    EXPECT_NEAR(Engine().GetFixedScaleFactor().value_or(0), 0.9997, 1e-12) << reopened;
    const Coordinates reference = Engine().GetScaleOrigin();
    EXPECT_FALSE(IsSet(reference.first) || IsSet(reference.second)) << reopened;
    EXPECT_EQ(reference.third, 120) << reopened;
  }
}

TEST_F(ScaleSettings, OkOnTheGridRemovesTheJobsGroundAndOnTheGroundGivesItsOrigin) {
  UseGround();
  // No scale was set beforehand, so an Ok without any change is enough to take the origin from the
  // ground setup.
  EditScale([&] { surveyor.Ok(); });
  EXPECT_TRUE(Engine().UsesGroundCoordinates());
  EXPECT_NEAR(Engine().GetScaleOrigin().first, 0.87, 1e-12);
  EXPECT_NEAR(Engine().GetScaleOrigin().third, 300, 1e-9);
  EXPECT_TRUE(m_summary.contains(FormatLatitude(0.87, 5))) << m_summary.toStdString();

  // Starts from the ground left by the first edit. The mode stays Projection, so the removed
  // ground is what tells the two automatic pages apart.
  EditScale([&] {
    ChooseMode(kAutoGrid);
    surveyor.Ok();
  });
  EXPECT_FALSE(Engine().UsesGroundCoordinates());
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Projection));
}

// 100 km east of the central meridian at 400 m the grid stretches and the height shrinks; GeographicLib gives both.
TEST_F(ScaleSettings, TheCalculatorGivesTheCombinedFactorAtAPointAndNotesIt) {
  UseProjection();
  job.AddPoint("P", {600'000, 5'540'000, 400});
  const test_zone32::Place place = test_zone32::AtGrid(600'000, 5'540'000);
  // Roughly 0.99972 for the grid times 0.99994 for the height, which makes 0.99966.
  const double combined = place.pointScale * test_zone32::ElevationFactor(place.latitude, 400);
  EditScale([&] {
    ChooseMode(kCombined);
    EXPECT_TRUE(surveyor.IsVisible(kFactor));
    surveyor.Picture("scale_settings_combined");
    // Going without a factor is asked first, and then leaves the one there.
    surveyor.Expect(kCalculatorFirstPage, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kRotationButton));
      EXPECT_EQ(surveyor.Text(kCalculatorLabel), "Choose the point at which to work out the scale factor.");
      // Answering No keeps the calculator open, so a second Cancel is needed, and its Yes then
      // closes it without a result.
      surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::No);
      surveyor.Cancel();
      ASSERT_TRUE(surveyor.IsOpen(kCalculatorFirstPage));
      surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kCalculate);
    EXPECT_EQ(surveyor.Text(kFactor).toDouble(), 1);
    surveyor.Expect(kCalculatorFirstPage, [&] {
      surveyor.Type(kPoint, "P");
      // The same script carries on through the height and finish pages; the IsOpen checks make
      // sure that each step meets the page it is meant for.
      surveyor.Click(kScaleButton);
      ASSERT_TRUE(surveyor.IsOpen(kCalculatorHeightPage));
      // The grid has no geoid, so the point's height is its elevation.
      EXPECT_NEAR(Number(surveyor.Text(kCalculatorHeight)), 400, 1e-3);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kCalculatorFinishPage));
      surveyor.Finish();
    });
    surveyor.Click(kCalculate);
    EXPECT_NEAR(surveyor.Text(kFactor).toDouble(), combined, 1e-9);
    surveyor.Ok();
  });
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Fixed));
  EXPECT_NEAR(Engine().GetFixedScaleFactor().value_or(0), combined, 1e-9);
  // The value is the fourth word of the note, after "Combined scale factor", hence section 3. The
  // tolerance is ten times wider than for the factor field.
  const QString note = job.Notes().back();
  ASSERT_TRUE(note.startsWith("Combined scale factor ")) << note.toStdString();
  EXPECT_NEAR(Number(note.section(' ', 3)), combined, 1e-8) << note.toStdString();
}

TEST_F(ScaleSettings, TheSeaLevelCalculatorEndsAtTheGridFactor) {
  UseProjection();
  job.AddPoint("P", {600'000, 5'540'000, 400});
  // Only the grid part is expected, about 0.99972, without the elevation factor that would bring
  // it down to 0.99966.
  const double grid = test_zone32::AtGrid(600'000, 5'540'000).pointScale;
  EditScale([&] {
    ChooseMode(kGridSeaLevel);
    surveyor.Expect(kCalculatorFirstPage, [&] {
      EXPECT_EQ(surveyor.Text(kScaleButton), "Grid scale factor");
      surveyor.Type(kPoint, "P");
      // This click ends the calculator, so no height or finish page follows as it does for the
      // combined factor.
      surveyor.Click(kScaleButton);
    });
    surveyor.Click(kCalculate);
    EXPECT_NEAR(surveyor.Text(kFactor).toDouble(), grid, 1e-9);
    surveyor.Ok();
  });
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::FixedWithElevation));
  EXPECT_NEAR(Engine().GetFixedScaleFactor().value_or(0), grid, 1e-9);
}

TEST_F(ScaleSettings, AHeightBelowTheEarthsCentreGivesNoCombinedFactor) {
  UseProjection();
  job.AddPoint("P", {600'000, 5'540'000, 400});
  EditScale([&] {
    ChooseMode(kCombined);
    surveyor.Expect(kCalculatorFirstPage, [&] {
      surveyor.Type(kPoint, "P");
      surveyor.Click(kScaleButton);
      // With an earth radius of about 6,383,000 m this makes R + h about -17,000 m, and R / (R +
      // h) would be negative.
      surveyor.Type(kCalculatorHeight, "-6400000");
      surveyor.ExpectMessage(kEnterAValue);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kCalculatorHeightPage));
      surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kCalculate);
    EXPECT_EQ(surveyor.Text(kFactor).toDouble(), 1);
    surveyor.Cancel();
  });
}

TEST_F(ScaleSettings, ACalibrationAloneHasNoScaleToEdit) {
  // The site is stored without first choosing the map projection mode, and the next check confirms
  // that the job is then in localization mode.
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::WithSite(test::Utm32())), {}));
  ASSERT_EQ(Engine().GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::Localization));
  // EditScale cannot be used here, because it expects the scale settings to open, while Edit
  // answers with a message instead.
  test_settings::OpenSettingsOn(surveyor, "Scale factor", [&] {
    surveyor.ExpectMessage(kCalibrationOnly);
    surveyor.Click(kEdit);
    surveyor.Cancel();
  });
}

TEST_F(ScaleSettings, AJobWithoutAProjectionIsAskedForOneAndMayDecline) {
  EditScale([&] {
    ChooseMode(kAutoGrid);
    // After No, the settings stay open on the automatic grid page, so they still have to be
    // cancelled.
    surveyor.ExpectMessage(kDefineProjectionFirst, DialogResult::No);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsVisible(kReference));
    surveyor.Cancel();
  });
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::None));
  // Looking for a projection put the job into projection mode, and the surveyor found none.
  EXPECT_EQ(Engine().GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::MapProjection));
  EXPECT_FALSE(Engine().HasMapProjection());
}

class ScaleSettingsWithDatabase : public ScaleSettings {
 protected:
  void SetUp() override {
    ScaleSettings::SetUp();
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  }

  // The lists are refreshed after the record is added, so that a wizard opened later can offer the
  // new system.
  void Store(const CCvanProjectionRecord& system) {
    CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
    ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(system).GetRecord()), ResultCode::Ok);
    ASSERT_EQ(database.RefreshLists(), ResultCode::Ok);
  }
};

TEST_F(ScaleSettingsWithDatabase, AProjectionChosenOnTheWayClearsTheReferencePositionButKeepsItsHeight) {
  constexpr ControlId kZoneGroups{1579};
  Store(test::Utm32());
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, 0.8, 0.2, 150, true));
  EditScale([&] {
    // The final Ok raises the question and, after Yes, the wizard, so both are announced before
    // it.
    surveyor.ExpectMessage(kDefineProjectionFirst, DialogResult::Yes);
    surveyor.Expect(kProjectionWizard, [&] {
      surveyor.Choose(kZoneGroups, "UTM");
      surveyor.Finish();
    });
    surveyor.Ok();
  });
  EXPECT_TRUE(Engine().HasMapProjection());
  const Coordinates reference = Engine().GetScaleOrigin();
  EXPECT_FALSE(IsSet(reference.first) || IsSet(reference.second));
  EXPECT_EQ(reference.third, 150);
}

TEST_F(ScaleSettingsWithDatabase, ASiteWithGroundChosenHereTurnsTheScaleToTheGround) {
  constexpr ControlId kZones{2513};
  Store(test::WithSite(test::Utm32()));
  // Makes the wizard start on sites, where "Quarry" can be chosen.
  CProjectionRecordSelection::GetRememberedSelection() = {.mode = SelectionMode::Site};
  Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Fixed, 0.9998, kUnset, kUnset, kUnset, true));
  EditScale([&] {
    surveyor.Expect(kProjectionWizard, [&] {
      surveyor.Choose(kZones, "Quarry");
      surveyor.Finish();
    });
    // The page turns to the ground as soon as the wizard finishes, before Ok; the job itself had a
    // fixed factor of 0.9998 until then.
    surveyor.Click(kDefineProjection);
    surveyor.Picture("scale_settings_ground");
    EXPECT_TRUE(surveyor.IsVisible(kGroundSetup));
    EXPECT_EQ(surveyor.Text(kModeMenu), "Projection scale on the ground");
    surveyor.Ok();
  });
  EXPECT_EQ(Engine().GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(Engine().UsesGroundCoordinates());
}

// The projection wizard sets the automatic scale without a reference; the place the surveyor gave before is still
// offered when the reference is next asked for.
TEST_F(ScaleSettings, TheLastReferenceOutlivesAScaleSetWithoutOne) {
  constexpr double kLatitude = 0.87;
  constexpr double kLongitude = 0.17;
  UseProjection();
  // The order matters: the first call gives a reference, and the second sets the same mode without
  // one, leaving the earlier place only as a remembered offer.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kLatitude, kLongitude, 250, true));
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset, true));
  EditScale([&] {
    surveyor.Expect(kScaleReference, [&] {
      EXPECT_EQ(surveyor.Text(kReferenceLatitude), FormatLatitude(kLatitude, 5)) << "the last reference";
      EXPECT_EQ(surveyor.Text(kReferenceLongitude), FormatLongitude(kLongitude, 5));
      // The job keeps a height of its own.
      surveyor.Type(kReferenceHeight, "250");
      surveyor.Ok();
    });
    surveyor.Click(kReference);
    surveyor.Ok();
  });
  const Coordinates reference = Engine().GetScaleOrigin();
  // The position passes through the text of the fields; 1e-9 radians is about 6 mm on the ground.
  EXPECT_NEAR(reference.first, kLatitude, 1e-9);
  EXPECT_NEAR(reference.second, kLongitude, 1e-9);
  EXPECT_NEAR(reference.third, 250, 1e-3);
}

// The elevation factor is taken at the reference wherever a distance comes without a position, so its height alone is a
// change of scale.
TEST_F(ScaleSettings, AReferenceMovedOnlyInHeightReachesTheJob) {
  constexpr double kLatitude = 0.87;
  constexpr double kLongitude = 0.17;
  UseProjection();
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kLatitude, kLongitude, 0, true));
  const auto atSeaLevel = Engine().GetCombinedScaleFactor(std::nullopt);
  EditScale([&] {
    surveyor.Expect(kScaleReference, [&] {
      // Only the height is typed, so latitude and longitude must come back from the fields as the
      // job filled them.
      surveyor.Type(kReferenceHeight, "400");
      surveyor.Ok();
    });
    surveyor.Click(kReference);
    surveyor.Ok();
  });
  EXPECT_TRUE(m_summary.contains("Not yet applied")) << m_summary.toStdString();
  job.Reopen();
  const Coordinates reference = Engine().GetScaleOrigin();
  EXPECT_NEAR(reference.first, kLatitude, 1e-9);
  EXPECT_NEAR(reference.third, 400, 1e-3);
  // 400 m up the same grid distance is 63 ppm more on the ground: R / (R + h) with the earth's radius there.
  const auto atHeight = Engine().GetCombinedScaleFactor(std::nullopt);
  // Both factors are optional and are dereferenced below, so a missing one has to end the test
  // here.
  ASSERT_TRUE(atSeaLevel && atHeight);
  // Dividing the two factors cancels the grid scale, which is the same at both heights, and leaves
  // 6,383,000 / 6,383,400 = 0.999937. The tolerance of 2e-7 leaves room for a radius that differs
  // by about 20 km.
  EXPECT_NEAR(*atHeight / *atSeaLevel, 6'383'000.0 / (6'383'000.0 + 400), 2e-7);
}

}  // namespace
}  // namespace corvane
