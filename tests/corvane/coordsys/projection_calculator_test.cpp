#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/format/past_results.h"
#include "corvane/frame/command_table.h"
#include "corvane/setup/current_setup.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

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
constexpr ControlId kLabel{1062};
constexpr TextId kGoWithoutFactor{2961};
constexpr TextId kDefineProjection{2291};

constexpr double kK0 = 0.9996;

class ProjectionCalculator : public testing::Test {
 protected:
  void SetUp() override {
    CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
    database.CloseDatabase();
    database.SetFolder(GetGeodataFolder());
    database.SetDatabaseFile(GetGeodataFolder() + "current.zcf");
    ASSERT_EQ(database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet), ResultCode::Ok);
    ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()), ResultCode::Ok);
    CProjectionRecordSelection::GetRememberedSelection() = {};
  }

  /// Opens the calculator from its command under the script, which must close it.
  void RunFromTheMenu(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterCoordinateSystemCommands(commands);
    surveyor.Expect(kZonePage, script);
    EXPECT_TRUE(commands.Run(kProjectionCalculator));
  }
  CProjectionCalculatorWizard& Opened() const { return dynamic_cast<CProjectionCalculatorWizard&>(surveyor.Front()); }

  double Number(ControlId id) const { return surveyor.Text(id).remove(',').split(' ').front().toDouble(); }

  JobBuilder job;
  test::Surveyor surveyor;
  CProjectionCalculatorWizard wizard;
};

TEST_F(ProjectionCalculator, GivesTheFactorsOfTheChosenZoneAtAPoint) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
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
    const double footLatitude = 5'540'000 / kK0 / 111'229.0 * M_PI / 180;
    EXPECT_NEAR(Number(kGridFactor), test::UtmPointScale(100'000, footLatitude), 1e-7);
    EXPECT_NEAR(Number(kCombinedFactor) * Number(kInverseFactor), 1, 1e-6);
    inverse = surveyor.Text(kInverseFactor);
    factors = Opened().m_factors;
    surveyor.Finish();
  });
  EXPECT_NEAR(factors.combined, factors.grid * factors.elevation, 1e-12);
  // A height of 400 m shortens the grid distance by about 63 ppm.
  EXPECT_NEAR(factors.elevation, 6'371'000.0 / (6'371'000 + 400), 3e-7);
  EXPECT_EQ(GetPastResults().GetResults().back().value, inverse);
}

