// The two projections that are built on the central meridian.
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/projections/meridian_arc.h"

namespace geodesy {
namespace {

/// What the series need of the ellipsoid, worked out once.
struct Shape {
  explicit Shape(const Ellipsoid& ellipsoid)
      : secondEccentricitySquared(ellipsoid.SecondEccentricitySquared()),
        polarRadius(Square(ellipsoid.a) / ellipsoid.b),
        inversePolarRadius(1 / polarRadius) {}

  double secondEccentricitySquared;
  /// Of curvature: a²/b.
  double polarRadius;
  double inversePolarRadius;
};

/// The sum of c₀ + c₁x + c₂x² + ... from the powers of x, of which there are at least as many as coefficients. The
/// terms are independent of one another, where Horner's rule would have each wait for the one before.
template <std::size_t Count>
double SumOfPowers(const std::array<double, Count>& powers, std::initializer_list<double> coefficients) {
  double sum = 0;
  const double* power = powers.data();
  for (const double coefficient : coefficients) sum += coefficient * *power++;
  return sum;
}

/// What the series need of one latitude.
struct Parallel {
  Parallel(const Shape& shape, const SineCosine& latitude)
      : cosine(latitude.cosine),
        secant(1 / cosine),
        tangent(latitude.sine * secant),
        t2(Square(tangent)),
        eta2(shape.secondEccentricitySquared * Square(cosine)),
        root(std::sqrt(1 + eta2)),
        radius(shape.polarRadius / root) {
    const double eta4 = Square(eta2);
    const double eta8 = Square(eta4);
    etaPowers = {1, eta2, eta4, eta4 * eta2, eta8, eta8 * eta2, eta8 * eta4};
    const double t4 = Square(t2);
    t2Powers = {t2, t4, t4 * t2};
  }

  /// A polynomial in tan²φ whose coefficients are polynomials in η², from the powers of both, which every series of
  /// the latitude shares.
  double Series(std::initializer_list<double> ofOne, std::initializer_list<double> ofT2,
                std::initializer_list<double> ofT4 = {}, double ofT6 = 0) const {
    return SumOfPowers(etaPowers, ofOne) + t2Powers[0] * SumOfPowers(etaPowers, ofT2) +
           t2Powers[1] * SumOfPowers(etaPowers, ofT4) + t2Powers[2] * ofT6;
  }

  double cosine;
  double secant;
  double tangent;
  double t2;
  double eta2;
  /// √(1 + η²), the polar radius of curvature over the radius in the prime vertical.
  double root;
  /// In the prime vertical.
  double radius;
  /// η⁰ to η¹², the highest power that a series takes.
  std::array<double, 7> etaPowers{};
  /// tan²φ, tan⁴φ and tan⁶φ.
  std::array<double, 3> t2Powers{};
};

/// 1, x, x², x³ and x⁴.
std::array<double, 5> PowersOf(double x) {
  const double x2 = Square(x);
  return {1, x, x2, x2 * x, Square(x2)};
}

/// Thomas's series ("Conformal Projections in Geodesy and Cartography", 1952) to the eighth power of the longitude.
/// Against the exact projection they are good to 0.003 mm at 3.5° from the central meridian, 0.4 mm at 6° and 14 mm
/// at 9°. Its divisions by constants are multiplications by their reciprocals, which cost less.
class TransverseMercator : public MapProjection {
 public:
  TransverseMercator(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::TransverseMercatorLatitude),
        m_arc(ellipsoid, head.origin.latitude),
        m_shape(ellipsoid),
        m_inverseScale(1 / head.scaleFactor) {}

