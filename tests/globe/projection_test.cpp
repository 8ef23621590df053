#include "globe/projection.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "globe/curves.h"

namespace globe {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

/// The unit sphere, on which geodesics are great circles.
const GeographicLib::Geodesic kSphere(1.0, 0.0);

TEST(GlobeProjectionTest, RadiusAndCentreFollowTheZoomAndTheSmallerSide) {
  const Projection view(0.0, 0.0, 1.0, 200, 100);
  EXPECT_DOUBLE_EQ(view.Radius(), 50.0);
  EXPECT_EQ(view.Centre(), QPointF(100.0, 50.0));
  // The disc touches the top and bottom edges; twice the zoom overflows the area.
  EXPECT_EQ(view.PixelOf({0.0, 1.0}), QPoint(100, 0));
  EXPECT_EQ(view.PixelOf({0.0, -1.0}), QPoint(100, 100));
  EXPECT_DOUBLE_EQ(Projection(0.0, 0.0, 2.0, 200, 100).Radius(), 100.0);
}

TEST(GlobeProjectionTest, RotatesPositionsIntoTheViewFrame) {
  struct Case {
    double centreLatitude, centreLongitude, latitude, longitude;
    double x, y, z;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1},              // the centre faces the viewer
      {0, 0, 0, kPi / 2, 1, 0, 0},        // east on the horizon, to the right
      {0, 0, kPi / 2, 0, 0, 1, 0},        // the north pole at the top
      {kPi / 2, 0, kPi / 2, 0, 0, 0, 1},  // looking down on the pole
      {0.3, -1.2, 0.3, -1.2, 0, 0, 1},
      {0, kPi, 0, 0, 0, 0, -1},  // the far side
  };
  for (const Case& c : cases) {
    const ViewVector v =
        Projection(c.centreLatitude, c.centreLongitude, 1.0, 100, 100).ToView({c.latitude, c.longitude});
    EXPECT_NEAR(v.x, c.x, 1e-12) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(v.y, c.y, 1e-12);
    EXPECT_NEAR(v.z, c.z, 1e-12);
  }
}

TEST(GlobeProjectionTest, ScreenToGeographicInvertsTheProjection) {
  const Projection view(0.6, -2.0, 1.3, 301, 257);
  // The centre pixel is the view centre, up to the rounding of the pixel.
  const Geographic centre = view.ScreenToGeographic(150, 128);
  EXPECT_NEAR(centre.latitude, 0.6, 0.02);
  EXPECT_NEAR(centre.longitude, -2.0, 0.02);

  for (const Geographic position : {Geographic{0.1, -1.9}, Geographic{1.2, -2.5}, Geographic{-0.4, -1.0}}) {
    const ViewVector v = view.ToView(position);
    ASSERT_GT(v.z, 0.0);
    const QPointF screen = view.ScreenOf({v.x, v.y});
    const QPoint pixel = view.PixelOf({v.x, v.y});
    const Geographic back = view.ScreenToGeographic(pixel.x(), pixel.y());
    // One pixel is 1/R of arc at the centre, more towards the rim.
    const double tolerance = 3.0 / view.Radius() / std::max(v.z, 0.2);
    EXPECT_NEAR(back.latitude, position.latitude, tolerance) << screen.x() << "," << screen.y();
    EXPECT_NEAR(back.longitude, position.longitude, tolerance);
  }
}

TEST(GlobeProjectionTest, PixelsOnOrOutsideTheOutlineAreOffTheGlobe) {
  const Projection view(0.0, 0.0, 1.0, 200, 100);
  for (const QPoint pixel : {QPoint(150, 50), QPoint(100, 0), QPoint(0, 0), QPoint(199, 99), QPoint(65535, 40)}) {
    const Geographic off = view.ScreenToGeographic(pixel.x(), pixel.y());
    EXPECT_EQ(off.latitude, 10.0) << pixel.x() << "," << pixel.y();
    EXPECT_EQ(off.longitude, 10.0);
  }
  EXPECT_NE(view.ScreenToGeographic(149, 50).latitude, 10.0);
  // An empty drawing area has no disc.
  EXPECT_EQ(Projection(0.0, 0.0, 1.0, 0, 100).ScreenToGeographic(0, 0).latitude, 10.0);
}

TEST(GlobeProjectionTest, HorizonCountsAsFarSideForLinesAndClipsOntoTheCircle) {
  const Projection view(0.0, 0.0, 1.0, 100, 100);
  const ViewVector east = view.ToView({0.0, kPi / 2});
  EXPECT_NEAR(east.z, 0.0, 1e-15);
  ViewSegment segment;
  // Both on the far side: nothing.
  EXPECT_FALSE(NearSideSegment(view.ToView({0.0, 2.0}), view.ToView({0.0, 2.5}), segment));
  // A near point and a point beyond the horizon: cut where the chord meets Z = 0, on the unit circle.
  ASSERT_TRUE(NearSideSegment(view.ToView({0.0, 1.0}), view.ToView({0.0, 2.0}), segment));
  EXPECT_NEAR(segment.from.x(), std::sin(1.0), 1e-12);
  EXPECT_NEAR(std::hypot(segment.to.x(), segment.to.y()), 1.0, 1e-12);
  EXPECT_NEAR(segment.to.x(), 1.0, 1e-12);
  // The far end first: the horizon point comes first.
  ASSERT_TRUE(NearSideSegment(view.ToView({0.0, 2.0}), view.ToView({0.0, 1.0}), segment));
  EXPECT_NEAR(segment.from.x(), 1.0, 1e-12);
  EXPECT_NEAR(segment.to.x(), std::sin(1.0), 1e-12);
}

