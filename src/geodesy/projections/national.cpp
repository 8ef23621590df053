// National grids that are defined by published constants, whatever the ellipsoid of the coordinate system.
#include <algorithm>
#include <cmath>
#include <complex>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"

namespace geodesy {
namespace {

/// The Czech and Slovak oblique cone on Gauss's sphere, with its axes turned to north and east, so that all of its
/// coordinates are negative. Good to 0.7 mm.
class Krovak : public MapProjection {
 public:
  // The ellipsoid goes to the base class; the conversions below use the Bessel constants of this
  // class. The offset is added to longitudes, so it has to be in radians and positive eastward.
  Krovak(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid)
      : MapProjection(parameters.head, ellipsoid, Status::KrovakLatitude), m_ferroOffset(parameters.ferroOffset) {}

 private:
  static constexpr double kBesselEccentricity = 0.0816968303;
  static constexpr double kSphereExponent = 1.000597498372;
  static constexpr double kSphereConstant = 1.003419164;
  static constexpr double kSphereRadius = 6380703.6105;
  // In radians, about 59.71° north and 42.53° east, the longitude being already multiplied by the
  // sphere's exponent.
  static constexpr LatLon kApexOnSphere{1.042168563804743, 0.7422081354324841};
  static constexpr double kStandardParallel = 1.3700834628155487;
  static constexpr double kStandardRadius = 1298039.0046;
  // The sine of the standard parallel of 78.5°, and the ratio of angles on the unrolled cone to
  // angles around the apex. The two constants have to change together.
  static constexpr double kCone = 0.97992470462083;

  /// East, north and up at the apex.
  Vector3 FromApex(const LatLon& place) const {
    const double isometric = InverseGudermannian(place.latitude) -
                             kBesselEccentricity * std::atanh(kBesselEccentricity * std::sin(place.latitude));
    return m_tilt.ToLocal({Gudermannian(kSphereExponent * isometric + std::log(kSphereConstant)),
                           kSphereExponent * (place.longitude + m_ferroOffset) - kApexOnSphere.longitude});
  }

  // The radius falls exponentially with the isometric latitude about the apex. On the standard
  // parallel the exponent is 0 and the radius is kStandardRadius; at the apex hypot is 0, the
  // isometric latitude is infinite and the radius comes out as 0 without a special case.
  static double RadiusAt(const Vector3& local) {
    const double isometric = std::asinh(local.z / std::hypot(local.x, local.y));
    return kStandardRadius * std::exp(kCone * (InverseGudermannian(kStandardParallel) - isometric));
  }

  // Inverts the latitude step of FromApex by a series instead of by iteration, for latitudes near
  // 49.5°. A sphere latitude of 50.45995729° is 1° above the middle: the offset is 0.36, the
  // polynomial gives about 3604.786 seconds, and the result is 50.50133°.
  static double BesselLatitude(double onSphere) {
    constexpr double kMiddleOnSphereDegrees = 49.45995729166667;
    constexpr double kMiddleDegrees = 49.5;
    const double offset = (ToDegrees(onSphere) - kMiddleOnSphereDegrees) * 0.36;  // in 10,000"
    return ToRadians(kMiddleDegrees) +
           kRadiansPerArcSecond * Polynomial(offset, {0, 10014.16023, -2.4130973, 0.0128873, 0.0025186, -2.5e-06});
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const Vector3 local = FromApex(place);
    // Counted from due south of the apex and positive to the east, hence −y as the second
    // argument.
    const double angle = kCone * std::atan2(local.x, -local.y);
    // Due south of the apex the angle is 0 and the point is {−radius, 0}; a place to the west has
    // a negative angle and so a negative easting as well.
    return GridPoint{-std::cos(angle), std::sin(angle)} * RadiusAt(local);
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const double radius = std::hypot(point.northing, point.easting);
    // At the apex the logarithm below would be infinite and the direction undefined, so the place
    // is taken from the head, whose origin has to be the apex, with the offset already in its
    // longitude.
    if (radius == 0) return LatLon{m_head.origin.latitude, m_head.origin.longitude - m_ferroOffset};
    const double isometric = InverseGudermannian(kStandardParallel) - std::log(radius / kStandardRadius) / kCone;
    const double angle = std::atan2(point.easting, -point.northing) / kCone;
    // The sinh of the isometric latitude is the tangent of the latitude, so this vector has the
    // right direction but the length cosh(isometric). FromLocal has to depend on the direction
    // alone.
    const LatLon onSphere = m_tilt.FromLocal({std::sin(angle), -std::cos(angle), std::sinh(isometric)});
    return LatLon{BesselLatitude(onSphere.latitude),
                  (kApexOnSphere.longitude + onSphere.longitude) / kSphereExponent - m_ferroOffset};
  }

