#pragma once

#include <array>
#include <cmath>
#include <cstddef>

/// The sine and cosine and the arc tangent that a projection takes for every place it converts, inlined there. The
/// C library's cost about twice as many instructions a call, which a conversion of a few such calls in a row, each
/// waiting on the one before, feels. They take the polynomials of the classic freely distributable kernels: within
/// two ulp of the exact values (an ulp of the earth's radius is a nanometre), in the rounding to the nearest that
/// every caller here runs in.
namespace geodesy::elementary {

struct SineAndCosine {
  double sine = 0;
  double cosine = 1;
};

namespace detail {

/// π/2 in three parts, the first two of 33 bits, so that their products with a small count of quadrants are exact.
inline constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
inline constexpr double kHalfPiMiddle = 6.07710050630396597660e-11;
inline constexpr double kHalfPiLow = 2.02226624879595063154e-21;
inline constexpr double kTwoOverPi = 6.36619772367581382433e-01;
/// Added and taken away again, rounds a number below 2⁵¹ to an integer.
inline constexpr double kRoundingShift = 0x1.8p52;
/// Beyond it the reduction by three parts of π/2 loses digits; the C library's reduction takes over.
inline constexpr double kLargestReduced = 1e5;

/// (sin x − x)/x³ in x², on [−π/4, π/4].
inline constexpr std::array<double, 6> kSineTerms = {-1.66666666666666324348e-01, 8.33333333332248946124e-03,
                                                     -1.98412698298579493134e-04, 2.75573137070700676789e-06,
                                                     -2.50507602534068634195e-08, 1.58969099521155010221e-10};
/// (cos x − 1 + x²/2)/x⁴ in x², on [−π/4, π/4].
inline constexpr std::array<double, 6> kCosineTerms = {4.16666666666666019037e-02, -1.38888888888741095749e-03,
                                                       2.48015872894767294178e-05, -2.75573143513906633035e-07,
                                                       2.08757232129817482790e-09, -1.13596475577881948265e-11};

/// The arc tangent's reduction: atan t = atan c + atan((t − c)/(1 + ct)) for the middles c = ½, 1, 3/2 and ∞, whose
/// arc tangents are given in two parts.
inline constexpr std::array<double, 4> kMiddleHigh = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                                      9.82793723247329054082e-01, 1.57079632679489655800e+00};
inline constexpr std::array<double, 4> kMiddleLow = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                                     1.39033110312309984516e-17, 6.12323399573676603587e-17};
/// (t − atan t)/t³ in t², split into the terms of even and of odd powers of t⁴, on [−7/16, 7/16].
inline constexpr std::array<double, 6> kArcTangentEven = {3.33333333333329318027e-01, 1.42857142725034663711e-01,
                                                          9.09088713343650656196e-02, 6.66107313738753120669e-02,
                                                          4.97687799461593236017e-02, 1.62858201153657823623e-02};
inline constexpr std::array<double, 5> kArcTangentOdd = {-1.99999999998764832476e-01, -1.11111104054623557880e-01,
                                                         -7.69187620504482999495e-02, -5.83357013379057348645e-02,
                                                         -3.65315727442169155270e-02};

/// c₀ + c₁x + c₂x² + ... by Estrin's scheme, whose pairs of terms are independent of one another, where Horner's has
/// each step wait for the one before: the polynomials lie on the path that each conversion waits along.
template <std::size_t kSize>
constexpr double Estrin(const std::array<double, kSize>& c, double x) {
  static_assert(kSize == 5 || kSize == 6);
  const double x2 = x * x;
  const double high = kSize == 6 ? c[4] + c[5] * x : c[4];
  return (c[0] + c[1] * x) + x2 * ((c[2] + c[3] * x) + x2 * high);
}

/// On [−π/4, π/4].
inline SineAndCosine ReducedSineAndCosine(double x) {
  const double x2 = x * x;
  const double sine = x + x * x2 * Estrin(kSineTerms, x2);
  // What rounding 1 − x²/2 drops is put back from (1 − w) − x²/2, which is exact.
  const double half = 0.5 * x2;
  const double w = 1 - half;
  const double cosine = w + (((1 - w) - half) + x2 * x2 * Estrin(kCosineTerms, x2));
  return {sine, cosine};
}

/// t − atan t, on [−7/16, 7/16].
inline double ArcTangentShortfall(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  return t * (t2 * Estrin(kArcTangentEven, t4) + t4 * Estrin(kArcTangentOdd, t4));
}

/// atan(y/x) for 0 ≤ y and 0 < x, each reduction formed from y and x, so that it rounds one quotient. Inlined, as
/// its call would cost about as much as the choice of the reduction.
[[gnu::always_inline]] inline double FirstQuadrantDirection(double y, double x) {
  if (y < 0.4375 * x) {
    const double t = y / x;
    return t - ArcTangentShortfall(t);
  }
  std::size_t middle = 0;
  double reduced = 0;
  if (y < 0.6875 * x) {
    reduced = (2 * y - x) / (2 * x + y);
  } else if (y < 1.1875 * x) {
    middle = 1;
    reduced = (y - x) / (y + x);
  } else if (y < 2.4375 * x) {
    middle = 2;
    reduced = (y - 1.5 * x) / (x + 1.5 * y);
  } else {
    middle = 3;
    reduced = -x / y;
  }
  return kMiddleHigh[middle] - ((ArcTangentShortfall(reduced) - kMiddleLow[middle]) - reduced);
}

}  // namespace detail

/// Inlined even where the compiler would not, since the call would cost about as much as the polynomials.
[[gnu::always_inline]] inline SineAndCosine SinCos(double x) {
  if (!(std::abs(x) < detail::kLargestReduced)) return {std::sin(x), std::cos(x)};
  if (x == 0) return {x, 1};  // keeps the sign of a zero
  const double quadrants = (x * detail::kTwoOverPi + detail::kRoundingShift) - detail::kRoundingShift;
  const double reduced =
      ((x - quadrants * detail::kHalfPiHigh) - quadrants * detail::kHalfPiMiddle) - quadrants * detail::kHalfPiLow;
  const SineAndCosine inQuadrant = detail::ReducedSineAndCosine(reduced);
  switch (static_cast<int>(quadrants) & 3) {
    case 0:
      return inQuadrant;
    case 1:
      return {inQuadrant.cosine, -inQuadrant.sine};
    case 2:
      return {-inQuadrant.sine, -inQuadrant.cosine};
    default:
      return {-inQuadrant.cosine, inQuadrant.sine};
  }
}

/// atan2(y, x): where x is positive and both are finite by the reduction above, and otherwise by the C library's.
[[gnu::always_inline]] inline double Direction(double y, double x) {
  if (!(x > 0) || !std::isfinite(x) || !std::isfinite(y)) return std::atan2(y, x);
  const double angle = detail::FirstQuadrantDirection(std::abs(y), x);
  return std::signbit(y) ? -angle : angle;
}

}  // namespace geodesy::elementary