TEST(GlobeProjectionTest, CurvesTakeAStepForAboutSixPixelsOfArc) {
  const Projection view(0.0, 0.0, 1.0, 120, 120);  // R = 60
  EXPECT_EQ(view.SampleCount(1.0), 10);
  EXPECT_EQ(view.SampleCount(-1.0), 10);
  EXPECT_EQ(view.SampleCount(1e-9), 1);
  EXPECT_EQ(view.SampleCount(std::nan("")), 1);
  EXPECT_EQ(Projection().SampleCount(3.0), 1);
}

TEST(GlobeCurvesTest, GreatCirclesAreSolvedOnTheUnitSphere) {
  const GreatCircle equator = SolveInverse({0, 0}, {0, kPi / 2});
  EXPECT_NEAR(equator.azimuth, kPi / 2, 1e-12);
  EXPECT_NEAR(equator.distance, kPi / 2, 1e-12);
  const GreatCircle meridian = SolveInverse({0, 1}, {0.5, 1});
  EXPECT_NEAR(meridian.azimuth, 0.0, 1e-12);
  EXPECT_NEAR(meridian.distance, 0.5, 1e-12);
  // Cosine rule for the distance of two arbitrary points.
  const Geographic a{0.4, -0.3}, b{-0.9, 2.1};
  const double cosine = std::sin(a.latitude) * std::sin(b.latitude) +
                        std::cos(a.latitude) * std::cos(b.latitude) * std::cos(b.longitude - a.longitude);
  const GreatCircle path = SolveInverse(a, b);
  EXPECT_NEAR(path.distance, std::acos(cosine), 1e-12);
  const Geographic there = SolveDirect(a, path.azimuth, path.distance);
  EXPECT_NEAR(there.latitude, b.latitude, 1e-12);
  EXPECT_NEAR(there.longitude, b.longitude, 1e-12);
  // Past the date line the longitude comes back into range.
  EXPECT_NEAR(SolveDirect({0, 3.0}, kPi / 2, 0.5).longitude, 3.5 - 2 * kPi, 1e-12);
}

struct Line {
  double latitude1, longitude1, latitude2, longitude2;  // degrees
};

TEST(GlobeCurvesTest, GreatCirclesAgreeWithGeographicLibsSphere) {
  const Line lines[]{
      {0, 0, 0, 90},         {30, -120, 55, -60},     {-33.9, 151.2, 51.5, -0.1}, {89, 0, 88, 170},
      {-45, 170, -40, -170}, {10, 20, 10.000001, 20}, {60, 10, -60, 100},
  };
  for (const Line& line : lines) {
    double distance = 0, azimuth = 0, reverse = 0;
    kSphere.Inverse(line.latitude1, line.longitude1, line.latitude2, line.longitude2, distance, azimuth, reverse);
    const GreatCircle found = SolveInverse({line.latitude1 * kDegree, line.longitude1 * kDegree},
                                           {line.latitude2 * kDegree, line.longitude2 * kDegree});
    EXPECT_NEAR(found.distance, distance, 1e-12) << line.latitude1 << " " << line.longitude1;
    EXPECT_NEAR(std::remainder(found.azimuth - azimuth * kDegree, 2 * kPi), 0, 1e-9) << line.latitude1;
    // Along the way, the direct problem lands where GeographicLib's line does.
    const GeographicLib::GeodesicLine reference =
        kSphere.InverseLine(line.latitude1, line.longitude1, line.latitude2, line.longitude2);
    for (const double fraction : {0.25, 0.5, 0.9}) {
      double latitude = 0, longitude = 0;
      reference.Position(fraction * distance, latitude, longitude);
      const Geographic there =
          SolveDirect({line.latitude1 * kDegree, line.longitude1 * kDegree}, found.azimuth, fraction * found.distance);
      EXPECT_NEAR(there.latitude, latitude * kDegree, 1e-12) << fraction;
      EXPECT_NEAR(std::remainder(there.longitude - longitude * kDegree, 2 * kPi), 0, 1e-9) << fraction;
    }
  }
}

TEST(GlobeCurvesTest, AGeodesicOffTheEquatorBendsTowardsThePole) {
  const Projection view(0.0, 0.0, 1.0, 400, 400);
  double highest = -1.0;
  DrawGeodesicLine(view, {0, 0}, {kPi / 4, kPi / 2}, [&](QPointF from, QPointF to) {
    highest = std::max({highest, from.y(), to.y()});
  });
  // Near the start the great circle runs above the straight line from (0, 0) to (pi/4, pi/2) in latitude and
  // longitude; its end at the horizon reaches sin(pi/4).
  EXPECT_NEAR(highest, std::sin(kPi / 4), 1e-9);
  int segments = 0;
  DrawGeodesicLine(view, {0.2, 0.2}, {0.2, 0.2}, [&](QPointF from, QPointF to) {
    ++segments;
    EXPECT_EQ(from, to);
  });
  EXPECT_EQ(segments, 1);
}

}  // namespace
}  // namespace globe
