/*
 * Sets the current setup's distance scale and grid orientation and checks what the scaling object,
 * the projection engine and the job then report. The scale mode decides which factor turns ground
 * distances into grid distances: a fixed one, one with an elevation part, or one from the map
 * projection. The setting in force is also compared with proposed ones, where tiny height
 * differences do not count. Starting another job drops both the scale and the orientation.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "field_work.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using geodesy::ToRadians;

TEST(JobScale, DistancesFollowTheEnginesScaleSetting) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  // Without a scale mode there is no scaling object at all, so callers get null rather than a
  // factor of one.
  EXPECT_EQ(setup.GetGridScaling(), nullptr);

  setup.SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  const GridScaling* scaling = setup.GetGridScaling();
  ASSERT_NE(scaling, nullptr);
  const CLocation station{1000, 2000, 300};
  EXPECT_DOUBLE_EQ(scaling->GetGroundToGridFactor(station, kUnset, 100, 50).value(), 0.9996);
  // The way back divides by the factor: 99.96 / 0.9996 = 100 m on the ground.
  EXPECT_DOUBLE_EQ(scaling->GridToGroundDistance(station, 99.96, kUnset).value(), 100);

  // The elevation factor R / (R + h) at the station's elevation, or at the reference height without one.
  setup.SetScaleMode(ScaleMode::FixedWithElevation, 1, kUnset, kUnset, 250);
  EXPECT_EQ(RememberedProjection().scaleReferenceHeight, 250);
  constexpr double kRadius = 6372000;
  // The height used is that of the line's middle: the station's 300 m plus half the 10 m
  // difference, hence 305.
  EXPECT_DOUBLE_EQ(setup.GetGridScaling()->GetGroundToGridFactor(station, 0.5, 100, 10).value(),
                   kRadius / (kRadius + 305));
  // With neither a station elevation nor a height difference, the 250 m set above stand alone.
  EXPECT_DOUBLE_EQ(setup.GetGridScaling()->GetGroundToGridFactor({1000, 2000, kUnset}, kUnset, 100, kUnset).value(),
                   kRadius / (kRadius + 250));
  // A grid distance of 1000 m is some 47 mm longer on the ground at 300 m; the unset height
  // difference adds nothing.
  EXPECT_NEAR(setup.GetGridScaling()->GridToGroundDistance(station, 1000, kUnset).value(),
              1000 * (6372000.0 + 300) / 6372000.0, 1e-9);

  // The same setup object serves the next job, so the scale has to go with the old one.
  job.StartJob("Next");
  EXPECT_EQ(setup.GetGridScaling(), nullptr);
  EXPECT_EQ(setup.GetProjectionEngine().GetScaleMode(), static_cast<int>(ScaleMode::None));
}

// Some 240 km east of the zone's meridian the grid stretches by 7 ppm a kilometre eastwards and not at all northwards,
// so a 9 km shot is reduced with the factor of its own course, from the oriented circle, not the station's.
TEST(JobScale, AShotIsReducedWithTheFactorOfItsOwnLine) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  CHvnProjection& engine = setup.GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  setup.SetScaleMode(ScaleMode::Projection, kUnset, ToRadians(50), ToRadians(12), 600);
  setup.Initialise();
  *setup.GetCurrentTarget() = IdealStation::Prism();

  IdealStation station;
  station.mark = {740000, 5540000, 600};
  job.AddPoint("S", station.mark);
  job.AddPoint("A", {740000, 5540100, 600});
  StationSetupParameterBlock block = IdealStation::Block("S");
  block.SetBacksightPointName("A");
  // The circle reading at the backsight comes from the same simulated station as the shots, so the
  // orientation derived from it fits their readings.
  block.m_instrumentCircle = station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
  ASSERT_TRUE(setup.ApplyStationSetup(block));

  const double atStation = engine.GetCombinedScaleFactor(station.mark).value();
  for (const CLocation& far : {CLocation(749000, 5540000, 600), CLocation(740000, 5549000, 600)}) {
    CShotData shot = station.Sight(far);
    ASSERT_TRUE(setup.ReduceShot(shot));
    const CLocation reached = setup.GetShotLocation(shot);
    const double line = engine.GetLineCombinedScaleFactor(station.mark, reached).value();
    // Within 0.1 ppm: the reduction takes the line's mean height from the sight, without the instrument and target.
    EXPECT_NEAR(shot.m_horizontalDistance, shot.m_groundHorizontalDistance * line, 1e-3);
    // Scaling changes the length and not the course: 1e-9 radians are about 0.01 mm sideways at 9
    // km.
    EXPECT_NEAR(station.mark.InverseTo(reached).direction, station.mark.InverseTo(far).direction, 1e-9);
  }
  // Eastwards the line's factor is some 30 ppm above the station's.
  CShotData east = station.Sight({749000, 5540000, 600});
  ASSERT_TRUE(setup.ReduceShot(east));
  // At 7 ppm a kilometre the factor grows by 63 ppm over the 9 km, and its mean along the line by
  // about half of that, which leaves a margin above the 25 ppm tested.
  EXPECT_GT(east.m_horizontalDistance / east.m_groundHorizontalDistance - atStation, 25e-6);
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
  // Heights half a millimetre apart count as equal, those 2 mm apart do not. A latitude off by
  // 1e-9 radians, about 6 mm on the ground, already differs, and so does an unset position or
  // another mode.
  const Case cases[] = {
      {{ScaleMode::Projection, kUnset, latitude, longitude, 400.0005, true}, false},
      {{ScaleMode::Projection, kUnset, latitude, longitude, 400, false}, true},  // no ground in force
      {{ScaleMode::Projection, kUnset, latitude + 1e-9, longitude, 400, true}, true},
      {{ScaleMode::Projection, kUnset, latitude, longitude, 400.002, true}, true},
      {{ScaleMode::Projection, kUnset, latitude, longitude, 0, true}, true},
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
  // A purely fixed scale has no use for a height, so 5 against 120 is no difference.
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
  // One of the two flags being off is enough for a difference.
  EXPECT_TRUE(job.GetCurrentSetup().GroundSettingsDiffer(false, true));
  EXPECT_TRUE(job.GetCurrentSetup().GroundSettingsDiffer(true, false));

  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  engine.SetRecord(test::RecordsOf(test::Utm32()));
  // A map projection brings its own orientation: the south azimuth set above no longer shows once
  // the record is in the engine.
  EXPECT_TRUE(job.GetGridOrientation().fixedByProjection);
  EXPECT_FALSE(job.GetGridOrientation().southAzimuth);

  job.StartJob("Next");
  EXPECT_FALSE(job.GetGridOrientation().fixedByProjection);
  EXPECT_FALSE(job.GetGridOrientation().growsSouth);
}

}  // namespace
}  // namespace corvane
