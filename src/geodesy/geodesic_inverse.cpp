// The inverse geodesic problem after C. F. F. Karney, "Algorithms for geodesics", Journal of Geodesy 87 (2013) 43-55.
//
// The points are brought into a standard order (the first on or south of the equator and the farther from it), and the
// azimuth at the first point is solved for by Newton's method on the longitude difference, whose derivative is the
// reduced length (his eq. 46). Each step keeps a bracket of the root, and a step that would leave it is replaced by
// bisection, so the solution converges for every pair of points, nearly antipodal ones included (his section 4).
// Where Newton's method starts far off, next to the antipodal point, the first guess comes from his astroid (eq. 55).
//
// The integrals of distance, longitude and reduced length along the line (his eqs. 7, 8 and 40) are taken from their
// Fourier series in 2σ. Rather than the truncated expansions of his paper, the coefficients are computed on each line
// by a discrete cosine transform of the integrand: they fall by a factor of about e'²/4 a term, so 16 samples leave the
// series exact to rounding on any ellipsoid of the earth's shape.
#include "geodesy/geodesic_inverse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace geodesy {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kTiny = 1.4916681462400413e-154;  // √(smallest normal double)
constexpr double kTolerance = kEpsilon;
constexpr double kBracketTolerance = kEpsilon * 1.4901161193847656e-08;  // ε·√ε
constexpr double kStartTolerance = 200 * kEpsilon;
constexpr double kAntipodalThreshold = 1000 * 1.4901161193847656e-08;
constexpr int kNewtonRounds = 20;
constexpr int kMaxRounds = kNewtonRounds + std::numeric_limits<double>::digits + 10;
constexpr double kHalfTurnDegrees = 180;
constexpr double kQuarterTurnDegrees = 90;

struct SinCos {
  double sin = 0;
  double cos = 1;
};

void Normalise(SinCos& angle) {
  const double length = std::hypot(angle.sin, angle.cos);
  angle.sin /= length;
  angle.cos /= length;
}

/// Exact at multiples of a quarter turn, so that a meridian or the equator is recognised as such.
SinCos SinCosDegrees(double degrees) {
  int quarter = 0;
  const double rest = ToRadians(std::remquo(degrees, kQuarterTurnDegrees, &quarter));
  const double sine = std::sin(rest);
  const double cosine = std::cos(rest);
  switch (static_cast<unsigned>(quarter) & 3U) {
    case 0:
      return {sine, cosine};
    case 1:
      return {cosine, 0 - sine};
    case 2:
      return {0 - sine, 0 - cosine};
    default:
      return {0 - cosine, sine};
  }
}

/// Rounds angles of less than 1/16 degree to a coarser grid, so that tiny values do not lose the sense of a difference.
double RoundedAngle(double degrees) {
  constexpr double kGrain = 1.0 / 16;
  volatile double size = std::abs(degrees);
  volatile double rest = kGrain - size;
  size = rest > 0 ? kGrain - rest : size;
  return std::copysign(size, degrees);
}

/// ∫ g(σ) dσ from 0 for an integrand that is even and of period π, through the Fourier series of g in 2σ.
class LineIntegral {
 public:
  static constexpr int kSamples = 16;
  static constexpr int kTerms = 12;

  /// `integrand` is given sin²σ.
  template <class Integrand>
  explicit LineIntegral(Integrand integrand) {
    const Transform& transform = TheTransform();
    std::array<double, kSamples> values{};
    for (int j = 0; j < kSamples; ++j) values[j] = integrand(transform.sineSquared[j]);
    for (int term = 0; term <= kTerms; ++term) {
      double sum = 0;
      for (int j = 0; j < kSamples; ++j) sum += values[j] * transform.cosines[term][j];
      const double coefficient = (term == 0 ? 1.0 : 2.0) * sum / kSamples;
      if (term == 0) {
        m_mean = coefficient;
      } else {
        m_sineTerms[term - 1] = coefficient / (2 * term);
      }
    }
  }

