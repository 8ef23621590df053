#include <QFileInfo>

#include "corvane/coordsys/job_projection.h"
#include "corvane/core/job_context.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "point_list_ids.h"
#include "support/geodesy/geodesy_kit.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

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
constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionDialog{1921};
constexpr ControlId kPlanePage{470};
constexpr ControlId kDetails{1577};
constexpr DialogId kDetailsReport{2153};

/// The lines of the details report in front, each label and value joined by a blank.
QStringList ReportLines(const test::Surveyor& surveyor) {
  constexpr ControlId kLines{1187};
  const auto* list = dynamic_cast<const CResultListControl*>(surveyor.Find(kLines));
  QStringList lines;
  for (int row = 0; list && row < list->GetItemCount(); ++row)
    lines << (list->GetItemText(row, 0) + ' ' + list->GetItemText(row, 1)).trimmed();
  return lines;
}

/// The zone's false origin, 3,000,000 m N and 700,000 m E, in US survey feet (1200/3937 m): 9,842,500 and
/// 2,296,583.333.
const testing::Matcher<QStringList> kFalseOriginInFeet =
    testing::IsSupersetOf({QString("Northing 9,842,500.000 usft"), QString("Easting 2,296,583.333 usft")});

/// Texas Central, in US survey feet, on NAD83.
constexpr int kTexasCentralFeet = 2277;

// The day once more in US survey feet, on a State Plane zone chosen from the database: a point keyed in by its
// latitude and longitude lands where PROJ projects it, and a sideshot from it is reduced to the grid.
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
    program.Expect(kDetailsReport, [&] {
      // In the new job's feet, before the job is made, and named so.
      EXPECT_THAT(ReportLines(program), kFalseOriginInFeet);
      program.Picture("state_plane_new_job_details");
      program.Cancel();
    });
    program.Click(kDetails);
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    program.Finish();
  });
  program.RunCommand(commands::kNewJob);
  ASSERT_EQ(GetJobUnits().distance, DistanceUnit::UsSurveyFeet);
  ASSERT_TRUE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().IsTransformerReady());
  // Other datums of the database are WGS 84 on the same ellipsoid too; the zone keeps its own.
  EXPECT_TRUE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetDatumName().startsWith("NAD83"))
      << GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetDatumName().toStdString();
  program.Expect(kProjectionDialog, [&] {
    program.Expect(kDetailsReport, [&] {
      EXPECT_THAT(ReportLines(program), kFalseOriginInFeet);
      program.Picture("state_plane_details");
      program.Resize(QSize(480, 560));
      EXPECT_THAT(program.CutTexts(), testing::IsEmpty());
      program.Picture("state_plane_details_480");
      program.Cancel();
    });
    program.Click({kPlanePage, kDetails});
    program.Cancel();
  });
  program.RunCommand(kProjectionAndCalibration);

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

  // A sideshot due grid east, 3280.8333 ft (1 km) over the ground, shrinks to the grid by the zone's scale there and
  // by the height of the ground above the ellipsoid: 6372000 / (6372000 + h).
  SetUpOnAzimuth(program, "CAP", "5.000", "90");
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "E1");
    program.Type(kTarget, "5.000");
    program.Expect(kManualShot, [&] {
      program.Type(kHorizontal, "0");
      program.Type(kVertical, "90");
      program.Type(kDistance, "3280.8333");
      program.Ok();
    });
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStore);
    program.Picture("state_plane_sideshot");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  const CPointRecord* east = GetJobDocument()->GetPointDatabase().FindPointByName("E1");
  ASSERT_TRUE(east);
  const geodesy::LatLon place = test::Degrees(30 + 17 / 60.0, -(97 + 44 / 60.0));
  constexpr double kEarthRadius = 6372000;
  const double ground = 3280.8333 * 1200 / 3937;
  const double height = 150 * 1200.0 / 3937;
  const double grid = ground * test::ProjReference::ProjectionOf(kTexasCentralFeet).ParallelScale(place) *
                      kEarthRadius / (kEarthRadius + height);
  EXPECT_GT(ground - grid, 10 * kMillimetre) << "the reduction is too small to tell";
  EXPECT_NEAR(east->GetEasting(), expected.easting + grid, kMillimetre);
  EXPECT_NEAR(east->GetNorthing(), expected.northing, kMillimetre);
  EXPECT_NEAR(east->GetElevation(), height, kMillimetre);

  // The drawing is in the job's feet.
  program.Expect(kExportFormatPage, [&] {
    program.Choose(kExportFormat, "DXF drawing");
    program.Next();
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "austin.dxf");
      program.Ok();
    });
    program.ExpectMessage(" exported to austin.dxf in ");
    program.Finish();
  });
  program.RunCommand(kExport);
  const QList<QByteArray> lines =
      test::ReadFile(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/austin.dxf").split('\n');
  // The last point drawn is E1, in the job's feet.
  const auto drawn = std::find(lines.rbegin(), lines.rend(), "POINT\r").base() - 1;
  ASSERT_GE(lines.end() - drawn, 9);
  constexpr double kFeetPerMetre = 3937 / 1200.0;
  EXPECT_NEAR(drawn[4].trimmed().toDouble(), east->GetEasting() * kFeetPerMetre, kMillimetre * kFeetPerMetre);
  EXPECT_NEAR(drawn[6].trimmed().toDouble(), east->GetNorthing() * kFeetPerMetre, kMillimetre * kFeetPerMetre);
  EXPECT_NEAR(drawn[8].trimmed().toDouble(), 150, kMillimetre * kFeetPerMetre);

  // The office gets the points in the job's feet, and the whole job.
  const auto exported = [&](const QString& format, int pages, const QString& fileName) {
    program.Expect(kExportFormatPage, [&] {
      program.Choose(kExportFormat, format);
      for (int page = 0; page < pages; ++page) program.Next();
      program.Expect(kFileChooser, [&] {
        program.Type(kFileName, fileName);
        program.Ok();
      });
      program.ExpectMessage(" exported to " + fileName + " in ");
      program.Finish();
    });
    program.RunCommand(kExport);
    return test::ReadFile(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/" + fileName).toStdString();
  };
  const auto feet = [&](double metres) { return QString::number(metres * kFeetPerMetre, 'f', 3).toStdString(); };
  EXPECT_THAT(exported("CSV file", 2, "austin.csv"),
              testing::HasSubstr("E1," + feet(east->GetNorthing()) + "," + feet(east->GetEasting()) + ",150.000"));
  // The exchange file holds metres, and says in which unit they are shown.
  const std::string xml = exported("Exchange XML job", 0, "austin.QWF");
  EXPECT_THAT(xml, testing::HasSubstr("<DistanceUnits>USSurveyFeet</DistanceUnits>"));
  EXPECT_THAT(xml,
              testing::HasSubstr("<East>" + QString::number(east->GetEasting(), 'f', 4).toStdString() + "</East>"));

  // Tomorrow the job is as it was left: in feet, on its zone, with both points.
  const CLocation cap = point->GetGridLocation();
  const CLocation e1 = east->GetGridLocation();
  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_EQ(GetJobUnits().distance, DistanceUnit::UsSurveyFeet);
  EXPECT_TRUE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().IsTransformerReady());
  const CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  ASSERT_TRUE(points.FindPointByName("CAP") && points.FindPointByName("E1"));
  EXPECT_THAT(points.FindPointByName("CAP")->GetGridLocation(), IsAt(cap, 1e-9));
  EXPECT_THAT(points.FindPointByName("E1")->GetGridLocation(), IsAt(e1, 1e-9));
}

}  // namespace
}  // namespace corvane
