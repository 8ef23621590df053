#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QPainter>

#include "globe/curves.h"
#include "globe/globe_view.h"

namespace globe {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

/// The unit sphere, on which geodesics are great circles.
const GeographicLib::Geodesic kSphere(1.0, 0.0);

/// The orthographic view of a position, worked out directly: X = cos φ sin Δλ, Y = sin φ cos φ0 − cos φ cos Δλ sin φ0,
/// Z = sin φ sin φ0 + cos φ cos Δλ cos φ0.
ViewVector Orthographic(double centreLatitude, double centreLongitude, double latitude, double longitude) {
  const double dl = longitude - centreLongitude;
  return {std::cos(latitude) * std::sin(dl),
          std::sin(latitude) * std::cos(centreLatitude) - std::cos(latitude) * std::cos(dl) * std::sin(centreLatitude),
          std::sin(latitude) * std::sin(centreLatitude) + std::cos(latitude) * std::cos(dl) * std::cos(centreLatitude)};
}

struct Line {
  double latitude1, longitude1, latitude2, longitude2;  // degrees
};

TEST(GlobeGeodesicTest, GreatCirclesAgreeWithGeographicLibsSphere) {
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

/// Runs a drawing in every paint pass.
class PaintWith : public DGlobeEvents {
 public:
  explicit PaintWith(std::function<void()> draw) : draw_(std::move(draw)) {}
  void Paint() override { draw_(); }

 private:
  std::function<void()> draw_;
};

// A host that draws a line in its paint handler sees it on the pixels of the orthographic view of the great circle,
// up to the limb and no further.
TEST(GlobeGeodesicTest, ADrawnGeodesicLiesOnTheGreatCircleInTheOrthographicView) {
  constexpr int kSize = 300;
  constexpr double kCentreLatitude = 40 * kDegree, kCentreLongitude = -100 * kDegree;
  constexpr double kRadius = kSize / 2.0;
  GlobeView view;
  ASSERT_EQ(view.SetCentralLatitude(kCentreLatitude), Result::Ok);
  ASSERT_EQ(view.SetCentralLongitude(kCentreLongitude), Result::Ok);
  ASSERT_EQ(view.SetForeColor(0x0000FF), Result::Ok);  // red
  // From North America, over the pole to a point behind the globe.
  const Line line{30, -120, 20, 100};
  (void)view.Advise(std::make_shared<PaintWith>([&] {
    EXPECT_EQ(view.DrawGeodesicLine(line.latitude1 * kDegree, line.longitude1 * kDegree, line.latitude2 * kDegree,
                                    line.longitude2 * kDegree),
              Result::Ok);
  }));
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter painter(&image);
    ASSERT_EQ(view.OnDraw(painter, QRect(0, 0, kSize, kSize)), Result::Ok);
  }
  const auto redNear = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint pixel(static_cast<int>(std::floor(x + 0.5)) + dx, static_cast<int>(std::floor(y + 0.5)) + dy);
        if (image.valid(pixel) && image.pixel(pixel) == qRgb(255, 0, 0)) return true;
      }
    }
    return false;
  };
  const GeographicLib::GeodesicLine reference =
      kSphere.InverseLine(line.latitude1, line.longitude1, line.latitude2, line.longitude2);
  int near = 0, far = 0;
  for (int step = 0; step <= 40; ++step) {
    double latitude = 0, longitude = 0;
    reference.Position(reference.Distance() * step / 40, latitude, longitude);
    const ViewVector v = Orthographic(kCentreLatitude, kCentreLongitude, latitude * kDegree, longitude * kDegree);
    const double x = kRadius + v.x * kRadius, y = kRadius - v.y * kRadius;
    if (v.z > 0.05) {
      ++near;
      EXPECT_TRUE(redNear(x, y)) << latitude << " " << longitude;
    } else if (v.z < -0.05) {
      ++far;
      // The far side's point seen through the globe is not drawn.
      EXPECT_FALSE(redNear(x, y)) << latitude << " " << longitude;
    }
  }
  EXPECT_GT(near, 5);
  EXPECT_GT(far, 5);
}

}  // namespace
}  // namespace globe