  double Mean() const { return m_mean; }

  /// The integral from σ1 to σ2, whose difference is `arc`.
  double Between(const SinCos& from, const SinCos& to, double arc) const {
    return m_mean * arc + Periodic(to) - Periodic(from);
  }

 private:
  /// Σ c_l sin(2lσ), by Clenshaw's summation.
  double Periodic(const SinCos& sigma) const {
    const double sin2 = 2 * sigma.sin * sigma.cos;
    const double twiceCos2 = 2 * (sigma.cos - sigma.sin) * (sigma.cos + sigma.sin);
    double next = 0;
    double afterNext = 0;
    for (int term = kTerms; term >= 1; --term) {
      const double current = m_sineTerms[term - 1] + twiceCos2 * next - afterNext;
      afterNext = next;
      next = current;
    }
    return next * sin2;
  }

  /// The nodes of the discrete cosine transform, 2σ = π(j + ½)/n, which are the same on every line.
  struct Transform {
    std::array<double, kSamples> sineSquared{};
    std::array<std::array<double, kSamples>, kTerms + 1> cosines{};
  };

  static const Transform& TheTransform() {
    static const Transform transform = [] {
      Transform made;
      for (int j = 0; j < kSamples; ++j) {
        const double angle = kPi * (j + 0.5) / kSamples;
        made.sineSquared[j] = (1 - std::cos(angle)) / 2;
        for (int term = 0; term <= kTerms; ++term) made.cosines[term][j] = std::cos(term * angle);
      }
      return made;
    }();
    return transform;
  }

  double m_mean = 0;
  std::array<double, kTerms> m_sineTerms{};
};

/// The shape of one ellipsoid, and the integrals along its geodesics.
class GeodesicSolver {
 public:
  explicit GeodesicSolver(const Ellipsoid& ellipsoid)
      : m_a(ellipsoid.a),
        m_b(ellipsoid.b),
        m_f(ellipsoid.Flattening()),
        m_ep2(ellipsoid.SecondEccentricitySquared()),
        m_n(m_f / (2 - m_f)) {}

  Geodesic Solve(double latitude1, double longitude1, double latitude2, double longitude2) const;

 private:
  /// Arcs σ1 and σ2 of the auxiliary sphere at the two points, with the parameter k² = e'²cos²α0 of the line.
  struct Arcs {
    SinCos sigma1;
    SinCos sigma2;
    double arc = 0;
    double dn1 = 1;
    double dn2 = 1;
    double k2 = 0;
  };

  struct Lengths {
    double distance = 0;  // metres
    double reduced = 0;   // in units of b
  };

  /// Reduced latitudes of the two points, in the standard order.
  struct Ends {
    SinCos beta1;
    SinCos beta2;
    double dn1 = 1;
    double dn2 = 1;
  };

  struct Azimuths {
    SinCos alpha1;
    SinCos alpha2;
  };

  /// The result of following the line that leaves point 1 in the azimuth α1 up to the parallel of point 2.
  struct Trial {
    double mismatch = 0;  // λ12(α1) minus the wanted difference, radians
    double slope = 0;     // dλ12/dα1
    SinCos alpha2;
    Arcs arcs;
  };

  Lengths LengthsOf(const Arcs& arcs) const;
  Trial Follow(const Ends& ends, SinCos alpha1, const SinCos& lambda12, bool withSlope) const;
  SinCos Start(const Ends& ends, double lambda12, const SinCos& sinCosLambda) const;
  double LongitudeMean(double k2) const;

  double m_a;
  double m_b;
  double m_f;
  double m_ep2;
  double m_n;
};

