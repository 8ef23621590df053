// The two projections that are built on the central meridian.
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <initializer_list>

#include "geodesy/elementary.h"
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

using Complex = std::complex<double>;

/// The product by the schoolbook formula, without the checks for infinities that `std::complex` makes of every product
/// and that cost as much as the rest of the series: these numbers are finite.
double Times(double x, double y) {
  return x * y;
}

Complex Times(Complex x, Complex y) {
  return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

/// c₀ + c₁x + ... + c₅x⁵ by Estrin's scheme, whose pairs of terms are independent of one another.
template <class Number>
Number Estrin(const std::array<double, 6>& c, Number x) {
  const Number x2 = Times(x, x);
  return (c[0] + c[1] * x) + Times(x2, (c[2] + c[3] * x) + Times(x2, c[4] + c[5] * x));
}

/// Σ cⱼ sin 2jx for j from 1 to 6, at a real or a complex x. Since sin 2jx = sin 2x · Uⱼ₋₁(cos 2x), with Uₖ
/// Chebyshev's polynomials of the second kind, the sum is sin 2x · P(cos 2x) for a polynomial P of the fifth degree,
/// whose terms add up independently of one another, where Clenshaw's summation has each step wait for the one before.
class SineSeries {
 public:
  static constexpr std::size_t kTerms = 6;
  using Coefficients = std::array<double, kTerms>;

  explicit SineSeries(const Coefficients& ofSines) {
    std::array<Coefficients, kTerms> chebyshev{};  // the powers of Uₖ
    chebyshev[0][0] = 1;
    chebyshev[1][1] = 2;
    for (std::size_t k = 2; k < kTerms; ++k) {
      for (std::size_t power = 0; power < kTerms; ++power) {
        chebyshev[k][power] = (power > 0 ? 2 * chebyshev[k - 1][power - 1] : 0) - chebyshev[k - 2][power];
      }
    }
    for (std::size_t j = 0; j < kTerms; ++j) {
      for (std::size_t power = 0; power < kTerms; ++power) m_ofPowers[power] += ofSines[j] * chebyshev[j][power];
    }
  }

  /// The sum at x, from sin 2x and cos 2x.
  template <class Number>
  Number At(Number sine2, Number cosine2) const {
    return Times(sine2, Estrin(m_ofPowers, cosine2));
  }

  /// Σ 2jcⱼ cos 2jx, the sum's derivative, from w = cos 2x: 2·(w·P(w) − (1 − w²)·P′(w)).
  Complex Derivative(Complex cosine2) const {
    std::array<double, kTerms - 1> ofDerivative{};
    for (std::size_t power = 1; power < kTerms; ++power) {
      ofDerivative[power - 1] = static_cast<double>(power) * m_ofPowers[power];
    }
    return 2.0 *
           (cosine2 * Estrin(m_ofPowers, cosine2) - (1.0 - cosine2 * cosine2) * Polynomial(cosine2, ofDerivative));
  }

 private:
  /// Of P, from the power 0.
  Coefficients m_ofPowers{};
};

/// The conformal latitude χ of a geodetic latitude φ, and back, by the sine series of χ − φ in φ and of φ − χ in χ.
/// Their coefficients are worked out once for the ellipsoid, by the discrete Fourier transform of the exact conversion
/// at 32 latitudes; on the earth the seventh term, which the series leave out, is below 1e-19 rad.
class ConformalLatitude {
 public:
  explicit ConformalLatitude(const Ellipsoid& ellipsoid)
      : m_toConformal(SeriesOf([&](double latitude) { return Exact(ellipsoid, latitude) - latitude; })),
        m_toGeodetic(SeriesOf([&](double conformal) { return GeodeticOf(ellipsoid, conformal) - conformal; })) {}

  /// χ with its sine and cosine, from φ's.
  SineCosine FromGeodetic(const SineCosine& latitude) const {
    const SineCosine doubled = latitude.Doubled();
    return latitude.Shifted(m_toConformal.At(doubled.sine, doubled.cosine));
  }

  double ToGeodetic(const SineCosine& conformal) const {
    const SineCosine doubled = conformal.Doubled();
    return conformal.angle + m_toGeodetic.At(doubled.sine, doubled.cosine);
  }

 private:
  static constexpr int kSamples = 32;
  /// Each step of the inverse takes e² of the error that is left.
  static constexpr int kInverseRounds = 12;

  static double Exact(const Ellipsoid& ellipsoid, double latitude) {
    return Gudermannian(ellipsoid.IsometricLatitude(latitude));
  }

  static double GeodeticOf(const Ellipsoid& ellipsoid, double conformal) {
    double latitude = conformal;
    for (int round = 0; round < kInverseRounds; ++round) latitude += conformal - Exact(ellipsoid, latitude);
    return latitude;
  }

  /// The coefficients of an odd function of period π, which is what the difference of two latitudes is.
  static SineSeries SeriesOf(const auto& difference) {
    SineSeries::Coefficients ofSines{};
    for (int sample = 1; sample < kSamples; ++sample) {
      const double angle = kPi * sample / kSamples;
      const double value = difference(angle > kHalfPi ? angle - kPi : angle);
      for (std::size_t j = 0; j < SineSeries::kTerms; ++j) {
        ofSines[j] += 2.0 / kSamples * value * std::sin(2.0 * static_cast<double>(j + 1) * angle);
      }
    }
    return SineSeries(ofSines);
  }

  SineSeries m_toConformal;
  SineSeries m_toGeodetic;
};

/// c₀ + c₁x + c₂x² + ... with its terms summed in pairs, and the pairs' sums in pairs in x², and so on (Estrin's
/// scheme), so that the sums do not wait on one another as Horner's do.
template <std::size_t kSize>
constexpr double PairwiseSum(const std::array<double, kSize>& c, double x) {
  if constexpr (kSize == 1) {
    return c[0];
  } else {
    std::array<double, (kSize + 1) / 2> pairs{};
    for (std::size_t pair = 0; pair < kSize / 2; ++pair) pairs[pair] = c[2 * pair] + c[2 * pair + 1] * x;
    if constexpr (kSize % 2 == 1) pairs.back() = c.back();
    return PairwiseSum(pairs, x * x);
  }
}

/// Up to this, |x| takes the Taylor series atanh x = x + x³ · Σ x²⁽ᵏ⁻¹⁾/(2k + 1), for k from 1 to 8, whose first
/// term left out is below 3e-18 of the sum: 7° from the central meridian on the equator, more towards the poles.
constexpr double kArcTanhSeriesReach = 0.125;
constexpr std::array<double, 8> kArcTanhTerms = {1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                                                 1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17};

/// sinh and cosh of an argument.
struct HyperbolicSineCosine {
  /// From eˣ − 1, which keeps its precision near 0 and gives both at the cost of a division, where the C library's
  /// sinh and a square root take twice as long: sinh x = (eˣ − e⁻ˣ)/2 = m(m + 2)/(2(m + 1)) with m = eˣ − 1, and
  /// cosh x = eˣ − sinh x.
  static HyperbolicSineCosine Of(double argument) {
    const double grown = std::expm1(argument);
    const double sine = grown * (grown + 2) / (2 * (grown + 1));
    return {sine, grown + 1 - sine};
  }

  HyperbolicSineCosine Doubled() const { return {2 * sine * cosine, Square(cosine) + Square(sine)}; }

  /// Of the argument plus a small one, by the sums of arguments, with the series of the small one that
  /// `SineCosine::Shifted` takes.
  HyperbolicSineCosine Shifted(double shift) const {
    const double shift2 = Square(shift);
    const double shiftSine = shift * Polynomial(shift2, {1, 1.0 / 6, 1.0 / 120});
    const double shiftCosine = Polynomial(shift2, {1, 1.0 / 2, 1.0 / 24, 1.0 / 720});
    return {sine * shiftCosine + cosine * shiftSine, cosine * shiftCosine + sine * shiftSine};
  }

  double sine = 0;
  double cosine = 1;
};

/// sin 2z and cos 2z of z = x + iy, from the sine and cosine of 2x and the hyperbolic ones of 2y.
struct DoubledComplex {
  DoubledComplex(const SineCosine& real, const HyperbolicSineCosine& imaginary)
      : sine(real.sine * imaginary.cosine, real.cosine * imaginary.sine),
        cosine(real.cosine * imaginary.cosine, -real.sine * imaginary.sine) {}

  Complex sine;
  Complex cosine;
};

using elementary::Direction;

/// Krüger's series in the third flattening n, to its sixth power, as Karney gives them ("Transverse Mercator with an
/// accuracy of a few nanometers", J. Geodesy 85, 2011). They map the conformal sphere's Transverse Mercator onto the
/// ellipsoid's, and are good to 5 nm within 3,900 km of the central meridian, so that the forward and the inverse
/// undo each other as closely anywhere a zone reaches. Thomas's series in the longitude, which stop at its eighth
/// power, leave 14 mm at 9° from the meridian.
class KruegerSeries {
 public:
  explicit KruegerSeries(const Ellipsoid& ellipsoid)
      : KruegerSeries(ellipsoid, (ellipsoid.a - ellipsoid.b) / (ellipsoid.a + ellipsoid.b)) {}

  /// The radius of the sphere whose meridians are as long as the ellipsoid's, A.
  double RectifyingRadius() const { return m_rectifyingRadius; }

  /// ζ = ζ' + Σ αⱼ sin 2jζ', from the sphere's ζ' = ξ' + iη' to the ellipsoid's, both over A, and the part of ζ' − ζ
  /// that the sum takes back from ζ.
  const SineSeries& ToEllipsoid() const { return m_toEllipsoid; }
  const SineSeries& ToSphere() const { return m_toSphere; }

 private:
  KruegerSeries(const Ellipsoid& ellipsoid, double n)
      : m_rectifyingRadius(ellipsoid.a / (1 + n) * Polynomial(Square(n), {1, 1.0 / 4, 1.0 / 64, 1.0 / 256})),
        m_toEllipsoid({
            Series(n, {1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800}, 1),
            Series(n, {13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360}, 2),
            Series(n, {61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440}, 3),
            Series(n, {49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600}, 4),
            Series(n, {34729.0 / 80640, -3418889.0 / 1995840}, 5),
            Series(n, {212378941.0 / 319334400}, 6),
        }),
        m_toSphere({
            Series(n, {1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800}, 1),
            Series(n, {1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720}, 2),
            Series(n, {17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720}, 3),
            Series(n, {4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600}, 4),
            Series(n, {4583.0 / 161280, -108847.0 / 3991680}, 5),
            Series(n, {20648693.0 / 638668800}, 6),
        }) {}

  static double Series(double n, std::initializer_list<double> ofPowers, int lowestPower) {
    return Polynomial(n, ofPowers) * std::pow(n, lowestPower);
  }

  double m_rectifyingRadius;
  SineSeries m_toEllipsoid;
  SineSeries m_toSphere;
};

/// Gauss and Krüger's exact Transverse Mercator, by the series above on the conformal sphere. A place costs two
/// sines and cosines and two inverse functions each way: the sines and cosines of the series' angles follow from
/// those by algebra and by the sums of angles.
class TransverseMercator : public MapProjection {
 public:
  TransverseMercator(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::TransverseMercatorLatitude),
        m_series(ellipsoid),
        m_conformal(ellipsoid),
        m_eccentricity(ellipsoid.Eccentricity()),
        m_scale(head.scaleFactor * m_series.RectifyingRadius()),
        m_inverseScale(1 / m_scale),
        m_originRectifying(OnEllipsoid(OnSphere({head.origin.latitude, head.origin.longitude})).real()) {}

 private:
  /// ζ' = ξ' + iη' of the sphere's Transverse Mercator, with sin 2ζ' and cos 2ζ', which the series take.
  struct SpherePoint {
    Complex angle;
    DoubledComplex doubled;
  };

  /// The place on the conformal sphere, whose meridian plane at the central meridian is the one of ξ'; the departure
  /// is folded, so that 359° east is 1° west. Inlined into `Forward`, which would otherwise wait for it through memory.
  [[gnu::always_inline]] SpherePoint OnSphere(const LatLon& place) const {
    const SineCosine conformal = m_conformal.FromGeodetic(SineCosine::Of(place.latitude));
    const SineCosine departure = SineCosine::Of(FoldLongitude(place.longitude - m_head.origin.longitude));
    // The place's unit vector: `north` along the axis, `front` towards the central meridian on the equator and
    // `across` to the east of it; ξ' is its angle in the central meridian's plane, and tanh η' its part across it.
    const double north = conformal.sine;
    const double front = conformal.cosine * departure.cosine;
    const double across = conformal.cosine * departure.sine;
    // Over cos² of its angle from that plane, which is 1 / cosh² η'.
    const double overInPlane = 1 / (Square(north) + Square(front));
    const double doubledSine = 2 * north * front * overInPlane;
    const double doubledCosine = (Square(front) - Square(north)) * overInPlane;
    const double doubledSinh = 2 * across * overInPlane;
    const double doubledCosh = (1 + Square(across)) * overInPlane;
    const double acrossAngle = AcrossAngle(across, overInPlane);
    return {{Direction(north, front), acrossAngle},
            DoubledComplex({0, doubledSine, doubledCosine}, {doubledSinh, doubledCosh})};
  }

  /// η' = atanh(across): near the central meridian by its series, which takes no call, and farther out as
  /// ½·log1p(2·across/(1 − across)), whose quotient is 2·across·(1 + across) / cos² of the angle from the plane, so
  /// that it takes no division of its own.
  [[gnu::always_inline]] static double AcrossAngle(double across, double overInPlane) {
    if (std::abs(across) <= kArcTanhSeriesReach) {
      const double square = Square(across);
      return across + across * square * PairwiseSum(kArcTanhTerms, square);
    }
    return 0.5 * std::log1p(2 * across * (1 + across) * overInPlane);
  }

  Complex OnEllipsoid(const SpherePoint& sphere) const {
    return sphere.angle + m_series.ToEllipsoid().At(sphere.doubled.sine, sphere.doubled.cosine);
  }

  Result<tGridPosition> Forward(const tGeodeticPosition& position) const final {
    const Complex grid = OnEllipsoid(OnSphere(position.Place()));
    return OnGrid(GridPoint{grid.real() - m_originRectifying, grid.imag()} * m_scale, position);
  }

  Result<tGeodeticPosition> Inverse(const tGridPosition& position) const final {
    const double along = position.northing * m_inverseScale + m_originRectifying;
    // The zone's half of the earth lies within a quarter of a circle of the equator, by ξ, and the other half, which
    // the forward reaches past the pole, within a half; beyond that the grid repeats itself.
    if (std::abs(along) > kPi) return Status::TransverseMercatorLatitude;
    const SineCosine alongOnEllipsoid = SineCosine::Of(along);
    const HyperbolicSineCosine acrossOnEllipsoid = HyperbolicSineCosine::Of(position.easting * m_inverseScale);
    const DoubledComplex doubled(alongOnEllipsoid.Doubled(), acrossOnEllipsoid.Doubled());
    const Complex shift = m_series.ToSphere().At(doubled.sine, doubled.cosine);
    // ζ' = ζ − the shift, which is small, so that ζ''s sines and cosines follow from ζ's by the sums of angles.
    const SineCosine alongOnSphere = alongOnEllipsoid.Shifted(-shift.real());
    const HyperbolicSineCosine acrossOnSphere = acrossOnEllipsoid.Shifted(-shift.imag());
    // sin χ = sin ξ' / cosh η', cos χ = √(sinh² η' + cos² ξ') / cosh η'.
    const double fromAxis = std::sqrt(Square(acrossOnSphere.sine) + Square(alongOnSphere.cosine));
    const double overCosh = 1 / acrossOnSphere.cosine;
    const SineCosine conformal{Direction(alongOnSphere.sine, fromAxis), alongOnSphere.sine * overCosh,
                               fromAxis * overCosh};
    const LatLon place{m_conformal.ToGeodetic(conformal),
                       m_head.origin.longitude + Direction(acrossOnSphere.sine, alongOnSphere.cosine)};
    return OnEarth(place, position);
  }

  // The conversions are those of `Forward` and `Inverse`, which take the place of the base's, as every grid
  // coordinate of a job in a Transverse Mercator zone passes through them.
  Result<GridPoint> Project(const LatLon& place) const override {
    const auto grid = Forward({place.latitude, place.longitude});
    if (!grid) return grid.GetStatus();
    return grid->Point();
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const auto place = Inverse({point.northing, point.easting});
    if (!place) return place.GetStatus();
    return place->Place();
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
    const Complex derivative = 1.0 + m_series.ToEllipsoid().Derivative(OnSphere(place).doubled.cosine);
    return m_head.scaleFactor * m_series.RectifyingRadius() / m_ellipsoid.a * std::abs(derivative) * onSphere;
  }

  KruegerSeries m_series;
  ConformalLatitude m_conformal;
  double m_eccentricity;
  /// k₀·A, from the series' angles to metres.
  double m_scale;
  double m_inverseScale;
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
