#include "corvane/gnss/gps_control_import.h"

#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr double kMillimetre = 0.001;
/// The central meridian of UTM zone 32, 9° east.
constexpr double kZone32Meridian = 9 * std::numbers::pi / 180;
constexpr double kUtmFalseEasting = 500000;

class ControlImport : public testing::Test {
 protected:
  /// A job on the grid of the projection, whose point CP1 has a geodetic position through it.
  void OpenJobOn(const CCvanProjectionRecord& system) {
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(system), {}));
    job.AddPoint("CP1", {500010, 20, 100});
    job.AddPoint("CP2", {500030, 40, 101});
    ASSERT_TRUE(job.Point("CP1").HasGeodeticPosition());
    ASSERT_TRUE(import.SetUpTransformer(job.GetCurrentSetup().GetProjectionEngine()));
  }

  JobBuilder job;
  GpsControlImport import;
};

TEST_F(ControlImport, StoresKeyedInGridCoordinatesAsTheJobPointsControl) {
  OpenJobOn(test::Utm32());
  CGpsImportControlPointContainer& cp1 = import.AddImportPoint("CP1");
  import.AddImportPoint("CP2");
  EXPECT_EQ(import.CountUnassigned(), 2);
  EXPECT_TRUE(cp1.SetGrid(12.5, 500011.25, 99.875));
  EXPECT_EQ(import.CountUnassigned(), 1);
  EXPECT_EQ(import.FirstUnassigned(), import.FindImportPoint("CP2"));
  ASSERT_TRUE(import.FirstUnassigned()->SetGrid(41, 500029, platform::kUnset));
  EXPECT_FALSE(import.FirstUnassigned());

  job.AddPoint("CP1_", {1, 1, 1});  // the name that a keyed-in control of CP1 takes first
  ASSERT_TRUE(import.Apply(job, ControlImportAction::Nothing));
  const CPointRecord& control = job.Point("CP1_1");
  EXPECT_EQ(control.GetDescription(), "CP1");
  EXPECT_NEAR(control.GetGridLocation().y, 12.5, kMillimetre);
  EXPECT_NEAR(control.GetGridLocation().x, 500011.25, kMillimetre);
  EXPECT_NEAR(control.GetGridLocation().z, 99.875, kMillimetre);
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_1");
  EXPECT_TRUE(control.IsCalibrationHorizontal());
  EXPECT_TRUE(control.IsCalibrationVertical());
  // Without an elevation the control is horizontal alone.
  EXPECT_EQ(job.Point("CP2").GetCalibrationPartnerText(), "CP2_");
  EXPECT_TRUE(job.Point("CP2_").IsCalibrationHorizontal());
  EXPECT_FALSE(job.Point("CP2_").IsCalibrationVertical());

  job.Reopen();
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_1");
}

TEST_F(ControlImport, ConvertsKeyedInLatitudesOnTheDatumTheSurveyorChose) {
  // On the central meridian at the equator a transverse Mercator grid gives the false easting and northing 0,
  // whatever the ellipsoid: so the local datum's position lands there, and the WGS 1984 one is moved by the datum.
  OpenJobOn(test::Utm32OnBessel());
  CGpsImportControlPointContainer& local = import.AddImportPoint("CP1");
  CGpsImportControlPointContainer& global = import.AddImportPoint("CP2");
  ASSERT_TRUE(local.SetFromLocalGeodetic(0, kZone32Meridian, 50));
  ASSERT_TRUE(global.SetFromGlobalGeodetic(0, kZone32Meridian, 50));
  EXPECT_NEAR(local.GetLocation().x, kUtmFalseEasting, kMillimetre);
  EXPECT_NEAR(local.GetLocation().y, 0, kMillimetre);
  const CLocation shift = global.GetLocation().Difference(local.GetLocation());
  EXPECT_GT(std::hypot(shift.x, shift.y), 10) << "the datum of the keyed-in position was not applied";
  EXPECT_FALSE(global.IsOrthometricElevation());

  ASSERT_TRUE(import.Apply(job, ControlImportAction::Nothing));
  EXPECT_NEAR(job.Point("CP1_").GetGridLocation().x, kUtmFalseEasting, kMillimetre);
  EXPECT_NEAR(job.Point("CP2_").GetGridLocation().x, global.GetLocation().x, kMillimetre);
}