GeodesicSolver::Lengths GeodesicSolver::LengthsOf(const Arcs& arcs) const {
  const double k2 = arcs.k2;
  const LineIntegral distance([k2](double sin2) { return std::sqrt(1 + k2 * sin2); });
  const LineIntegral inverse([k2](double sin2) { return 1 / std::sqrt(1 + k2 * sin2); });
  const double along = distance.Between(arcs.sigma1, arcs.sigma2, arcs.arc);
  const double j12 = along - inverse.Between(arcs.sigma1, arcs.sigma2, arcs.arc);
  const SinCos& s1 = arcs.sigma1;
  const SinCos& s2 = arcs.sigma2;
  // Karney's eq. 38, divided by b.
  const double reduced = arcs.dn2 * (s1.cos * s2.sin) - arcs.dn1 * (s1.sin * s2.cos) - s1.cos * s2.cos * j12;
  return {m_b * along, reduced};
}

/// The mean of the integrand of the longitude difference (Karney's A3), for a line with k².
double GeodesicSolver::LongitudeMean(double k2) const {
  const double f = m_f;
  return LineIntegral([k2, f](double sin2) { return (2 - f) / (1 + (1 - f) * std::sqrt(1 + k2 * sin2)); }).Mean() /
         (2 - f);
}

GeodesicSolver::Trial GeodesicSolver::Follow(const Ends& ends, SinCos alpha1, const SinCos& lambda12,
                                             bool withSlope) const {
  const SinCos& beta1 = ends.beta1;
  const SinCos& beta2 = ends.beta2;
  if (beta1.sin == 0 && alpha1.cos == 0) alpha1.cos = -kTiny;  // off the equator, which is a line of another kind

  const double salp0 = alpha1.sin * beta1.cos;
  const double calp0 = std::hypot(alpha1.cos, alpha1.sin * beta1.sin);

  Trial trial;
  Arcs& arcs = trial.arcs;
  arcs.sigma1 = {beta1.sin, alpha1.cos * beta1.cos};
  const SinCos omega1{salp0 * beta1.sin, alpha1.cos * beta1.cos};
  Normalise(arcs.sigma1);

  trial.alpha2.sin = beta2.cos != beta1.cos ? salp0 / beta2.cos : alpha1.sin;
  // The cosine is worked out so as to keep its accuracy near the vertex (Karney's eq. 45).
  trial.alpha2.cos = beta2.cos != beta1.cos || std::abs(beta2.sin) != -beta1.sin
                         ? std::sqrt(Square(alpha1.cos * beta1.cos) +
                                     (beta1.cos < -beta1.sin ? (beta2.cos - beta1.cos) * (beta1.cos + beta2.cos)
                                                             : (beta1.sin - beta2.sin) * (beta1.sin + beta2.sin))) /
                               beta2.cos
                         : std::abs(alpha1.cos);
  arcs.sigma2 = {beta2.sin, trial.alpha2.cos * beta2.cos};
  const SinCos omega2{salp0 * beta2.sin, trial.alpha2.cos * beta2.cos};
  Normalise(arcs.sigma2);

  arcs.arc = std::atan2(std::max(0.0, arcs.sigma1.cos * arcs.sigma2.sin - arcs.sigma1.sin * arcs.sigma2.cos),
                        arcs.sigma1.cos * arcs.sigma2.cos + arcs.sigma1.sin * arcs.sigma2.sin);
  const double somg12 = std::max(0.0, omega1.cos * omega2.sin - omega1.sin * omega2.cos);
  const double comg12 = omega1.cos * omega2.cos + omega1.sin * omega2.sin;
  // ω12 - λ12 without loss of accuracy.
  const double eta =
      std::atan2(somg12 * lambda12.cos - comg12 * lambda12.sin, comg12 * lambda12.cos + somg12 * lambda12.sin);

  arcs.k2 = Square(calp0) * m_ep2;
  arcs.dn1 = ends.dn1;
  arcs.dn2 = ends.dn2;
  const double k2 = arcs.k2;
  const double f = m_f;
  const LineIntegral longitude([k2, f](double sin2) { return (2 - f) / (1 + (1 - f) * std::sqrt(1 + k2 * sin2)); });
  // Karney's eq. 8: the longitude on the ellipsoid falls behind ω on the sphere.
  trial.mismatch = eta - f * salp0 * longitude.Between(arcs.sigma1, arcs.sigma2, arcs.arc);

  if (withSlope) {
    if (trial.alpha2.cos == 0) {
      trial.slope = -2 * (1 - f) * ends.dn1 / beta1.sin;
    } else {
      trial.slope = LengthsOf(arcs).reduced * (1 - f) / (trial.alpha2.cos * beta2.cos);
    }
  }
  return trial;
}

