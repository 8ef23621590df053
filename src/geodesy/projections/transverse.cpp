// The two projections that are built on the central meridian.
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/projections/meridian_arc.h"

namespace geodesy {
namespace {

/// What Cassini's series need of the ellipsoid, worked out once.
struct Shape {
  explicit Shape(const Ellipsoid& ellipsoid)
      : secondEccentricitySquared(ellipsoid.SecondEccentricitySquared()),
        polarRadius(Square(ellipsoid.a) / ellipsoid.b) {}

  double secondEccentricitySquared;
  /// Of curvature: a²/b.
  double polarRadius;
};

/// What Cassini's series need of one latitude.
struct Parallel {
  Parallel(const Shape& shape, const SineCosine& latitude)
      : cosine(latitude.cosine),
        tangent(latitude.sine / cosine),
        t2(Square(tangent)),
        eta2(shape.secondEccentricitySquared * Square(cosine)),
        radius(shape.polarRadius / std::sqrt(1 + eta2)) {}

  double cosine;
  double tangent;
  double t2;
  double eta2;
  /// In the prime vertical.
  double radius;
};

/// Krüger's series in the third flattening n, to its sixth power, as Karney gives them ("Transverse Mercator with an
/// accuracy of a few nanometers", J. Geodesy 85, 2011). They map the conformal sphere's Transverse Mercator onto the
/// ellipsoid's, and are good to 5 nm within 3,900 km of the central meridian, so that the forward and the inverse
/// undo each other as closely anywhere a zone reaches. Thomas's series in the longitude, which stop at its eighth
/// power, leave 14 mm at 9° from the meridian.
class KruegerSeries {
 public:
  static constexpr std::size_t kOrder = 6;
  using Coefficients = std::array<double, kOrder>;
  using Complex = std::complex<double>;

  explicit KruegerSeries(const Ellipsoid& ellipsoid) {
    const double n = (ellipsoid.a - ellipsoid.b) / (ellipsoid.a + ellipsoid.b);
    const auto series = [n](std::initializer_list<double> ofPowers, int lowestPower) {
      return Polynomial(n, ofPowers) * std::pow(n, lowestPower);
    };
    m_rectifyingRadius = ellipsoid.a / (1 + n) * Polynomial(Square(n), {1, 1.0 / 4, 1.0 / 64, 1.0 / 256});
    m_toEllipsoid = {
        series({1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800}, 1),
        series({13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360}, 2),
        series({61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440}, 3),
        series({49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600}, 4),
        series({34729.0 / 80640, -3418889.0 / 1995840}, 5),
        series({212378941.0 / 319334400}, 6),
    };
    m_toSphere = {
        series({1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800}, 1),
        series({1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720}, 2),
        series({17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720}, 3),
        series({4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600}, 4),
        series({4583.0 / 161280, -108847.0 / 3991680}, 5),
        series({20648693.0 / 638668800}, 6),
    };
  }

  /// The radius of the sphere whose meridians are as long as the ellipsoid's, A.
  double RectifyingRadius() const { return m_rectifyingRadius; }

  /// ζ = ζ' + Σ αⱼ sin 2jζ', from the sphere's ζ' = ξ' + iη' to the ellipsoid's, both over A.
  Complex ToEllipsoid(Complex onSphere) const { return onSphere + SumOfSines(m_toEllipsoid, onSphere); }
  Complex ToSphere(Complex onEllipsoid) const { return onEllipsoid - SumOfSines(m_toSphere, onEllipsoid); }

  /// dζ/dζ' = 1 + Σ 2jαⱼ cos 2jζ', whose size is the ratio of the two scales.
  Complex Derivative(Complex onSphere) const {
    Coefficients weighted{};
    for (std::size_t j = 0; j < kOrder; ++j) weighted[j] = 2.0 * static_cast<double>(j + 1) * m_toEllipsoid[j];
    return 1.0 + SumOfCosines(weighted, onSphere);
  }

 private:
  /// Clenshaw's summation of Σ cⱼ sin 2jz and Σ cⱼ cos 2jz, for j from 1, by the recurrence of the multiple angles.
  static std::pair<Complex, Complex> Clenshaw(const Coefficients& coefficients, Complex z) {
    const Complex twice = 2.0 * std::cos(2.0 * z);
    Complex next{};
    Complex afterNext{};
    for (std::size_t j = kOrder; j-- > 0;) {
      const Complex current = coefficients[j] + twice * next - afterNext;
      afterNext = next;
      next = current;
    }
    return {next, afterNext};
  }

