#include "corvane/gnss/quickstart/base_point_search.h"

#include <gtest/gtest.h>

#include "corvane/coordsys/job_projection.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr double kMetres = 50;

/// A job on UTM zone 32 with a grid point whose geodetic position the projection gives.
class BasePointSearch : public testing::Test {
 protected:
  BasePointSearch() {
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
    const CPointRecord& grid = job.AddPoint("Grid", {500000, 5700000, 100});
    const CLocation at = grid.GetGeodeticPosition();
    base = {at.x, at.y, at.z};
  }

  /// A measured point this many metres north of the grid point and above it.
  void AddMeasured(const QString& name, double north, double up = 0) {
    job.AddGeodeticPoint(name, {base.latitude + north / 6378100.0, base.longitude, base.height + up});
  }

  QStringList Near(std::optional<double> vertical = {}) {
    return FindJobPointsNearPosition(job, base, kMetres, vertical);
  }

  JobBuilder job;
  LatLngHt base;
};

TEST_F(BasePointSearch, PointsComeNearestFirstInThreeDimensionsWithinTheTolerances) {
  AddMeasured("Far", 20);
  AddMeasured("High", 3, 4);
  AddMeasured("Near", 3);
  AddMeasured("Outside", 60);
  EXPECT_EQ(Near(), QStringList({"Grid", "Near", "High", "Far"}));
  EXPECT_EQ(Near(1.0), QStringList({"Grid", "Near", "Far"}));
}

TEST_F(BasePointSearch, AGridPointWhereAMeasuredPointStandsGivesWayToIt) {
  AddMeasured("Measured", 0);
  AddMeasured("Next", 5);
  EXPECT_EQ(Near(), QStringList({"Measured", "Next"}));
}

TEST_F(BasePointSearch, ThePointOfAnEarlierBaseComesFirst) {
  AddMeasured("Near", 1);
  AddMeasured("Used", 10);
  CSurveyFileRecordGpsBase record;
  record.m_BasePoint = job.Point("Used").GetMetaDataId();
  job.Add(record);
  EXPECT_EQ(Near(), QStringList({"Used", "Grid", "Near"}));
}

}  // namespace
}  // namespace corvane