/// Karney's solution of the astroid problem (his eq. 55), for the first guess near the antipodal point.
double Astroid(double x, double y) {
  const double p = Square(x);
  const double q = Square(y);
  const double r = (p + q - 1) / 6;
  if (q == 0 && r <= 0) return 0;
  const double s = p * q / 4;
  const double r2 = Square(r);
  const double r3 = r * r2;
  const double discriminant = s * (s + 2 * r3);
  double u = r;
  if (discriminant >= 0) {
    double t3 = s + r3;
    t3 += t3 < 0 ? -std::sqrt(discriminant) : std::sqrt(discriminant);
    const double t = std::cbrt(t3);
    u += t + (t != 0 ? r2 / t : 0);
  } else {
    const double angle = std::atan2(std::sqrt(-discriminant), -(s + r3));
    u += 2 * r * std::cos(angle / 3);
  }
  const double v = std::sqrt(Square(u) + q);
  const double uv = u < 0 ? q / (v - u) : u + v;
  const double w = (uv - q) / (2 * v);
  return uv / (std::sqrt(uv + Square(w)) + w);
}

/// The first guess of α1: the sphere's answer, or near the antipodal point the astroid's (Karney's section 5).
SinCos GeodesicSolver::Start(const Ends& ends, double lambda12, const SinCos& sinCosLambda) const {
  const SinCos& beta1 = ends.beta1;
  const SinCos& beta2 = ends.beta2;
  const double sbet12 = beta2.sin * beta1.cos - beta2.cos * beta1.sin;
  const double cbet12 = beta2.cos * beta1.cos + beta2.sin * beta1.sin;
  const double sbet12a = beta2.sin * beta1.cos + beta2.cos * beta1.sin;

  const bool shortLine = cbet12 >= 0 && sbet12 < 0.5 && beta2.cos * lambda12 < 0.5;
  double omg12 = lambda12;
  if (shortLine) {
    const double mean2 =
        Square(beta1.sin + beta2.sin) / (Square(beta1.sin + beta2.sin) + Square(beta1.cos + beta2.cos));
    omg12 /= (1 - m_f) * std::sqrt(1 + m_ep2 * mean2);
  }
  const double somg12 = std::sin(omg12);
  const double comg12 = std::cos(omg12);
  SinCos alpha1{beta2.cos * somg12, comg12 >= 0 ? sbet12 + beta2.cos * beta1.sin * Square(somg12) / (1 + comg12)
                                                : sbet12a - beta2.cos * beta1.sin * Square(somg12) / (1 - comg12)};
  const double ssig12 = std::hypot(alpha1.sin, alpha1.cos);
  const double csig12 = beta1.sin * beta2.sin + beta1.cos * beta2.cos * comg12;

  const bool sphereWillDo =
      shortLine || std::abs(m_n) > 0.1 || csig12 >= 0 || ssig12 >= 6 * std::abs(m_n) * kPi * Square(beta1.cos);
  if (!sphereWillDo) {
    // Scaled distances from the antipodal point, in longitude and latitude.
    const double lambdaScale = m_f * beta1.cos * LongitudeMean(Square(beta1.sin) * m_ep2) * kPi;
    const double betaScale = lambdaScale * beta1.cos;
    const double x = std::atan2(-sinCosLambda.sin, -sinCosLambda.cos) / lambdaScale;
    const double y = sbet12a / betaScale;
    if (y > -kStartTolerance && x > -1 - kAntipodalThreshold) {
      alpha1.sin = std::min(1.0, -x);
      alpha1.cos = -std::sqrt(1 - Square(alpha1.sin));
    } else {
      const double k = Astroid(x, y);
      const double omg12a = lambdaScale * (-x * k / (1 + k));
      const double sine = std::sin(omg12a);
      const double cosine = -std::cos(omg12a);
      alpha1 = {beta2.cos * sine, sbet12a - beta2.cos * beta1.sin * Square(sine) / (1 - cosine)};
    }
  }
  if (alpha1.sin > 0) {
    Normalise(alpha1);
  } else {
    alpha1 = {1, 0};
  }
  return alpha1;
}

