/*
 * Exercises two searches for job points around a base position: one lists the points within metre
 * tolerances, the other picks the single point a base stands on and may fill in its antenna. The
 * fixture stores a projection, adds one grid point and keeps that point's geodetic position as
 * `base`. Tests then place further points by metre offsets from `base`, or move `base` itself, and
 * compare the names returned. `base` is shared by the helpers, so points have to be added before a
 * test alters it.
 */
#include "corvane/gnss/quickstart/base_point_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"

namespace corvane {
namespace {

constexpr double kMetres = 50;

/// A job on UTM zone 32 with a grid point whose geodetic position the projection gives. A receiver is active, as
/// antenna heights follow its convention.
class BasePointSearch : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  BasePointSearch() {
    // The mode and projection come before the grid point, because its geodetic position is derived
    // from them.
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
    const CPointRecord& grid = job.AddPoint("Grid", {500000, 5700000, 100});
    const CLocation at = grid.GetGeodeticPosition();
    base = {at.x, at.y, at.z};
  }

  /// A measured point this many metres north of the grid point and above it.
  void AddMeasured(const QString& name, double north, double up = 0) {
    // Dividing metres by an earth radius gives radians of latitude: 3 m becomes about 4.7e-7.
    job.AddGeodeticPoint(name, {base.latitude + north / 6378100.0, base.longitude, base.height + up});
  }

  // Left empty, `vertical` sets no height limit, so a point 4 m up is still listed.
  QStringList Near(std::optional<double> vertical = {}) {
    return FindJobPointsNearPosition(job, base, kMetres, vertical);
  }

