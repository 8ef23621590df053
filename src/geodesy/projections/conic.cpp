/*
 * Converts between places and conic grid points, for an equal-area and a conformal cone. The
 * shared base does the polar geometry: it asks the kind for a parallel's radius and swings it
 * through the departure times the cone constant, and on the way back it recovers radius and
 * departure and leaves the latitude to the kind. Each constructor settles its constants in a fixed
 * order, because the radius of the origin's parallel, worked out last, depends on the others.
 */
#include <algorithm>
#include <cmath>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"

namespace geodesy {
namespace {

/// Parallels are circles about the apex. Radii have the sign of the cone constant: negative south of the equator.
class Conic : public MapProjection {
 protected:
  using MapProjection::MapProjection;

  virtual double RadiusAt(double latitude) const = 0;
  virtual Result<LatLon> PlaceOn(double radius, double departure) const = 0;

  /// The constant of a cone that touches the ellipsoid, which is also the limit of two parallels that meet.
  static bool IsTangent(const StandardParallels& parallels) {
    // On the earth this is about 0.6 mm. For parallels this close, the quotients that give the
    // cone constant would approach 0/0, so the sine of the latitude replaces them.
    constexpr double kSameParallelRadians = 1e-10;
    return std::abs(parallels.first - parallels.second) < kSameParallelRadians;
  }

  double m_cone = 0;
  double m_originRadius = 0;

 private:
  Result<GridPoint> Project(const LatLon& place) const override {
    const double radius = RadiusAt(place.latitude);
    const double angle = m_cone * Departure(place);
    return GridPoint{m_originRadius - radius * std::cos(angle), radius * std::sin(angle)};
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    // South of the equator the radius is negative, which reverses both offsets from the apex.
    // Multiplying them by the sign gives atan2 the true angle; without it the angle would be half
    // a turn out.
    const double sign = std::copysign(1.0, m_cone);
    const double towardsApex = m_originRadius - point.northing;
    return PlaceOn(sign * std::hypot(point.easting, towardsApex),
                   std::atan2(sign * point.easting, sign * towardsApex) / m_cone);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    // A radian of departure spans cone constant times radius on the grid, and the parallel's
    // radius on the ellipsoid. In the south both factors are negative, so the result stays
    // positive.
    return m_cone * RadiusAt(place.latitude) / m_ellipsoid.ParallelRadius(place.latitude);
  }
};

/// Equal-area: its scale factor is that along the parallel.
class Albers : public Conic {
 public:
  Albers(const ProjectionHead& head, const StandardParallels& parallels, const Ellipsoid& ellipsoid)
      : Conic(head, ellipsoid, Status::AlbersLatitude) {
    const auto breadth = [&](double latitude) { return Square(ellipsoid.ParallelRadius(latitude) / ellipsoid.a); };
    const auto [first, second] = parallels;
    // On a sphere with parallels at 30° and 60°, the breadths are 0.75 and 0.25 and the areas 1
    // and 1.732, so the cone constant is 0.5 / 0.732 = 0.683 and m_constant is 1.433.
    m_cone =
        IsTangent(parallels) ? std::sin(first) : (breadth(first) - breadth(second)) / (AreaTo(second) - AreaTo(first));
    m_constant = breadth(first) + m_cone * AreaTo(first);
    m_originRadius = RadiusAt(head.origin.latitude);
  }

 private:
  static constexpr int kMaxRounds = 30;

  /// Snyder's q: the area between the equator and the parallel, in units of πa².
  double AreaTo(double latitude) const {
    const double e = m_ellipsoid.Eccentricity();
    const double sine = std::sin(latitude);
    // The general form would divide 0 by 0 on a sphere; this is its limit.
    if (e == 0) return 2 * sine;
    return (1 - e * e) * (sine / (1 - Square(e * sine)) + std::atanh(e * sine) / e);
  }

  double RadiusAt(double latitude) const final {
    return m_ellipsoid.a * std::sqrt(m_constant - m_cone * AreaTo(latitude)) / m_cone;
  }

  Result<LatLon> PlaceOn(double radius, double departure) const override {
    const double e2 = m_ellipsoid.EccentricitySquared();
    const double area = (m_constant - Square(radius * m_cone / m_ellipsoid.a)) / m_cone;
    // No parallel bounds so large an area. In the 30° and 60° example the pole is itself an arc,
    // of radius 0.379 a, and points nearer the apex fail here. The test also keeps the argument of
    // asin within ±1.
    if (std::abs(area) > AreaTo(kHalfPi)) return Status::AlbersLatitude;

    // Exact on a sphere, and a close start for Newton's method on an ellipsoid. The slope is the
    // derivative of AreaTo; it falls to zero towards a pole, where convergence is slower.
    double latitude = std::asin(area / 2);
    for (int round = 0; round < kMaxRounds; ++round) {
      const double slope = 2 * (1 - e2) * std::cos(latitude) / Square(1 - e2 * Square(std::sin(latitude)));
      const double step = (area - AreaTo(latitude)) / slope;
      latitude += step;
      if (std::abs(step) < kAngleToleranceRadians) return LatLon{latitude, m_head.origin.longitude + departure};
    }
    return Status::AlbersNoConvergence;
  }

  double m_constant = 0;
};

/// With one parallel that is the origin's, and has the head's scale factor. With two, the scale factor is not used.
class Lambert : public Conic {
 public:
  Lambert(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid)
      : Conic(parameters.head, ellipsoid, Status::LambertLatitude) {
    const double origin = m_head.origin.latitude;
    const StandardParallels parallels = parameters.parallels.value_or(StandardParallels{origin, origin});
    const auto [first, second] = parallels;
    m_standardIsometric = ellipsoid.IsometricLatitude(first);
    // The conformal condition makes both parallels true to scale. On a sphere with 30° and 60° it
    // gives ln(0.5 / 0.866) / (0.549 - 1.317) = 0.715.
    m_cone = IsTangent(parallels) ? std::sin(first)
                                  : std::log(ellipsoid.ParallelRadius(second) / ellipsoid.ParallelRadius(first)) /
                                        (m_standardIsometric - ellipsoid.IsometricLatitude(second));
    m_standardRadius = (parameters.parallels ? 1 : m_head.scaleFactor) * ellipsoid.ParallelRadius(first) / m_cone;
    m_originRadius = RadiusAt(origin);
  }

 private:
  double RadiusAt(double latitude) const final {
    // The pole on the cone's own side is the apex. Its isometric latitude is infinite, so the
    // radius is set directly; the opposite pole has no finite radius.
    if (IsPole(latitude) && latitude * m_cone > 0) return 0;
    return m_standardRadius * std::exp(m_cone * (m_standardIsometric - m_ellipsoid.IsometricLatitude(latitude)));
  }

  Result<LatLon> PlaceOn(double radius, double departure) const override {
    // Both radii carry the sign of the cone constant, so their ratio is not negative and the
    // logarithm is defined. At the apex the isometric latitude becomes infinite.
    return PlaceAt(m_standardIsometric - std::log(radius / m_standardRadius) / m_cone, departure,
                   Status::LambertNoConvergence);
  }

  double m_standardIsometric = 0;
  double m_standardRadius = 0;
};

}  // namespace

NewProjection MakeAlbers(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  if (!parameters.parallels) return Status::ValueOutOfRange;
  return MakeKind<Albers>(parameters.head, *parameters.parallels, ellipsoid);
}

NewProjection MakeLambert(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Lambert>(parameters, ellipsoid);
}

}  // namespace geodesy
