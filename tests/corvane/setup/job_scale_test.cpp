#include "corvane/coordsys/job_projection.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using geodesy::ToRadians;

TEST(JobScale, DistancesFollowTheEnginesScaleSetting) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  EXPECT_EQ(setup.GetGridScaling(), nullptr);

  setup.SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  const GridScaling* scaling = setup.GetGridScaling();
  ASSERT_NE(scaling, nullptr);
  const CLocation station{1000, 2000, 300};
  EXPECT_DOUBLE_EQ(scaling->GetScaleFactorAt(station), 0.9996);
  EXPECT_FALSE(IsSet(scaling->GetReductionHeight(station).value()));
  EXPECT_DOUBLE_EQ(scaling->GridToGroundDistance(station, 99.96, kUnset).value(), 100);

  // The elevation factor R / (R + h) at the station's elevation, or at the reference height without one.
  setup.SetScaleMode(ScaleMode::FixedWithElevation, 1, kUnset, kUnset, 250);
  EXPECT_EQ(RememberedProjection().scaleReferenceHeight, 250);
  EXPECT_DOUBLE_EQ(setup.GetGridScaling()->GetReductionHeight(station).value(), 300);
  EXPECT_DOUBLE_EQ(setup.GetGridScaling()->GetReductionHeight({1000, 2000, kUnset}).value(), 250);
  EXPECT_NEAR(setup.GetGridScaling()->GridToGroundDistance(station, 1000, kUnset).value(),
              1000 * (6372000.0 + 300) / 6372000.0, 1e-9);

  job.StartJob("Next");
  EXPECT_EQ(setup.GetGridScaling(), nullptr);
  EXPECT_EQ(setup.GetProjectionEngine().GetScaleMode(), static_cast<int>(ScaleMode::None));
}

TEST(JobScale, TellsWhenTheSettingsAskForAnotherScale) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  const double latitude = ToRadians(50);
  const double longitude = ToRadians(10);
  setup.SetScaleMode(ScaleMode::Projection, kUnset, latitude, longitude, 400);
  EXPECT_EQ(RememberedProjection().scaleReferenceLatitude, latitude);

  struct Case {
    ScaleSetting setting;
    bool differs;
  };
  const Case cases[] = {
      {{ScaleMode::Projection, kUnset, latitude, longitude, 0, true}, false},
      {{ScaleMode::Projection, kUnset, latitude, longitude, 0, false}, true},  // no ground in force
      {{ScaleMode::Projection, kUnset, latitude + 1e-9, longitude, 0, true}, true},
      {{ScaleMode::Projection, kUnset, kUnset, kUnset, 400, true}, true},
      {{ScaleMode::Fixed, 1, kUnset, kUnset, kUnset, true}, true},
  };
  for (const auto& [setting, differs] : cases) {
    EXPECT_EQ(setup.ScaleSettingsDiffer(setting), differs) << setting.latitude << ' ' << setting.withoutGround;
  }

  setup.SetScaleMode(ScaleMode::FixedWithElevation, 0.9999, kUnset, kUnset, 120);
  EXPECT_FALSE(setup.ScaleSettingsDiffer({ScaleMode::FixedWithElevation, 0.9999, kUnset, kUnset, 120.0005}));
  EXPECT_TRUE(setup.ScaleSettingsDiffer({ScaleMode::FixedWithElevation, 0.9999, kUnset, kUnset, 121}));
  EXPECT_TRUE(setup.ScaleSettingsDiffer({ScaleMode::FixedWithElevation, 0.99991, kUnset, kUnset, 120}));
  setup.SetScaleMode(ScaleMode::Fixed, 0.9999, kUnset, kUnset, 5);
  EXPECT_FALSE(setup.ScaleSettingsDiffer({ScaleMode::Fixed, 0.9999, kUnset, kUnset, 120}));
}

TEST(JobScale, TheJobsOrientationIsTheEngines) {
  JobBuilder job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  ASSERT_TRUE(engine.SetGridOrientation(true, true, true));
  const GridOrientation orientation = job.GetGridOrientation();
  EXPECT_TRUE(orientation.southAzimuth && orientation.growsSouth && orientation.growsWest);
  EXPECT_FALSE(orientation.fixedByProjection);
  EXPECT_FALSE(job.GetCurrentSetup().GroundSettingsDiffer(true, true));
  EXPECT_TRUE(job.GetCurrentSetup().GroundSettingsDiffer(false, true));
  EXPECT_TRUE(job.GetCurrentSetup().GroundSettingsDiffer(true, false));

  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  engine.SetRecord(test::RecordsOf(test::Utm32()));
  EXPECT_TRUE(job.GetGridOrientation().fixedByProjection);
  EXPECT_FALSE(job.GetGridOrientation().southAzimuth);

  job.StartJob("Next");
  EXPECT_FALSE(job.GetGridOrientation().fixedByProjection);
  EXPECT_FALSE(job.GetGridOrientation().growsSouth);
}

}  // namespace
}  // namespace corvane
