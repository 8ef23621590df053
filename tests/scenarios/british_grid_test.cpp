/*
 * Picks a coordinate system by driving the projection dialog, reopens the job from its own file,
 * and compares one converted position with PROJ. Dialogs nest: the handler for each is handed to
 * Expect before the click or command that brings it up, so the command that starts it all comes
 * last. The numeric check follows the reopening, so it covers what the job file kept as well as
 * the conversion.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/setup/current_setup.h"
#include "support/geodesy/geodesy_kit.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionDialog{1921};
constexpr ControlId kLocalizationPage{469};
constexpr ControlId kPlanePage{470};
constexpr ControlId kUseMapProjection{3294};
constexpr ControlId kChooseSystem{714};
constexpr ControlId kDetails{1577};
constexpr ControlId kSecondLine{1571};
constexpr ControlId kPlaneVertical{1572};
constexpr DialogId kProjectionWizard{20576};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kZones{2513};
constexpr ControlId kDatums{752};
constexpr ControlId kGeoidSwitch{2515};
constexpr ControlId kGeoids{2517};
constexpr DialogId kDetailsReport{2153};

// A job on the British grid, chosen through the projection dialog with the world geoid: a WGS 84 position lands on
// the grid where PROJ puts it through the published Helmert transformation of OSGB36, also once the job is reopened.
TEST(BritishGrid, TheZoneChosenInTheProjectionDialogConvertsLikeProj) {
  test::RunningProgram program;
  program.StartWithNewJob("Surrey");
  program.Expect(kProjectionDialog, [&] {
    program.Click({kLocalizationPage, kUseMapProjection});
    program.Expect(kProjectionWizard, [&] {
      program.Choose(kZoneGroups, "OSGB36");
      program.Choose(kZones, "British National Grid");
      EXPECT_TRUE(program.Text(kDatums).startsWith("OSGB36"));
      program.Check(kGeoidSwitch);
      // If several entries name EGM96, the last stays chosen; if none does, nothing is picked here
      // and the check of the plane page's vertical text fails.
      for (const QString& geoid : program.Entries(kGeoids)) {
        if (geoid.contains("EGM96")) program.Choose(kGeoids, geoid);
      }
      program.Finish();
    });
    program.Click({kPlanePage, kChooseSystem});
    EXPECT_EQ(program.Text({kPlanePage, kSecondLine}), "British National Grid");
    EXPECT_TRUE(program.Text({kPlanePage, kPlaneVertical}).contains("EGM96"));
    program.Expect(kDetailsReport, [&] {
      program.Picture("british_grid_details");
      program.Cancel();
    });
    program.Click({kPlanePage, kDetails});
    // Leaving by Cancel must not undo the system picked in the wizard: zone and geoid are expected
    // again once the job is reopened.
    program.Cancel();
  });
  program.RunCommand(kProjectionAndCalibration);

  CCorvaneDoc& job = *GetJobDocument();
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(job.GetJobFilePath()));
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  ASSERT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "British National Grid");
  EXPECT_TRUE(engine.GetGeoidName().contains("EGM96"));

  // 51°15'N 0°20'W, 100 m above WGS 84.
  const geodesy::LatLon place = test::Degrees(51.25, -(20 / 60.0));
  // The Helmert parameters lead from OSGB36 to WGS 84, hence the +inv on that step; the second
  // cart step is inverted to turn geocentric coordinates back into latitude and longitude on the
  // Airy ellipsoid before projecting.
  const test::ProjReference reference(
      "+proj=pipeline +step +proj=cart +ellps=WGS84 +step +inv +proj=helmert +x=446.448 +y=-125.157 +z=542.06"
      " +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 +exact +convention=position_vector +step +inv +proj=cart"
      " +ellps=airy +step +proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy");
  const geodesy::Vector3 expected = reference.Forward({place.longitude, place.latitude, 100});
  const auto grid = engine.Convert(components::CoordinateKind::Wgs84, {place.latitude, place.longitude, 100},
                                   components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  constexpr double kMillimetre = 0.001;
  // PROJ gives the easting as x and the northing as y, while the engine puts the northing first,
  // so the pairs are crossed. The height is not compared.
  EXPECT_NEAR(grid->first, expected.y, kMillimetre);
  EXPECT_NEAR(grid->second, expected.x, kMillimetre);
}

}  // namespace
}  // namespace corvane
