#include <QFileInfo>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/job_context.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "point_list_ids.h"
#include "support/geodesy/geodesy_kit.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

using namespace point_list;

constexpr DialogId kNamePage{1906};
constexpr ControlId kJobName{559};
constexpr DialogId kUnitsPage{2024};
constexpr ControlId kDistanceUnit{552};
constexpr DialogId kProjectionPage{21094};
constexpr ControlId kUseProjection{500};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kZones{2513};
constexpr DialogId kFirstPointPage{1907};
constexpr ControlId kCoordinateKind{3723};
constexpr ControlId kHeight{385};
constexpr ControlId kExport{32855};
constexpr DialogId kExportFormatPage{1970};
constexpr ControlId kExportFormat{3989};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};

/// Texas Central, in US survey feet, on NAD83.
constexpr int kTexasCentralFeet = 2277;

// The day once more in US survey feet, on a State Plane zone chosen from the database: a point keyed in by its
// latitude and longitude lands where PROJ projects it.
TEST(StatePlane, AKeyedInLatitudeAndLongitudeLandsWhereProjPutsIt) {
  test::RunningProgram program;
  program.StartWithNewJob("First");
  program.Expect(kNamePage, [&] {
    program.Type(kJobName, "Austin");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kUnitsPage));
    program.Choose(kDistanceUnit, "US survey feet");
    program.Next();
    program.Next();
    ASSERT_TRUE(program.IsOpen(kProjectionPage));
    program.Check(kUseProjection);
    program.Choose(kZoneGroups, "NAD83");
    program.Choose(kZones, "Texas Central (ftUS)");
    program.Picture("state_plane_zone");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    program.Finish();
  });
  program.RunCommand(commands::kNewJob);
  ASSERT_EQ(GetJobUnits().distance, DistanceUnit::UsSurveyFeet);
  ASSERT_TRUE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().IsTransformerReady());

  // On the zone's own datum, so that the projection alone takes it to the grid: 30°17'N 97°44'W, 150 ft up.
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    program.Expect(kPointEditor, [&] {
      program.Type(kName, "CAP");
      program.Choose(kEditorTabs, "Location");
      program.Choose(kCoordinateKind, "Local geodetic");
      program.Type(kNorthing, "30.1700");
      program.Type(kEasting, "-97.4400");
      program.Type(kHeight, "150");
      program.Picture("state_plane_point");
      program.Ok();
    });
    program.Click(kNewPoint);
    program.Cancel();
  });
  program.RunCommand(kPoints);

  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName("CAP");
  ASSERT_TRUE(point);
  const geodesy::GridPoint expected =
      test::ProjReference::ProjectionOf(kTexasCentralFeet).Project(test::Degrees(30 + 17 / 60.0, -(97 + 44 / 60.0)));
  constexpr double kMillimetre = 0.001;
  EXPECT_NEAR(point->GetNorthing(), expected.northing, kMillimetre);
  EXPECT_NEAR(point->GetEasting(), expected.easting, kMillimetre);
  EXPECT_NEAR(point->GetElevation(), 150 * 1200.0 / 3937, kMillimetre);

  // The drawing is in the job's feet.
  program.Expect(kExportFormatPage, [&] {
    program.Choose(kExportFormat, "DXF drawing");
    program.Next();
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "austin.dxf");
      program.Ok();
    });
    program.Finish();
  });
  program.RunCommand(kExport);
  const QList<QByteArray> lines =
      test::ReadFile(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/austin.dxf").split('\n');
  // After point 1, which the new job was given at 5000, 5000, 100 in its own feet.
  const auto drawn = std::find(lines.rbegin(), lines.rend(), "POINT\r").base() - 1;
  ASSERT_GE(lines.end() - drawn, 9);
  constexpr double kFeetPerMetre = 3937 / 1200.0;
  EXPECT_NEAR(drawn[4].trimmed().toDouble(), expected.easting * kFeetPerMetre, kMillimetre * kFeetPerMetre);
  EXPECT_NEAR(drawn[6].trimmed().toDouble(), expected.northing * kFeetPerMetre, kMillimetre * kFeetPerMetre);
  EXPECT_NEAR(drawn[8].trimmed().toDouble(), 150, kMillimetre * kFeetPerMetre);
}

}  // namespace
}  // namespace corvane