  // The length on the grid of a small turn about the apex, over its length on the sphere. On the
  // standard parallel, 0.979925 · 1,298,039 m / (6,380,703.6 m · 0.199368) gives 0.9999. At the
  // apex both lengths are 0, so the head's scale factor is returned there.
  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    const Vector3 local = FromApex(place);
    const double fromAxis = std::hypot(local.x, local.y);
    return fromAxis == 0 ? m_head.scaleFactor : kCone * RadiusAt(local) / (kSphereRadius * fromAxis);
  }

  double m_ferroOffset;
  TiltedSphere m_tilt{kApexOnSphere.latitude};
};

/// Reilly's complex series (Land Information New Zealand, technical circular 1973/32). Good to 0.2 mm.
class NewZealand : public MapProjection {
 public:
  NewZealand(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::NewZealandLatitude) {}

 private:
  using Complex = std::complex<double>;

  static constexpr double kSemiMajorAxis = 6378388;
  static constexpr double kLatitudeUnit = 1e5 * kRadiansPerArcSecond;
  static constexpr int kNewtonRounds = 2;
  static constexpr std::array kToIsometric{0.0,        0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                                           -0.0055161, 0.0026906,    -0.001333,     0.00067,     -0.00034};
  // The reverse of kToIsometric: 1.5627014243 is 1 / 0.6399175073. If one table changes, the other
  // has to follow.
  static constexpr std::array kToLatitude{0.0,        1.5627014243, 0.5185406398, -0.03333098, -0.1052906,
                                          -0.0368594, 0.007317,     0.0122,       0.00394,     -0.0013};
  // The real part runs north and the imaginary part east. A polynomial in a complex variable is
  // conformal wherever its slope is not 0.
  static constexpr std::array<Complex, 7> kToGrid{{{0, 0},
                                                   {0.7557853228, 0},
                                                   {0.249204646, 0.003371507},
                                                   {-0.001541739, 0.04105856},
                                                   {-0.10162907, 0.01727609},
                                                   {-0.26623489, -0.36249218},
                                                   {-0.6870983, -1.1651967}}};
  static constexpr std::array<Complex, 7> kFromGrid{{{0, 0},
                                                     {1.3231270439, 0},
                                                     {-0.577245789, -0.007809598},
                                                     {0.508307513, -0.112208952},
                                                     {-0.15094762, 0.18200602},
                                                     {1.01418179, 1.64497696},
                                                     {1.9660549, 2.5127645}}};