  JobBuilder job;
  LatLngHt base;
};

TEST_F(BasePointSearch, PointsComeNearestFirstInThreeDimensionsWithinTheTolerances) {
  // Added out of order, so insertion order cannot pass for sorting. "High" lies sqrt(3² + 4²) = 5
  // m away, between 3 m and 20 m, and drops out once the vertical tolerance is 1 m.
  AddMeasured("Far", 20);
  AddMeasured("High", 3, 4);
  AddMeasured("Near", 3);
  AddMeasured("Outside", 60);
  EXPECT_EQ(Near(), QStringList({"Grid", "Near", "High", "Far"}));
  EXPECT_EQ(Near(1.0), QStringList({"Grid", "Near", "Far"}));
}

// A point across the 180th meridian lies as near as it is, where it was counted half a world away.
TEST_F(BasePointSearch, APointAcrossThe180thMeridianIsAsNearAsItLies) {
  // Meridians converge away from the equator, so a metre east spans more longitude by the cosine
  // of the latitude.
  const double metreEast = 1 / (6378100.0 * std::cos(base.latitude));
  // The base moves 2 m west of the meridian and "East" goes 3 m east of it, hence the 5 m expected
  // below.
  base.longitude = std::numbers::pi - 2 * metreEast;
  job.AddGeodeticPoint("West", {base.latitude, base.longitude, base.height});
  job.AddGeodeticPoint("East", {base.latitude, -std::numbers::pi + 3 * metreEast, base.height});
  job.AddGeodeticPoint("Mark", {base.latitude, -std::numbers::pi + 0.001 * metreEast, base.height});
  EXPECT_NEAR(HorizontalDistance(base, {base.latitude, -std::numbers::pi + 3 * metreEast, base.height}), 5.0, 1e-3);
  const QStringList near =
      FindJobPointsNearPosition(job, {base.latitude, -std::numbers::pi + metreEast, base.height}, kMetres);
  EXPECT_TRUE(near.contains("West") && near.contains("East") && near.contains("Mark")) << near.join(", ").toStdString();
  CAntenna none;
  // Seen from 1 mm west of the meridian, "Mark" is 2 mm away, although the two longitudes differ
  // by almost 2 pi.
  EXPECT_EQ(FindBasePointAtPosition(job, {base.latitude, std::numbers::pi - 0.001 * metreEast, base.height}, none),
            "Mark");
}

// Angles become metres at the heights that are known, or on the ellipsoid: a missing height is no height of -9.99e27 m.
TEST_F(BasePointSearch, APositionWithoutAHeightFindsThePointsAboutItHorizontally) {
  AddMeasured("Near", 3);
  AddMeasured("Mark", 0.002);
  // Unset only after the points are added, since `AddMeasured` builds their heights from `base`.
  base.height = kUnset;
  EXPECT_EQ(Near(), QStringList({"Grid", "Mark", "Near"}));
  EXPECT_TRUE(Near(1.0).isEmpty()) << "no height to compare";
  CAntenna none;
  // The query lies 1 mm from "Grid" and 1 mm from "Mark", and no height takes part in the match.
  EXPECT_EQ(FindBasePointAtPosition(job, {base.latitude + 0.001 / 6378100.0, base.longitude, kUnset}, none), "Grid");
}

TEST_F(BasePointSearch, AGridPointWhereAMeasuredPointStandsGivesWayToIt) {
  // At zero offset the measured point coincides with "Grid", which then disappears from the list
  // instead of appearing twice.
  AddMeasured("Measured", 0);
  AddMeasured("Next", 5);
  EXPECT_EQ(Near(), QStringList({"Measured", "Next"}));
}

TEST_F(BasePointSearch, ThePointOfAnEarlierBaseComesFirst) {
  AddMeasured("Near", 1);
  AddMeasured("Used", 10);
  CSurveyFileRecordGpsBase record;
  // The base record refers to its point by metadata id, not by name. That link lifts "Used", 10 m
  // off, above "Grid" at 0 m.
  record.m_BasePoint = job.Point("Used").GetMetaDataId();
  job.Add(record);
  EXPECT_EQ(Near(), QStringList({"Used", "Grid", "Near"}));
}

TEST_F(BasePointSearch, ABaseStandsOnThePointWithinThreeMillimetresUnderItsAntenna) {
  constexpr double kAntenna = 1.8;
  CAntenna antenna;
  antenna.SetUnknownAntenna(kAntenna);
  // The offset is read back from the antenna, so the heard heights follow the receiver's
  // convention rather than assuming 1.8 m.
  const double phaseCentre = antenna.AntennaHeightBroadcastPc();
  // Metres on the ground, turned to the base's position by the radius of the earth there.
  const auto heard = [&](double north, double east, double up) {
    const double radius = 6378137.0 + base.height;
    return LatLngHt{base.latitude + north / radius, base.longitude + east / (radius * std::cos(base.latitude)),
                    base.height + phaseCentre + up};
  };
  // The second case is 2.8 mm off horizontally and 2 mm in height, but 3.5 mm in space, so one
  // limit on the spatial distance would refuse it. The last case puts the phase centre at the
  // point's own height, which leaves the base an antenna height too low.
  const struct {
    double north, east, up;
    bool found;
  } cases[] = {{0, 0, 0, true},       {0.002, -0.002, 0.002, true}, {0.004, 0, 0, false},
               {0, -0.004, 0, false}, {0, 0, 0.004, false},         {0, 0, -phaseCentre, false}};
  for (const auto& test : cases) {
    // The search takes the antenna as an in-out argument, so each case gets its own copy.
    CAntenna given = antenna;
    EXPECT_EQ(FindBasePointAtPosition(job, heard(test.north, test.east, test.up), given), test.found ? "Grid" : "")
        << test.north << " " << test.east << " " << test.up;
    EXPECT_DOUBLE_EQ(given.AntennaHeightBroadcastPc(), phaseCentre) << "a known antenna stays as it was";
  }
}

TEST_F(BasePointSearch, ABaseWithoutAKnownAntennaTakesItsHeightAboveThePoint) {
  CAntenna antenna;
  ASSERT_FALSE(antenna.IsSet());
  // With no antenna set, the 2.25 m difference does not rule the point out; it becomes the height
  // of an antenna of unknown type.
  EXPECT_EQ(FindBasePointAtPosition(job, {base.latitude, base.longitude, base.height + 2.25}, antenna), "Grid");
  EXPECT_TRUE(antenna.IsSet());
  EXPECT_TRUE(antenna.IsTypeUnknown());
  EXPECT_NEAR(antenna.AntennaHeightBroadcastPc(), 2.25, 1e-9);

  CAntenna none;
  // 4 mm north exceeds the 3 mm limit, and a failed search must leave the antenna unset.
  EXPECT_EQ(FindBasePointAtPosition(job, {base.latitude + 0.004 / 6378137.0, base.longitude, base.height}, none), "");
  EXPECT_FALSE(none.IsSet()) << "no point, no antenna";
}

TEST_F(BasePointSearch, OfTwoPointsUnderTheBaseTheOneABaseStoodOnIsTaken) {
  // Both points lie within 3 mm, and "Grid" is nearer at 0 mm, so only the earlier base record can
  // make "Used" win.
  AddMeasured("Used", 0.001);
  CSurveyFileRecordGpsBase record;
  record.m_BasePoint = job.Point("Used").GetMetaDataId();
  job.Add(record);
  CAntenna antenna;
  EXPECT_EQ(FindBasePointAtPosition(job, base, antenna), "Used");
}

}  // namespace
}  // namespace corvane
