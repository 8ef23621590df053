/*
 * Fills the details of a stored point as the program would and reads back the labels, to see when
 * the geodetic position gets a heading of its own. The same point is looked at twice in one job,
 * first under a plain map projection and then with ground settings applied.
 */
#include "corvane/editors/point_details.h"

#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "support/program/coordinate_systems.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

QStringList LabelsOf(CCorvaneDoc& job, const CPointRecord& point) {
  ResultLines details(job.GetCurrentSetup().GetGroundValues());
  details.SetRecordPastResults(false);
  FillPointDetails(job, details, point);
  QStringList labels;
  for (const auto& line : details.GetCache()) labels.append(line.label.trimmed());
  return labels;
}

TEST(PointDetails, UnderGroundCoordinatesTheGeodeticPositionHasAHeadingOfItsOwn) {
  StationJob job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("8", {571666.4475, 5539109.8153, 400});
  EXPECT_FALSE(LabelsOf(job, job.Point("8")).contains("Geodetic position"));

  // Latitude and longitude are in radians, about 49.85 and 9.74 degrees, which is near the point
  // at 50 N 10 E.
  ASSERT_TRUE(job.CoordinateSystem().ApplyGroundSettings(
      {.latitude = 0.87, .longitude = 0.17, .height = 300, .scale = 1.0002}));
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  const QStringList labels = LabelsOf(job, job.Point("8"));
  const qsizetype heading = labels.indexOf("Geodetic position");
  // Has to stop the test: with an index of -1 the next line would read the first label.
  ASSERT_GE(heading, 0) << labels.join(" | ").toStdString();
  EXPECT_TRUE(labels[heading + 1].startsWith("Latitude")) << labels.join(" | ").toStdString();
}

}  // namespace
}  // namespace corvane
