/*
 * Drives the projection calculator through its menu command and compares its scale factors and
 * rotation with independent values for zone 32. Each test registers a script with the surveyor,
 * then runs the command; the script works the wizard's pages and closes it, and results copied out
 * are checked afterwards. The zones on offer come from a database shared by the whole program,
 * which SetUp loads afresh and extends with the test zone. Other tests cover the button layout,
 * the database's mode and jobs with or without a zone of their own.
 */
#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/past_results.h"
#include "corvane/frame/command_table.h"
#include "corvane/setup/current_setup.h"
#include "platform/ui/theme.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "zone32_reference.h"

namespace corvane {
namespace {

constexpr ControlId kProjectionCalculator{32871};
constexpr DialogId kZonePage{21065};
constexpr DialogId kFirstPage{1999};
constexpr DialogId kHeightPage{2000};
constexpr DialogId kFinishPage{2001};
constexpr ControlId kZones{2513};
constexpr ControlId kPoint{1064};
constexpr ControlId kScale{1061};
constexpr ControlId kRotation{327};
constexpr ControlId kHeight{397};
constexpr ControlId kGridFactor{1057};
constexpr ControlId kCombinedFactor{1074};
constexpr ControlId kInverseFactor{1059};
constexpr TextId kDefineProjection{2291};

class ProjectionCalculator : public testing::Test {
 protected:
  void SetUp() override {
    CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
    // The database is a single instance that outlives each test, so whatever an earlier one loaded
    // is closed first. Folder and file must be set before LoadDatabase, and the zone is added
    // after it, to the loaded lists.
    database.CloseDatabase();
    database.SetFolder(GetGeodataFolder());
    // The name is appended directly, so the folder has to end in a separator.
    database.SetDatabaseFile(GetGeodataFolder() + "current.zcf");
    ASSERT_EQ(database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet), ResultCode::Ok);
    ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()), ResultCode::Ok);
  }

  /// Opens the calculator from its command under the script, which must close it.
  void RunFromTheMenu(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterCoordinateSystemCommands(commands);
    // Registered before Run, because the script plays while the command has the wizard open. When
    // Run returns, the variables a script captured by reference are filled.
    surveyor.Expect(kZonePage, script);
    EXPECT_TRUE(commands.Run(kProjectionCalculator));
  }
  // A cast of a reference throws std::bad_cast if another dialog is in front, so a script cannot
  // read from the wrong one.
  CProjectionCalculatorWizard& Opened() const { return dynamic_cast<CProjectionCalculatorWizard&>(surveyor.Front()); }

  // Reads the number before the unit, without group separators: "1,234.5 m" gives 1234.5. Text
  // that is no number gives 0.
  double Number(ControlId id) const { return surveyor.Text(id).remove(',').split(' ').front().toDouble(); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(ProjectionCalculator, GivesTheFactorsOfTheChosenZoneAtAPoint) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
  const test_zone32::Place place = test_zone32::AtGrid(600'000, 5'540'000);
  QString inverse;
  PointScaleFactors factors;
  RunFromTheMenu([&] {
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFirstPage));
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
    ASSERT_TRUE(surveyor.IsOpen(kHeightPage));
    // The grid has no geoid, so the point's height is its elevation.
    EXPECT_NEAR(Number(kHeight), 400, 1e-3);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    surveyor.Picture("projection_calculator");
    EXPECT_NEAR(Number(kGridFactor), place.pointScale, 1e-7);
    // Both factors are read as displayed and thus rounded, so their product is held to 1 less
    // tightly than the stored factors below.
    EXPECT_NEAR(Number(kCombinedFactor) * Number(kInverseFactor), 1, 1e-6);
    inverse = surveyor.Text(kInverseFactor);
    // Copied before Finish, since the wizard can be reached only while it is open.
    factors = Opened().m_factors;
    surveyor.Finish();
  });
  EXPECT_NEAR(factors.combined, factors.grid * factors.elevation, 1e-12);
  // A height of 400 m shortens the grid distance by about 63 ppm.
  EXPECT_NEAR(factors.grid, place.pointScale, 1e-9);
  EXPECT_NEAR(factors.elevation, test_zone32::ElevationFactor(place.latitude, 400), 1e-9);
  // Finishing adds the inverse factor to the past results as the same text the page showed.
  EXPECT_EQ(GetPastResults().GetResults().back().value, inverse);
}