 private:
  Result<GridPoint> Project(const LatLon& place) const override {
    const SineCosine latitude = SineCosine::Of(place.latitude);
    const Parallel at(m_shape, latitude);
    const double across = Departure(place) * at.cosine;

    const double east3 = at.Series({1, 1}, {-1});
    const double east5 = at.Series({5, 14, 13, 4}, {-18, -58, -64, -24}, {1});
    const double east7 = at.Series({61, 331, 715, 769, 412, 88}, {-479, -3298, -8655, -10964, -6760, -1632},
                                   {179, 1771, 6080, 9480, 6912, 1920}, -1);
    const double north4 = at.Series({5, 9, 4}, {-1});
    const double north6 = at.Series({61, 270, 445, 324, 88}, {-58, -330, -680, -600, -192}, {1});
    const double north8 = at.Series({1385, 10899, 34419, 56385, 50856, 24048, 4672},
                                    {-3111, -32802, -129087, -252084, -263088, -140928, -30528},
                                    {543, 9219, 49644, 121800, 151872, 94080, 23040}, -1);

    const std::array powers = PowersOf(Square(across));
    const double easting =
        across * SumOfPowers(powers, {1, east3 * (1.0 / 6), east5 * (1.0 / 120), east7 * (1.0 / 5040)});
    const double rise = at.tangent * SumOfPowers(powers, {0, 1.0 / 2, north4 * (1.0 / 24), north6 * (1.0 / 720),
                                                          north8 * (1.0 / 40320)});
    return GridPoint{m_arc.DistanceTo(latitude) + at.radius * rise, at.radius * easting} * m_head.scaleFactor;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const SineCosine footpoint = m_arc.FootpointAt(point.northing * m_inverseScale);
    const Parallel at(m_shape, footpoint);
    // The easting over the radius, by multiplications alone: the inverse's divisions follow one another.
    const double across = point.easting * m_inverseScale * at.root * m_shape.inversePolarRadius;

    const double east3 = at.Series({1, 1}, {2});
    const double east5 = at.Series({5, 6, -3, -4}, {28, 8, 4, 24}, {24});
    const double east7 = at.Series({61, 107, 43, 97, 188, -88}, {662, 440, 234, -772, -2392, -1632},
                                   {1320, 336, 192, -408, 1536, 1920}, 720);
    const double north4 = at.Series({5, 1, -4}, {3, -9});
    const double north6 = at.Series({61, 46, -3, 100, 88}, {90, -252, -66, 84, -192}, {45, -90, 225});
    const double north8 = at.Series({1385}, {3633}, {4095}, 1575);

    const std::array powers = PowersOf(Square(across));
    const double departure =
        across * SumOfPowers(powers, {1, east3 * (-1.0 / 6), east5 * (1.0 / 120), east7 * (-1.0 / 5040)}) * at.secant;
    const double fall =
        SumOfPowers(powers, {0, 1.0 / 2, north4 * (-1.0 / 24), north6 * (1.0 / 720), north8 * (-1.0 / 40320)});
    return LatLon{footpoint.angle - at.tangent * (1 + at.eta2) * fall, m_head.origin.longitude + departure};
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    const Parallel at(m_shape, SineCosine::Of(place.latitude));
    const double fourth = at.Series({5, 14, 13, 4}, {-4, -28, -48, -24});
    const double sixth = at.Series({61}, {-148}, {16});
    return m_head.scaleFactor *
           Polynomial(Square(Departure(place) * at.cosine), {1, (1 + at.eta2) / 2, fourth / 24, sixth / 720});
  }

  MeridianArc m_arc;
  Shape m_shape;
  double m_inverseScale;
};

/// Good to 1 mm within 1° of the central meridian. Its scale depends on the direction, so it has no scale factor.
class Cassini : public MapProjection {
 public:
  Cassini(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::CassiniLatitude),
        m_arc(ellipsoid, head.origin.latitude),
        m_shape(ellipsoid) {}

 private:
  Result<GridPoint> Project(const LatLon& place) const override {
    const SineCosine latitude = SineCosine::Of(place.latitude);
    const Parallel at(m_shape, latitude);
    const double across = Departure(place) * at.cosine;
    const double across2 = Square(across);
    const double rise = at.tangent * Polynomial(across2, {0, 1.0 / 2, (5 - at.t2 + 6 * at.eta2) / 24});
    const double easting = across * Polynomial(across2, {1, -at.t2 / 6, -(8 - at.t2 + 8 * at.eta2) * at.t2 / 120});
    return GridPoint{m_arc.DistanceTo(latitude) + at.radius * rise, at.radius * easting} * m_head.scaleFactor;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const SineCosine footpoint = m_arc.FootpointAt(point.northing / m_head.scaleFactor);
    const Parallel at(m_shape, footpoint);
    const double across = point.easting / m_head.scaleFactor / at.radius;
    const double across2 = Square(across);
    const double fall = Polynomial(across2, {0, 1.0 / 2, -(1 + 3 * at.t2) / 24});
    const double departure = across * Polynomial(across2, {1, -at.t2 / 3, (1 + 3 * at.t2) * at.t2 / 15}) / at.cosine;
    return LatLon{footpoint.angle - at.tangent * (1 + at.eta2) * fall, m_head.origin.longitude + departure};
  }

  Result<double> ScaleFactorFormula(const LatLon&) const override { return Status::NoScaleFactor; }

  MeridianArc m_arc;
  Shape m_shape;
};

}  // namespace

NewProjection MakeTransverseMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<TransverseMercator>(parameters.head, ellipsoid);
}

NewProjection MakeCassini(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Cassini>(parameters.head, ellipsoid);
}

}  // namespace geodesy