Geodesic GeodesicSolver::Solve(double latitude1, double longitude1, double latitude2, double longitude2) const {
  double lon12 = RoundedAngle(std::remainder(longitude2 - longitude1, 2 * kHalfTurnDegrees));
  double lonSign = std::signbit(lon12) ? -1 : 1;
  lon12 = std::abs(lon12);
  // A difference of exactly -180 counts as 180, that is eastwards.
  if (lon12 == kHalfTurnDegrees) lonSign = 1;
  double lat1 = RoundedAngle(latitude1);
  double lat2 = RoundedAngle(latitude2);

  // Point 1 is the one farther from the equator, and lies on or south of it.
  const double swapped = std::abs(lat1) < std::abs(lat2) ? -1 : 1;
  if (swapped < 0) {
    lonSign = -lonSign;
    std::swap(lat1, lat2);
  }
  const double latSign = lat1 < 0 ? 1 : -1;
  lat1 *= latSign;
  lat2 *= latSign;

  const SinCos lambda12 = SinCosDegrees(lon12);
  const double lam12 = ToRadians(lon12);

  Ends ends;
  ends.beta1 = SinCosDegrees(lat1);
  ends.beta1.sin *= 1 - m_f;
  Normalise(ends.beta1);
  ends.beta1.cos = std::max(kTiny, ends.beta1.cos);
  ends.beta2 = SinCosDegrees(lat2);
  ends.beta2.sin *= 1 - m_f;
  Normalise(ends.beta2);
  ends.beta2.cos = std::max(kTiny, ends.beta2.cos);
  // Points symmetric about the equator, or on one parallel, are computed exactly so.
  if (ends.beta1.cos < -ends.beta1.sin) {
    if (ends.beta2.cos == ends.beta1.cos) ends.beta2.sin = std::copysign(ends.beta1.sin, ends.beta2.sin);
  } else if (std::abs(ends.beta2.sin) == -ends.beta1.sin) {
    ends.beta2.cos = ends.beta1.cos;
  }
  ends.dn1 = std::sqrt(1 + m_ep2 * Square(ends.beta1.sin));
  ends.dn2 = std::sqrt(1 + m_ep2 * Square(ends.beta2.sin));

  Azimuths azimuths;
  double distance = 0;
  bool meridian = lat1 == -kQuarterTurnDegrees || lambda12.sin == 0;
  if (meridian) {
    azimuths.alpha1 = {lambda12.sin, lambda12.cos};
    azimuths.alpha2 = {0, 1};
    Arcs arcs;
    arcs.sigma1 = {ends.beta1.sin, azimuths.alpha1.cos * ends.beta1.cos};
    arcs.sigma2 = {ends.beta2.sin, ends.beta2.cos};
    arcs.arc = std::atan2(std::max(0.0, arcs.sigma1.cos * arcs.sigma2.sin - arcs.sigma1.sin * arcs.sigma2.cos),
                          arcs.sigma1.cos * arcs.sigma2.cos + arcs.sigma1.sin * arcs.sigma2.sin);
    arcs.k2 = m_ep2;
    arcs.dn1 = ends.dn1;
    arcs.dn2 = ends.dn2;
    const Lengths lengths = LengthsOf(arcs);
    // Past the conjugate point the meridian is no longer the shortest line.
    if (arcs.arc < 1 || lengths.reduced >= 0) {
      distance = lengths.distance;
    } else {
      meridian = false;
    }
  }

  if (!meridian && ends.beta1.sin == 0 && lon12 <= (1 - m_f) * kHalfTurnDegrees) {
    // Along the equator, as far as the line stays the shortest.
    azimuths.alpha1 = {1, 0};
    azimuths.alpha2 = {1, 0};
    distance = m_a * lam12;
  } else if (!meridian) {
    SinCos alpha1 = Start(ends, lam12, lambda12);
    SinCos below{kTiny, 1};   // the bracket of α1: λ12 falls short here...
    SinCos above{kTiny, -1};  // ...and overshoots here
    Trial trial;
    bool nearlyThere = false;
    bool bracketClosed = false;
    for (int round = 0;; ++round) {
      trial = Follow(ends, alpha1, lambda12, round < kNewtonRounds);
      const double mismatch = trial.mismatch;
      if (bracketClosed || !(std::abs(mismatch) >= (nearlyThere ? 8 : 1) * kTolerance) || round == kMaxRounds) break;
      if (mismatch > 0 && (round > kNewtonRounds || alpha1.cos / alpha1.sin > above.cos / above.sin)) {
        above = alpha1;
      } else if (mismatch < 0 && (round > kNewtonRounds || alpha1.cos / alpha1.sin < below.cos / below.sin)) {
        below = alpha1;
      }
      if (round < kNewtonRounds && trial.slope > 0) {
        const double step = -mismatch / trial.slope;
        if (std::abs(step) < kPi) {
          const double sine = std::sin(step);
          const double cosine = std::cos(step);
          const double newSin = alpha1.sin * cosine + alpha1.cos * sine;
          if (newSin > 0) {
            alpha1 = {newSin, alpha1.cos * cosine - alpha1.sin * sine};
            Normalise(alpha1);
            nearlyThere = std::abs(mismatch) <= 16 * kTolerance;
            continue;
          }
        }
      }
      alpha1 = {(below.sin + above.sin) / 2, (below.cos + above.cos) / 2};
      Normalise(alpha1);
      nearlyThere = false;
      bracketClosed = std::abs(below.sin - alpha1.sin) + (below.cos - alpha1.cos) < kBracketTolerance ||
                      std::abs(alpha1.sin - above.sin) + (alpha1.cos - above.cos) < kBracketTolerance;
    }
    azimuths = {alpha1, trial.alpha2};
    distance = LengthsOf(trial.arcs).distance;
  }

  // Back from the standard order.
  if (swapped < 0) std::swap(azimuths.alpha1, azimuths.alpha2);
  const auto degrees = [&](const SinCos& alpha) {
    const double azimuth = ToDegrees(std::atan2(alpha.sin * swapped * lonSign, alpha.cos * swapped * latSign));
    return azimuth < 0 ? azimuth + 2 * kHalfTurnDegrees : azimuth;
  };
  const double forwardAtEnd = degrees(azimuths.alpha2);
  const double back =
      forwardAtEnd >= kHalfTurnDegrees ? forwardAtEnd - kHalfTurnDegrees : forwardAtEnd + kHalfTurnDegrees;
  return {distance, degrees(azimuths.alpha1), back};
}

}  // namespace

Geodesic SolveGeodesicInverse(const Ellipsoid& ellipsoid, const DegreePosition& from, const DegreePosition& to) {
  return GeodesicSolver(ellipsoid).Solve(from.latitude, from.longitude, to.latitude, to.longitude);
}

}  // namespace geodesy