TEST_F(ProjectionCalculator, TheRotationIsTheConvergenceAtThePoint) {
  job.AddPoint("P", {500'000, 5'540'000, 0});
  job.AddPoint("E", {600'000, 5'540'000, 0});
  RunFromTheMenu([&] {
    surveyor.Next();
    surveyor.Type(kPoint, "P");
    surveyor.Click(kRotation);
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    EXPECT_NEAR(Opened().m_rotation, 0, 1e-12);
    surveyor.Back();
    surveyor.Type(kPoint, "E");
    surveyor.Click(kRotation);
    // On the central meridian there is none; 100 km east of it at 50° north, about the longitude difference times
    // the sine of the latitude.
    EXPECT_NEAR(std::abs(Opened().m_rotation), 0.01865, 2e-4);
    surveyor.Cancel();
  });
}

TEST_F(ProjectionCalculator, AJobInItsOwnZoneChoosesNone) {
  job.AddPoint("P", {600'000, 5'540'000, 0});
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.StoreProjection(test::RecordsOf(test::Utm32()), {}));
  QString zone;
  double grid = 0;
  surveyor.Expect(kFirstPage, [&] {
    EXPECT_FALSE(surveyor.IsVisible(framework::kIdWizardBack));
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
    ASSERT_TRUE(surveyor.IsOpen(kHeightPage));
    zone = Opened().m_record.GetName();
    grid = Opened().m_factors.grid;
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  EXPECT_TRUE(commands.Run(kProjectionCalculator));
  EXPECT_EQ(zone, test::RecordsOf(test::Utm32()).GetName());
  EXPECT_NEAR(grid, test::UtmPointScale(100'000, 5'540'000 / kK0 / 111'229.0 * M_PI / 180), 1e-7);
}

TEST_F(ProjectionCalculator, TheGridFactorAloneEndsTheWizardAtOnce) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
  wizard.m_kind = CProjectionCalculatorWizard::Kind::GridFactor;
  const DialogResult result = surveyor.Run(wizard, [&] {
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kRotation));
    EXPECT_EQ(surveyor.Text(kScale), "Grid scale factor");
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const double footLatitude = 5'540'000 / kK0 / 111'229.0 * M_PI / 180;
  EXPECT_NEAR(wizard.m_factors.combined, test::UtmPointScale(100'000, footLatitude), 1e-7);
  EXPECT_EQ(wizard.m_factors.combined, wizard.m_factors.grid);
}

TEST_F(ProjectionCalculator, TheCombinedFactorIsAskedForWithTheCallersLabel) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
  wizard.m_kind = CProjectionCalculatorWizard::Kind::CombinedFactor;
  const DialogResult result = surveyor.Run(wizard, [&] {
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kRotation));
    EXPECT_EQ(surveyor.Text(kLabel), "Choose the point at which to work out the scale factor.");
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    surveyor.Finish();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_NEAR(wizard.m_factors.combined, wizard.m_factors.grid * wizard.m_factors.elevation, 1e-12);
  EXPECT_LT(wizard.m_factors.combined, wizard.m_factors.grid);
}

TEST_F(ProjectionCalculator, ACallerWaitingForAFactorIsAskedBeforeItGoesWithout) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
  wizard.m_kind = CProjectionCalculatorWizard::Kind::CombinedFactor;
  const DialogResult result = surveyor.Run(wizard, [&] {
    surveyor.Next();
    surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::No);
    surveyor.Cancel();
    ASSERT_TRUE(surveyor.IsOpen(kFirstPage));
    surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
}

TEST_F(ProjectionCalculator, AHeightWithoutAnElevationFactorKeepsTheHeightPage) {
  job.AddPoint("P", {600'000, 5'540'000, 400});
  wizard.m_kind = CProjectionCalculatorWizard::Kind::CombinedFactor;
  surveyor.Run(wizard, [&] {
    surveyor.Next();
    surveyor.Type(kPoint, "P");
    surveyor.Click(kScale);
    // Below the centre of the earth there is no elevation factor to divide by.
    surveyor.Type(kHeight, "-6400000");
    surveyor.ExpectMessage(TextId{1321});
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kHeightPage));
    surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(wizard.m_result, CProjectionCalculatorWizard::Result::Scale);
  EXPECT_GT(wizard.m_factors.combined, 0);
}

TEST_F(ProjectionCalculator, TheRotationForACalibrationIsThatAtTheOriginOfTheLocalisation) {
  constexpr double kLatitude = 50 * M_PI / 180;
  constexpr double kLongitude = 10 * M_PI / 180;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  ASSERT_TRUE(engine.CreateSiteFromPosition({kLatitude, kLongitude, 200}, {5000, 2000}, "Site", false));
  wizard.m_kind = CProjectionCalculatorWizard::Kind::Rotation;
  const DialogResult result = surveyor.Run(wizard, [&] {
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kFirstPage));
    EXPECT_FALSE(surveyor.IsVisible(kPoint));
    EXPECT_FALSE(surveyor.IsVisible(kScale));
    surveyor.Click(kRotation);
    ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
    surveyor.Finish();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  // A degree east of zone 32's central meridian: about the longitude difference times the sine of the latitude.
  EXPECT_NEAR(std::abs(wizard.m_rotation), M_PI / 180 * std::sin(kLatitude), 1e-4);
}

TEST_F(ProjectionCalculator, AJobInProjectionModeWithoutAZoneIsAskedForOne) {
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  surveyor.ExpectMessage(kDefineProjection, DialogResult::No);
  EXPECT_EQ(wizard.DoModal(), DialogResult::Cancel);
}

}  // namespace
}  // namespace corvane