TEST_F(ControlImport, PairsAMarkWithOnlyAnOrthometricHeightVerticallyAlone) {
  OpenJobOn(test::Utm32());
  auto& mark = *import.DataSheetPoints().emplace_back(std::make_unique<CGpsDataSheetPoint>("marks.txt"));
  mark.SetName("AA1234");
  mark.SetPreferredKey(" NAD 83(1986)");
  ASSERT_TRUE(mark.AddPosition(" NAD 83(1986)", {0, kZone32Meridian, platform::kUnset}));
  mark.SetOrthometricHeight(1617.5);
  CGpsImportControlPointContainer& cp1 = import.AddImportPoint("CP1");
  ASSERT_TRUE(cp1.AssignDataSheetPointOrthometric(mark));
  EXPECT_TRUE(cp1.IsOrthometricElevation());
  EXPECT_EQ(cp1.GetDataSheetPointName(), "AA1234");

  ASSERT_TRUE(import.Apply(job, ControlImportAction::Nothing));
  const CPointRecord& control = job.Point("CP1_AA1234");
  EXPECT_NEAR(control.GetGridLocation().x, kUtmFalseEasting, kMillimetre);
  EXPECT_DOUBLE_EQ(control.GetGridLocation().z, 1617.5);
  EXPECT_FALSE(control.IsCalibrationHorizontal());
  EXPECT_TRUE(control.IsCalibrationVertical());

  // A mark without a position is refused.
  CGpsDataSheetPoint bare("marks.txt");
  EXPECT_FALSE(cp1.AssignDataSheetPoint(bare));
  EXPECT_FALSE(cp1.HasAssignment());
}

TEST_F(ControlImport, RecomputesTheSiteCalibrationFromTheImportedControl) {
  // The control lies 10 m east and 5 m north of where the job's points were measured, and 0.25 m higher.
  OpenJobOn(test::Utm32());
  ASSERT_TRUE(import.AddImportPoint("CP1").SetGrid(25, 500020, 100.25));
  ASSERT_TRUE(import.AddImportPoint("CP2").SetGrid(45, 500040, 101.25));
  ASSERT_TRUE(import.Apply(job, ControlImportAction::RecomputeCalibration));

  std::optional<geodesy::HorizontalAdjustment> horizontal;
  std::optional<geodesy::VerticalAdjustment> vertical;
  const CMorwickProjectionRecord& record = job.GetCurrentSetup().GetProjectionEngine().GetRecord();
  ASSERT_TRUE(Succeeded(record.GetHorizontalAdjustment(horizontal, OriginForm::Raw)));
  ASSERT_TRUE(Succeeded(record.GetVerticalAdjustment(vertical, OriginForm::Raw)));
  ASSERT_TRUE(horizontal && vertical);
  // The calibration takes the control's place on the grid to the job point's.
  const geodesy::GridPoint onJob = horizontal->Apply({25, 500020});
  EXPECT_NEAR(onJob.northing, 20, 0.01);
  EXPECT_NEAR(onJob.easting, 500010, 0.01);
  EXPECT_NEAR(vertical->constant, -0.25, 0.01);
  // The zone becomes a site of the job's own, which the job's history tells of.
  EXPECT_EQ(record.GetName(), "Test");
  EXPECT_EQ(record.GetZoneGroupName(), "Site");
  EXPECT_THAT(job.Notes(), testing::Contains("Site calibrated from its control points"));
}

TEST_F(ControlImport, StopsAtAJobPointThatHasGoneAndKeepsWhatWasStored) {
  OpenJobOn(test::Utm32());
  ASSERT_TRUE(import.AddImportPoint("CP1").SetGrid(20, 500010, 100));
  ASSERT_TRUE(import.AddImportPoint("GONE").SetGrid(40, 500030, 100));
  EXPECT_FALSE(import.Apply(job, ControlImportAction::Nothing));
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_");
  // The GNSS survey that follows is the screen's to start; the pairs are stored for it.
  import.ImportPoints().pop_back();
  EXPECT_TRUE(import.Apply(job, ControlImportAction::StartGnssSurvey));
}

}  // namespace
}  // namespace corvane
