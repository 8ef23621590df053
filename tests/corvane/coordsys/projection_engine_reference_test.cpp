// The engine's factors, polar positions and three-parameter shifts against computations it does not share:
// GeographicLib's exact projections, geodesics and earth-centred conversions, and closed forms.

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LambertConformalConic.hpp>
#include <GeographicLib/PolarStereographic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "corvane/coordsys/projection_engine.h"
#include "support/program/coordinate_systems.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;
using geodesy::ToRadians;

constexpr double kFlattening = 1 / kWgs84InverseFlattening;
constexpr double kFalseEasting = 500'000;
constexpr double kPpm = 1e-6;
constexpr double kMillimetre = 0.001;

/// A zone of the job, and the same projection by a computation of its own: grid place and point factor, in degrees.
struct Reference {
  const char* name;
  ZoneType type;
  double originLatitude;
  double centralMeridian;
  double scale;
  std::function<geodesy::GridPoint(double, double)> grid;
  std::function<double(double, double)> factor;
  /// Of a conic, in degrees.
  std::optional<std::pair<double, double>> parallels = {};
};

/// Easting from the meridian, northing and point factor at a place in degrees.
using ExactForward = std::function<void(double latitude, double longitude, double& x, double& y, double& k)>;

Reference Exact(const char* name, ZoneType type, double originLatitude, double centralMeridian, double scale,
                const ExactForward& forward) {
  return {name,
          type,
          originLatitude,
          centralMeridian,
          scale,
          [=](double latitude, double longitude) {
            double x = 0, y = 0, k = 0;
            forward(latitude, longitude, x, y, k);
            return geodesy::GridPoint{y, kFalseEasting + x};
          },
          [=](double latitude, double longitude) {
            double x = 0, y = 0, k = 0;
            forward(latitude, longitude, x, y, k);
            return k;
          }};
}

Reference TransverseMercator(const char* name, double centralMeridian, double scale) {
  const auto exact = std::make_shared<GeographicLib::TransverseMercatorExact>(kWgs84SemiMajorAxis, kFlattening, scale);
  return Exact(name, ZoneType::TransverseMercator, 0, centralMeridian, scale,
               [=](double latitude, double longitude, double& x, double& y, double& k) {
                 double gamma = 0;
                 exact->Forward(centralMeridian, latitude, longitude, x, y, gamma, k);
               });
}

Reference PolarStereographic(const char* name, bool north, double scale) {
  const auto exact = std::make_shared<GeographicLib::PolarStereographic>(kWgs84SemiMajorAxis, kFlattening, scale);
  return Exact(name, ZoneType::PolarStereographic, north ? 90 : -90, 0, scale,
               [=](double latitude, double longitude, double& x, double& y, double& k) {
                 double gamma = 0;
                 exact->Forward(north, latitude, longitude, x, y, gamma, k);
               });
}

/// Lambert's conic on two parallels, with its northings counted from the origin's parallel.
Reference Lambert(const char* name, double originLatitude, double centralMeridian, double first, double second) {
  const auto exact =
      std::make_shared<GeographicLib::LambertConformalConic>(kWgs84SemiMajorAxis, kFlattening, first, second, 1);
  double originX = 0, originY = 0, gamma = 0, k = 0;
  exact->Forward(centralMeridian, originLatitude, centralMeridian, originX, originY, gamma, k);
  Reference reference = Exact(name, ZoneType::Lambert2Parallel, originLatitude, centralMeridian, 1,
                              [=](double latitude, double longitude, double& x, double& y, double& k) {
                                double gamma = 0;
                                exact->Forward(centralMeridian, latitude, longitude, x, y, gamma, k);
                                y -= originY;
                              });
  reference.parallels = {first, second};
  return reference;
}

/// Mercator in closed form: y = k0·a·ψ with the isometric latitude ψ, and k = k0·√(1 − e²sin²φ) / cos φ.
Reference Mercator(const char* name, double scale) {
  const double e = std::sqrt(kFlattening * (2 - kFlattening));
  return {name,
          ZoneType::Mercator,
          0,
          0,
          scale,
          [=](double latitude, double longitude) {
            const double phi = ToRadians(latitude);
            const double psi = std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
            return geodesy::GridPoint{scale * kWgs84SemiMajorAxis * psi,
                                      kFalseEasting + scale * kWgs84SemiMajorAxis * ToRadians(longitude)};
          },
          [=](double latitude, double) {
            const double phi = ToRadians(latitude);
            return scale * std::sqrt(1 - e * e * std::sin(phi) * std::sin(phi)) / std::cos(phi);
          }};
}