  // The derivative of the kToGrid polynomial by Horner's scheme, from the power 6 down to 1; the
  // constant term has no part in it. At 0 the result is the first coefficient, 0.7557853228.
  static Complex Slope(Complex at) {
    Complex slope;
    for (std::size_t power = kToGrid.size() - 1; power > 0; --power) {
      slope = slope * at + static_cast<double>(power) * kToGrid[power];
    }
    return slope;
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    // A place 1° north of the origin on its meridian enters as 0.036, becomes an isometric
    // 0.0228638 and ends about 111,050 m north.
    const double isometric = Polynomial((place.latitude - m_head.origin.latitude) / kLatitudeUnit, kToIsometric);
    const Complex grid = Polynomial(Complex(isometric, Departure(place)), kToGrid) * kSemiMajorAxis;
    return GridPoint{grid.real(), grid.imag()};
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const Complex grid = Complex(point.northing, point.easting) / kSemiMajorAxis;
    Complex place = Polynomial(grid, kFromGrid);
    // The reverse series gives just a start. Each round adds the miss on the grid over the slope,
    // so that the result undoes Project itself and not an approximation of it.
    for (int round = 0; round < kNewtonRounds; ++round) place += (grid - Polynomial(place, kToGrid)) / Slope(place);
    return LatLon{m_head.origin.latitude + kLatitudeUnit * Polynomial(place.real(), kToLatitude),
                  m_head.origin.longitude + place.imag()};
  }
};

/// The Dutch grid by the polynomials of the Kadaster, which follow the double stereographic projection to 0.2 mm.
class RdStereographic : public MapProjection {
 public:
  RdStereographic(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::RdLatitude) {}

 private:
  // The forward tables take angles in units of 10,000 seconds, the reverse ones lengths in units
  // of 100 km. Coefficients and units belong together.
  static constexpr double kAngleUnit = 1e4 * kRadiansPerArcSecond;
  static constexpr double kLengthUnit = 1e5;

  // In latitude and longitude.
  static constexpr Term kEasting[] = {{190066.98903, 0, 1}, {-11830.85831, 1, 1}, {-114.19754, 2, 1},
                                      {-32.3836, 0, 3},     {-2.34078, 3, 1},     {-0.60639, 1, 3},
                                      {0.15774, 2, 3},      {-0.04158, 4, 1},     {-0.00661, 0, 5}};
  // A term is a coefficient and the powers of the first and the second variable. The powers of the
  // longitude are even here and odd in kEasting, so places equally far east and west of the origin
  // get the same northing and opposite eastings.
  static constexpr Term kNorthing[] = {{309020.3181, 1, 0}, {3638.36193, 0, 2}, {-157.95222, 1, 2}, {72.97141, 2, 0},
                                       {59.79734, 3, 0},    {-6.43481, 2, 2},   {0.09351, 0, 4},    {-0.07379, 3, 2},
                                       {-0.05419, 1, 4},    {-0.03444, 4, 0}};
  // In easting and northing.
  static constexpr Term kLatitudeSeconds[] = {{3236.0331637, 0, 1}, {-32.5915821, 2, 0}, {-0.2472814, 0, 2},
                                              {-0.8501341, 2, 1},   {-0.0655238, 0, 3},  {-0.0171137, 2, 2},
                                              {0.0052771, 4, 0},    {-0.0003859, 2, 3},  {0.0003314, 4, 1},
                                              {3.71e-05, 0, 4},     {1.43e-05, 4, 2},    {-9e-06, 2, 4}};
  static constexpr Term kLongitudeSeconds[] = {{5261.3028966, 1, 0}, {105.9780241, 1, 1}, {2.4576469, 1, 2},
                                               {-0.8192156, 3, 0},   {-0.0560092, 3, 1},  {0.0560089, 1, 3},
                                               {-0.0025614, 3, 2},   {0.001277, 1, 4},    {0.0002574, 5, 0},
                                               {-9.73e-05, 3, 3},    {2.93e-05, 5, 1},    {2.91e-05, 1, 5}};