// The first page has Back and no Next: Back keeps its own width at the right edge of the bar, beside Close.
TEST_F(ProjectionCalculator, APageWithoutNextKeepsItsButtonsAtTheRightEdge) {
  RunFromTheMenu([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFirstPage));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      const QWidget& back = surveyor.Find(kIdWizardBack)->Widget();
      const QWidget& close = surveyor.Find(kIdCancel)->Widget();
      const QWidget& window = *back.window();
      // Both buttons are mapped to the window, so their places can be compared whatever their
      // parents are. QRect::right() is left + width - 1, hence the + 1 in the checks: in a window
      // 900 wide, Back must end kScreenMargin short of 900.
      const QRect backPlace(back.mapTo(&window, QPoint()), back.size());
      const QRect closePlace(close.mapTo(&window, QPoint()), close.size());
      EXPECT_EQ(back.width(), back.sizeHint().width()) << size.width();
      EXPECT_EQ(backPlace.right() + 1, window.width() - kScreenMargin) << size.width();
      EXPECT_EQ(closePlace.right() + 1 + kControlSpacing, backPlace.left()) << size.width();
    }
    surveyor.Cancel();
  });
}

// A job calibrated to a localization has its lists of localizations back once the calculator, which offers zones and
// sites, is closed.
TEST_F(ProjectionCalculator, ALocalizationJobKeepsItsListsAfterTheCalculator) {
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::Localization));
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  // Setting the engine's mode has already switched the shared database, and the calculator
  // switches it over while open. Even a cancelled run must put it back.
  ASSERT_TRUE(database.IsLocalizationMode());
  RunFromTheMenu([&] {
    EXPECT_FALSE(database.IsLocalizationMode());
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    surveyor.Cancel();
  });
  EXPECT_TRUE(database.IsLocalizationMode());
}

TEST_F(ProjectionCalculator, TheRotationIsTheConvergenceAtThePoint) {
  job.AddPoint("P", {500'000, 5'540'000, 0});
  job.AddPoint("E", {600'000, 5'540'000, 0});
  RunFromTheMenu([&] {
    surveyor.Next();
    surveyor.Type(kPoint, "P");
    surveyor.Click(kRotation);
    // The rotation needs no height, so this button goes straight to the last page, whereas the
    // scale button leads to the height page first.
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    EXPECT_NEAR(Opened().m_rotation, 0, 1e-12);
    surveyor.Back();
    surveyor.Type(kPoint, "E");
    surveyor.Click(kRotation);
    // On the central meridian there is none; 100 km east of it, within a thousandth of a second of GeographicLib's.
    EXPECT_NEAR(std::abs(Opened().m_rotation), geodesy::ToRadians(test_zone32::AtGrid(600'000, 5'540'000).convergence),
                1e-8);
    surveyor.Cancel();
  });
}

TEST_F(ProjectionCalculator, AJobInItsOwnZoneChoosesNone) {
  job.AddPoint("P", {600'000, 5'540'000, 0});
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  QString zone;
  double grid = 0;
  // Not RunFromTheMenu, which expects the zone page: with a zone in the job the wizard starts one
  // page later, and Back is hidden as there is nothing to return to.
  surveyor.Expect(kFirstPage, [&] {
    EXPECT_FALSE(surveyor.IsVisible(framework::kIdWizardBack));
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
    ASSERT_TRUE(surveyor.IsOpen(kHeightPage));
    zone = Opened().m_record.GetName();
    // The grid factor depends on the position alone, so it is known by the height page and the
    // script can cancel there.
    grid = Opened().m_factors.grid;
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  EXPECT_TRUE(commands.Run(kProjectionCalculator));
  EXPECT_EQ(zone, test::RecordsOf(test::Utm32()).GetName());
  EXPECT_NEAR(grid, test_zone32::AtGrid(600'000, 5'540'000).pointScale, 1e-9);
}

TEST_F(ProjectionCalculator, AJobInProjectionModeWithoutAZoneIsAskedForOne) {
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  // The question is answered with No and no wizard is expected. Run still returns true, so its
  // result does not tell whether the calculator opened.
  surveyor.ExpectMessage(kDefineProjection, DialogResult::No);
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  EXPECT_TRUE(commands.Run(kProjectionCalculator));
}

}  // namespace
}  // namespace corvane