  static Complex SumOfSines(const Coefficients& coefficients, Complex z) {
    return Clenshaw(coefficients, z).first * std::sin(2.0 * z);
  }

  static Complex SumOfCosines(const Coefficients& coefficients, Complex z) {
    const auto [first, second] = Clenshaw(coefficients, z);
    return first * std::cos(2.0 * z) - second;
  }

  double m_rectifyingRadius = 0;
  Coefficients m_toEllipsoid{};
  Coefficients m_toSphere{};
};

/// Gauss and Krüger's exact Transverse Mercator, by the series above on the conformal sphere.
class TransverseMercator : public MapProjection {
 public:
  TransverseMercator(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::TransverseMercatorLatitude),
        m_series(ellipsoid),
        m_eccentricity(ellipsoid.Eccentricity()),
        m_scale(head.scaleFactor * m_series.RectifyingRadius()),
        m_originRectifying(m_series.ToEllipsoid(OnSphere({head.origin.latitude, head.origin.longitude})).real()) {}

 private:
  using Complex = KruegerSeries::Complex;

  /// ζ' = ξ' + iη' of the sphere's Transverse Mercator, from the conformal latitude, whose isometric latitude is the
  /// ellipsoid's; the departure is folded, so that 359° east is 1° west.
  Complex OnSphere(const LatLon& place) const {
    const double isometric = m_ellipsoid.IsometricLatitude(place.latitude);
    const double departure = FoldLongitude(place.longitude - m_head.origin.longitude);
    return {std::atan2(std::sinh(isometric), std::cos(departure)),
            std::atanh(std::sin(departure) / std::cosh(isometric))};
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const Complex grid = m_series.ToEllipsoid(OnSphere(place));
    return GridPoint{grid.real() - m_originRectifying, grid.imag()} * m_scale;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const Complex onEllipsoid{point.northing / m_scale + m_originRectifying, point.easting / m_scale};
    // The zone's half of the earth lies within a quarter of a circle of the equator, by ξ; beyond it lies the pole.
    if (std::abs(onEllipsoid.real()) > kHalfPi) return Status::TransverseMercatorLatitude;
    const Complex onSphere = m_series.ToSphere(onEllipsoid);
    const double along = onSphere.real();
    const double across = onSphere.imag();
    const double isometric = std::asinh(std::sin(along) / std::hypot(std::sinh(across), std::cos(along)));
    const auto latitude = m_ellipsoid.LatitudeFromIsometric(isometric);
    if (!latitude) return Status::TransverseMercatorLatitude;
    return LatLon{*latitude, m_head.origin.longitude + std::atan2(std::sinh(across), std::cos(along))};
  }

  /// k = k₀ · (A/a) · |dζ/dζ'| · √(1 − e²sin²φ) · cos χ / cos φ / √(sin²χ + cos²χ·cos²Δλ), with χ the conformal
  /// latitude; at a pole cos χ / cos φ tends to exp(e·atanh e).
  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    const double isometric = m_ellipsoid.IsometricLatitude(place.latitude);
    const double departure = FoldLongitude(place.longitude - m_head.origin.longitude);
    const double conformalCosine = 1 / std::cosh(isometric);
    const double conformalSine = std::tanh(isometric);
    const double sine = std::sin(place.latitude);
    const double radiusRatio = std::sqrt(1 - Square(m_eccentricity * sine));
    const double cosineRatio = IsPole(place.latitude) ? std::exp(m_eccentricity * std::atanh(m_eccentricity))
                                                      : conformalCosine / std::cos(place.latitude);
    const double onSphere =
        radiusRatio * cosineRatio / std::hypot(conformalSine, conformalCosine * std::cos(departure));
    return m_head.scaleFactor * m_series.RectifyingRadius() / m_ellipsoid.a *
           std::abs(m_series.Derivative(OnSphere(place))) * onSphere;
  }

  KruegerSeries m_series;
  double m_eccentricity;
  /// k₀·A, from the series' angles to metres.
  double m_scale;
  /// ξ at the origin: the origin's rectifying latitude.
  double m_originRectifying;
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