  Result<GridPoint> Project(const LatLon& place) const override {
    // A place 1° north of the origin on its meridian enters as 0.36, and its northing,
    // 309,020.3181 · 0.36 + 72.97141 · 0.36² + 59.79734 · 0.36³, is about 111,259.56 m.
    const double north = (place.latitude - m_head.origin.latitude) / kAngleUnit;
    const double east = Departure(place) / kAngleUnit;
    return GridPoint{SumOfTerms(kNorthing, north, east), SumOfTerms(kEasting, north, east)};
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const auto [north, east] = point * (1 / kLengthUnit);
    // The reverse tables take the easting first, where the forward ones take the latitude first,
    // so the arguments change places. They are fits of their own and give seconds of arc.
    return LatLon{m_head.origin.latitude + kRadiansPerArcSecond * SumOfTerms(kLatitudeSeconds, east, north),
                  m_head.origin.longitude + kRadiansPerArcSecond * SumOfTerms(kLongitudeSeconds, east, north)};
  }
};

/// The Hungarian EOV: Gauss's sphere, fitted to the ellipsoid of 1967 at 47°10', then the oblique conformal cylinder
/// that touches it along the great circle at right angles to the meridian of 19°02'54.8584" at 47°06' on the sphere.
/// By the closed formulas, which agree with the EPSG's oblique Mercator to 0.1 mm over the country; the national
/// series for the sphere's latitude leave 2 mm. The first grid value, in the place of the northing, is the national Y
/// and runs east.
class Hungarian : public MapProjection {
 public:
  Hungarian(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::HungarianLatitude) {}

 private:
  // The conversions use this ellipsoid and the origin latitude below, whatever the constructor is
  // given; of the head's origin they use the longitude.
  static constexpr Ellipsoid kIugg1967 = Ellipsoid::FromInverseFlattening(6378160, 298.247167427);
  static constexpr double kOriginLatitude = ToRadians(47.14439372222222);
  static constexpr double kOriginOnSphere = ToRadians(47.1);
  static constexpr double kSphereExponent = 1.0007197049;
  /// The sphere's radius times the scale on the touching circle, 6,379,743.001 m · 0.99993.
  static constexpr double kRadiusOnGrid = 30.9277018 / kRadiansPerArcSecond;

  /// ψ_sphere = n·ψ + c, with c such that the origin falls on the sphere's origin.
  double IsometricOffset() const {
    return InverseGudermannian(kOriginOnSphere) - kSphereExponent * kIugg1967.IsometricLatitude(kOriginLatitude);
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const double latitude =
        Gudermannian(kSphereExponent * kIugg1967.IsometricLatitude(place.latitude) + IsometricOffset());
    // After the tilt the origin points straight up: x is east, y north and z up. The touching
    // circle is y = 0 and its poles are at y = ±1.
    const Vector3 local = m_tilt.ToLocal({latitude, kSphereExponent * Departure(place)});
    const double along = std::atan2(local.x, local.z);
    // Rounding can bring y just past 1 in size, where asin gives NaN.
    const double across = std::asin(std::clamp(local.y, -1.0, 1.0));
    // Mercator's projection about the tilted axis: the angle along the circle is kept, and the
    // angle across it is stretched to its isometric value. One second of arc along the circle is
    // 30.9277018 m.
    return GridPoint{along, InverseGudermannian(across)} * kRadiusOnGrid;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const double along = point.northing / kRadiusOnGrid;
    const double across = Gudermannian(point.easting / kRadiusOnGrid);
    const LatLon onSphere =
        m_tilt.FromLocal({std::cos(across) * std::sin(along), std::sin(across), std::cos(across) * std::cos(along)});
    const auto latitude =
        kIugg1967.LatitudeFromIsometric((InverseGudermannian(onSphere.latitude) - IsometricOffset()) / kSphereExponent);
    if (!latitude) return Status::HungarianLatitude;
    return LatLon{*latitude, m_head.origin.longitude + onSphere.longitude / kSphereExponent};
  }

  TiltedSphere m_tilt{kOriginOnSphere};
};

}  // namespace

// Krovak takes the whole parameter set because it needs ferroOffset besides the head; the other
// three kinds here take the head alone.
NewProjection MakeKrovak(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Krovak>(parameters, ellipsoid);
}

NewProjection MakeNewZealand(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<NewZealand>(parameters.head, ellipsoid);
}

NewProjection MakeRdStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<RdStereographic>(parameters.head, ellipsoid);
}

NewProjection MakeHungarian(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Hungarian>(parameters.head, ellipsoid);
}

}  // namespace geodesy
