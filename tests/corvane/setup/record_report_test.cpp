/*
 * Builds the text report of projection records from sample coordinate systems and checks its
 * labels, formatted values and the order of its lines. A helper flattens the result lines into
 * strings, which the tests then search for or compare by position. The last test goes through the
 * screens instead: it stores a site in a job and reads the details opened from the coordinate
 * system screen.
 */
#include "corvane/setup/results/record_report.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/datum_scale.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// What result lines show of ground values while no job is open.
const GroundValues kNoJob{};

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

/// The report as "label = value" lines.
QStringList Report(const CMorwickProjectionRecord& record) {
  ResultLines lines(kNoJob);
  lines.SetRecordPastResults(false);
  ReportProjectionRecord(record, lines);
  ReportProjectionRecord(record, lines);  // a second build replaces the first
  QStringList texts;
  // A heading has an empty value, so it comes out as "Projection = ", with the trailing blank that
  // the tests look for.
  for (const auto& line : lines.GetCache()) texts << line.label + " = " + line.value;
  return texts;
}

// A missing line gives -1, which would pass as the smaller side of a comparison, so it is the
// check in here that fails the test.
qsizetype IndexOf(const QStringList& lines, const QString& line) {
  const qsizetype index = lines.indexOf(line);
  EXPECT_GE(index, 0) << line.toStdString();
  return index;
}

TEST(RecordReport, AZoneBeginsWithItsProjectionAndEndsWithItsEllipsoid) {
  const QStringList lines = Report(test::RecordsOf(test::Utm32()));
  EXPECT_EQ(lines.front(), "Projection = ");
  EXPECT_THAT(lines, Contains("Scale factor = 0.999600000"));
  EXPECT_THAT(lines, Contains("Easting = 500,000.000"));
  EXPECT_THAT(lines, Contains("Azimuths = North azimuths"));
  EXPECT_THAT(lines, Contains("Coordinates grow towards = North East"));
  EXPECT_THAT(lines, Contains("Name = WGS 1984"));
  EXPECT_TRUE(lines.back().startsWith("Inverse flattening = 298.25722")) << lines.back().toStdString();
}

TEST(RecordReport, ASiteShowsItsGroundAndAdjustmentsInTheSurveyorsOrder) {
  // Set before the report is built, because the order decides whether the east or the north line
  // of each pair comes first.
  GetSettings().SetCoordOrder(CoordOrder::EastNorth);
  const QStringList lines = Report(test::RecordsOf(test::WithSite(test::Utm32OnBessel())));
  EXPECT_EQ(lines.front(), "Ground coordinates = ");
  EXPECT_THAT(lines, Contains("Scale factor = 1.000400000"));
  EXPECT_LT(IndexOf(lines, "False east offset = 500,000.000"), IndexOf(lines, "False north offset = 5,000,000.000"));
  EXPECT_LT(IndexOf(lines, "Shift east = -3.000"), IndexOf(lines, "Shift north = 2.000"));
  EXPECT_THAT(lines, Contains("Slope north = 10.000 ppm"));
  EXPECT_THAT(lines, Contains("Slope east = -20.000 ppm"));
  EXPECT_THAT(lines, Contains("Name = Potsdam"));
  EXPECT_THAT(lines, Contains("Scale (ppm) = -7.0000"));
  EXPECT_THAT(lines, Contains("Semi-major axis = 6,377,397.155 m"));
  // Two builds must still leave a single heading.
  EXPECT_EQ(lines.count("Horizontal adjustment = "), 1);
}

// Parts per million are (factor - 1) * 1e6, so 1.0000025 gives 2.5. Zero and unset count as no
// scale; by the formula alone, zero would give -1,000,000.
TEST(RecordReport, AScaleOfOneOrNoneIsNoPartsPerMillion) {
  EXPECT_EQ(ScaleFactorToPpm(1), 0);
  EXPECT_EQ(ScaleFactorToPpm(0), 0);
  EXPECT_EQ(ScaleFactorToPpm(kUnset), 0);
  EXPECT_NEAR(ScaleFactorToPpm(1.0000025), 2.5, 1e-9);
}

TEST(RecordReport, TheDetailsScreenNamesTheKindOfRecord) {
  constexpr DialogId kDetailsReport{2153};
  ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  test::Surveyor surveyor;
  JobBuilder job;
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  // Announced ahead of the call that brings the message up.
  surveyor.ExpectMessage("The site has ground coordinates");
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::WithSite(test::Utm32OnBessel())), {}));
  // The details of the site in force, from the plane page of the coordinate system screen.
  test::OpenFromTheCoordinateSystemScreen(surveyor, test::kZoneDetails, kDetailsReport, [&] {
    surveyor.Picture("projection_details");
    EXPECT_EQ(surveyor.Text(ControlId{1608}), "Site");
    EXPECT_EQ(surveyor.Text(ControlId{1610}), "Quarry");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