CMorwickProjectionRecord ZoneOf(const Reference& reference, CCvanProjectionRecord job = test::Utm32()) {
  job.m_wZoneType = reference.type;
  job.m_wProjectionRecordType = static_cast<std::uint16_t>(reference.type);
  job.m_dOriginLat = ToRadians(reference.originLatitude);
  job.m_dOriginLng = ToRadians(reference.centralMeridian);
  job.m_dOriginNorth = 0;
  job.m_dOriginEast = kFalseEasting;
  job.m_dScaleFactor = reference.scale;
  if (reference.parallels) {
    job.m_dOrientationOne = ToRadians(reference.parallels->first);
    job.m_dOrientationTwo = ToRadians(reference.parallels->second);
  }
  return test::RecordsOf(job);
}

void MakeEngine(CProjectionEngine& engine, const CMorwickProjectionRecord& record) {
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, {});
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  engine.SetRecord(record);
  ASSERT_TRUE(engine.InitTransformer());
}

// A measured line is reduced to grid with its own factor, its grid length over its geodesic, on lines of 1, 10 and
// 30 km in every direction, at the meridian and far from it, in zones of each kind: the line's factor from its two
// grid ends, and the factor of a distance measured from the station in a grid direction. The mean of the point factor
// along the geodesic is the length of the geodesic's image, which bows away from the chord between the ends: by
// 5.5 ppm on 30 km of Mercator at 60°, where the mean along the chord by Simpson's rule was 11 ppm out.
TEST(ProjectionEngineReference, ALongLinesFactorIsItsGridLengthOverItsGeodesicInEveryZone) {
  const GeographicLib::Geodesic geodesic(kWgs84SemiMajorAxis, kFlattening);
  struct Line {
    double latitude;
    double longitude;
  };
  const struct Zone {
    Reference reference;
    std::vector<Line> starts;
  } zones[] = {
      {TransverseMercator("UTM 32", 9, 0.9996), {{50, 9}, {50, 12.5}, {47, 17}, {-35, 19}, {70, 3}}},
      {TransverseMercator("a state plane", -117, 0.9999), {{34, -117}, {34, -110}, {-10, -125}}},
      {PolarStereographic("polar north", true, 0.994), {{89.8, 40}, {85, -120}, {75, 10}}},
      {PolarStereographic("polar south", false, 0.994), {{-89.9, 170}, {-80, 60}}},
      {Lambert("Lambert", 40, -100, 33, 45), {{40, -100}, {25, -100}, {55, -88}, {38, -115}}},
      {Mercator("Mercator", 0.997), {{0, 3}, {60, 10}, {-45, -170}}},
  };
  double worst = 0;
  for (const auto& [reference, starts] : zones) {
    CProjectionEngine engine;
    MakeEngine(engine, ZoneOf(reference));
    for (const auto& [latitude, longitude] : starts) {
      for (const double length : {1'000.0, 10'000.0, 30'000.0}) {
        for (const double azimuth : {0.0, 45.0, 90.0, 150.0, -100.0}) {
          SCOPED_TRACE(testing::Message()
                       << reference.name << " " << latitude << " " << longitude << " " << length << " " << azimuth);
          double endLatitude = 0, endLongitude = 0;
          geodesic.Direct(latitude, longitude, azimuth, length, endLatitude, endLongitude);
          const auto [startNorth, startEast] = reference.grid(latitude, longitude);
          const auto [endNorth, endEast] = reference.grid(endLatitude, endLongitude);
          const CLocation start(startEast, startNorth, 0), end(endEast, endNorth, 0);
          const double expected = start.HorizontalDistanceTo(end) / length;

          const auto line = engine.GetLineCombinedScaleFactor(start, end);
          const auto measured =
              engine.GetMeasuredLineScaleFactor(start, std::atan2(end.y - start.y, end.x - start.x), length, 0);
          ASSERT_TRUE(line && measured);
          EXPECT_NEAR(*line, expected, 0.1 * kPpm);
          EXPECT_NEAR(*measured, expected, 0.1 * kPpm);
          worst = std::max({worst, std::abs(*line - expected), std::abs(*measured - expected)});
        }
      }
    }
  }
  RecordProperty("worst_ppm", std::to_string(worst / kPpm));
}

/// How far apart two places on the ellipsoid are, through earth-centred coordinates: sound at a pole, whatever the
/// longitude there.
double MetresApart(double latitude1, double longitude1, double latitude2, double longitude2) {
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  earth.Forward(latitude1, longitude1, 0, x1, y1, z1);
  earth.Forward(latitude2, longitude2, 0, x2, y2, z2);
  return std::hypot(x1 - x2, y1 - y2, z1 - z2);
}

// At the poles and within a few kilometres of them, on every projection that reaches them, the grid place and the way
// back agree with the exact projection, and the pole itself, whose longitude is any, comes back as the pole.
TEST(ProjectionEngineReference, PositionsAtAndAroundThePolesAgreeWithTheExactProjections) {
  const Reference references[] = {PolarStereographic("polar north", true, 0.994),
                                  PolarStereographic("polar south", false, 0.994),
                                  TransverseMercator("transverse Mercator", 9, 0.9996)};
  constexpr double kFromPole[] = {0, 1e-8, 1e-5, 0.001, 0.01, 0.02, 0.05};  // degrees: 0, 1 mm, 1 m, ... 5.6 km
  constexpr double kLongitudes[] = {-180, -135, -90, -10, 0, 9, 45, 99, 180};
  double worstForward = 0, worstBack = 0;
  for (const Reference& reference : references) {
    CProjectionEngine engine;
    MakeEngine(engine, ZoneOf(reference));
    const std::vector<double> poles = reference.type == ZoneType::PolarStereographic
                                          ? std::vector<double>{reference.originLatitude}
                                          : std::vector<double>{90, -90};
    for (const double pole : poles) {
      for (const double fromPole : kFromPole) {
        for (const double longitude : kLongitudes) {
          const double latitude = pole > 0 ? pole - fromPole : pole + fromPole;
          SCOPED_TRACE(testing::Message() << reference.name << " " << latitude << " " << longitude);
          const geodesy::GridPoint expected = reference.grid(latitude, longitude);

          const auto grid = engine.Convert(LocalGeodetic, {ToRadians(latitude), ToRadians(longitude), 0}, Grid);
          ASSERT_TRUE(grid);
          const double forward = std::hypot(grid->first - expected.northing, grid->second - expected.easting);
          EXPECT_LT(forward, kMillimetre);

          const auto back = engine.Convert(Grid, {expected.northing, expected.easting, 0}, LocalGeodetic);
          ASSERT_TRUE(back);
          ASSERT_TRUE(std::isfinite(back->first) && std::isfinite(back->second));
          const double apart =
              MetresApart(geodesy::ToDegrees(back->first), geodesy::ToDegrees(back->second), latitude, longitude);
          EXPECT_LT(apart, kMillimetre);
          if (fromPole == 0) EXPECT_NEAR(back->first, ToRadians(pole), 1e-12);

          const auto factor = engine.GetGridScaleFactorAt(ToRadians(latitude), ToRadians(longitude));
          ASSERT_TRUE(factor) << engine.GetErrorText().toStdString();
          EXPECT_NEAR(factor->scale, reference.factor(latitude, longitude), 0.01 * kPpm);
          worstForward = std::max(worstForward, forward);
          worstBack = std::max(worstBack, apart);
        }
      }
    }
  }
  RecordProperty("worst_forward_mm", std::to_string(worstForward / kMillimetre));
  RecordProperty("worst_back_mm", std::to_string(worstBack / kMillimetre));
}

/// Earth-centred metres between two places on WGS 1984, given in degrees and metres.
double MetresApartAbove(const std::array<double, 3>& first, const std::array<double, 3>& second) {
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  earth.Forward(first[0], first[1], first[2], x1, y1, z1);
  earth.Forward(second[0], second[1], second[2], x2, y2, z2);
  return std::hypot(x1 - x2, y1 - y2, z1 - z2);
}

// The job's three-parameter datum shifts by Molodensky's formulas, standard with a height and abridged without one, as
// its method asks; an exact translation of the earth-centred coordinates is the yardstick. The formulas are the first
// order of the shift, moving a place straight along its east and north where the parallel curves: they leave out some
// T² / 2ρ, for a shift T at a distance ρ from the earth's axis, and a few centimetres besides. Measured with shifts of
// 722 m and Bessel's ellipsoid: 6 cm at 45°, 14 cm at 75°, 38 cm at 85° and 18 m at 89.9°, each way.
TEST(ProjectionEngineReference, TheThreeParameterShiftKeepsToTheExactTranslationWithinItsMethod) {
  // The job keeps the shift from WGS 1984 to its datum.
  constexpr std::array<double, 3> kShift{-582, -105, -414};
  const double shiftSquared = kShift[0] * kShift[0] + kShift[1] * kShift[1] + kShift[2] * kShift[2];
  constexpr double kBesidesCurvature = 0.02;
  CCvanProjectionRecord job = test::Utm32();
  job.m_wDatumType = DatumType::ThreeParameter;
  job.m_strDatumName = "Hermannskogel";
  job.m_strEllipseName = "Bessel";
  job.m_dEllipseA = 6377397.155;
  job.m_dEllipse1F = 299.1528128;
  job.m_dTranslateX = kShift[0];
  job.m_dTranslateY = kShift[1];
  job.m_dTranslateZ = kShift[2];
  CProjectionEngine engine;
  MakeEngine(engine, test::RecordsOf(job));
  const GeographicLib::Geocentric bessel(job.m_dEllipseA, 1 / job.m_dEllipse1F);
  const GeographicLib::Geocentric wgs84(kWgs84SemiMajorAxis, 0.003352810664747);
  const auto exactWgs84 = [&](double latitude, double longitude, double height) {
    double x = 0, y = 0, z = 0;
    bessel.Forward(latitude, longitude, height, x, y, z);
    std::array<double, 3> wgs{};
    wgs84.Reverse(x - kShift[0], y - kShift[1], z - kShift[2], wgs[0], wgs[1], wgs[2]);
    return wgs;
  };
  const auto degrees = [](const Coordinates& position) {
    return std::array<double, 3>{geodesy::ToDegrees(position.first), geodesy::ToDegrees(position.second),
                                 position.third};
  };

  for (const double latitude : {-89.9, -85.0, -75.0, -60.0, -45.0, -20.0, 0.0, 10.0, 35.0, 50.0, 65.0, 80.0, 89.9}) {
    const double fromAxis = kWgs84SemiMajorAxis * std::cos(ToRadians(latitude));
    const double bound = kBesidesCurvature + shiftSquared / (2 * fromAxis);
    for (double longitude = -180; longitude < 180; longitude += 45) {
      for (const double height : {-100.0, 0.0, 1000.0, 5000.0}) {
        SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " " << height);
        const std::array<double, 3> exact = exactWgs84(latitude, longitude, height);
        const auto shifted = engine.Convert(LocalGeodetic, {ToRadians(latitude), ToRadians(longitude), height}, Wgs84);
        ASSERT_TRUE(shifted);
        EXPECT_LT(MetresApartAbove(degrees(*shifted), exact), bound);

        const auto back = engine.Convert(Wgs84, {ToRadians(exact[0]), ToRadians(exact[1]), exact[2]}, LocalGeodetic);
        ASSERT_TRUE(back);
        EXPECT_LT(MetresApartAbove(degrees(*back), {latitude, longitude, height}), bound);
      }
      SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " without a height");
      const std::array<double, 3> exact = exactWgs84(latitude, longitude, 0);
      const auto abridged = engine.Convert(LocalGeodetic, {ToRadians(latitude), ToRadians(longitude), kUnset}, Wgs84);
      ASSERT_TRUE(abridged);
      EXPECT_FALSE(IsSet(abridged->third));
      EXPECT_LT(MetresApartAbove({degrees(*abridged)[0], degrees(*abridged)[1], exact[2]}, exact), bound);
    }
  }
}

}  // namespace
}  // namespace corvane
