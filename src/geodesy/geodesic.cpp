/*
 * Solves lines on the ellipsoid in two forms: normal sections, whose length is a series along a
 * plane ellipse, and geodesics. VertexSeries describes a geodesic by its arc to the vertex, the
 * point of greatest latitude, and turns that arc into distance, longitude and latitude. The direct
 * problem inverts its distance series by Newton's method, and the vertex function evaluates the
 * series once. The inverse geodesic is handed to SolveGeodesicInverse after coincident points are
 * sorted out.
 */
#include "geodesy/geodesic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geodesy/geodesic_inverse.h"

namespace geodesy {
namespace {

// Also sizes the array of integrals, which is why the constructor of VertexSeries clamps the order
// it is given.
constexpr int kMaxOrder = 10;
constexpr int kMaxRounds = 20;
constexpr double kArcToleranceRadians = 1e-15;
constexpr double kPoleDegrees = 90;

// At a pole the longitude is ignored. Elsewhere whole turns are, so 180 and -180 count as the same
// meridian. The comparison is exact, without a tolerance.
bool Coincide(const DegreePosition& first, const DegreePosition& second) {
  return first.latitude == second.latitude &&
         (std::abs(first.latitude) == kPoleDegrees || std::remainder(first.longitude - second.longitude, 360) == 0);
}

double SectionAzimuth(const Ellipsoid& ellipsoid, const DegreePosition& from, const DegreePosition& to) {
  // At a pole the azimuth cannot depend on longitude: lines leave the north pole southwards and
  // the south pole northwards. Lines towards a pole follow the meridian.
  if (from.latitude == kPoleDegrees || to.latitude == -kPoleDegrees) return kPi;
  if (from.latitude == -kPoleDegrees || to.latitude == kPoleDegrees) return 0;
  // With the first point on the zero meridian, a sight along a meridian has an easting of exactly 0.
  const LatLon station{ToRadians(from.latitude), 0};
  const LatLon target{ToRadians(to.latitude), ToRadians(std::remainder(to.longitude - from.longitude, 360))};
  const Vector3 sight = LocalFrame(station) * (ellipsoid.ToCartesian(target, 0) - ellipsoid.ToCartesian(station, 0));
  // East comes first and north second, so the angle runs clockwise from north.
  return csibAtan2Positive(sight.x, sight.y);
}

/// The arc of the ellipse that the plane of the section cuts from the ellipsoid.
double SectionLength(const Ellipsoid& ellipsoid, const LatLon& from, const LatLon& to, double azimuth) {
  const double sinLat = std::sin(from.latitude);
  const double cosLat = std::cos(from.latitude);
  const double cosAzimuth = std::cos(azimuth);
  const double tilt = ellipsoid.SecondEccentricitySquared() * Square(cosLat * cosAzimuth);
  // The squared second eccentricity of the ellipse that the plane cuts. It is at most that of the
  // ellipsoid, and 0 along the equator, where the cut is a circle.
  const double shape = ellipsoid.SecondEccentricitySquared() * Square(sinLat) + tilt;
  const double radius = ellipsoid.PrimeVerticalRadius(from.latitude);

  const Vector3 start = ellipsoid.ToCartesian({from.latitude, 0}, 0);
  const Vector3 end = ellipsoid.ToCartesian({to.latitude, to.longitude - from.longitude}, 0);
  const double stretch = std::sqrt(1 + shape);
  // Both angles are eccentric angles on that ellipse, counted from its major axis, which lies
  // parallel to the equatorial plane.
  const double startAngle = std::atan2(sinLat, stretch * cosAzimuth * cosLat);
  const double endAngle = std::atan2(radius * sinLat + (1 + shape) * (end.z - start.z),
                                     stretch * (cosAzimuth * end.x - std::sin(azimuth) * sinLat * end.y));

  const auto harmonic = [&](int multiple) { return std::sin(multiple * endAngle) - std::sin(multiple * startAngle); };
  const double shape2 = shape * shape;
  const double shape3 = shape2 * shape;
  // The integral of √(1 + shape·sin²θ) between the two angles, expanded up to shape³. Both angles
  // come from atan2, so their difference may be out by a whole turn and is folded; the harmonics
  // do not change with whole turns.
  const double arc = (1 + shape / 4 - 3 * shape2 / 64 + 5 * shape3 / 256) * FoldLongitude(endAngle - startAngle) +
                     (shape2 / 32 - shape / 8 - 15 * shape3 / 1024) * harmonic(2) +
                     (3 * shape3 / 1024 - shape2 / 256) * harmonic(4) - shape3 / 3072 * harmonic(6);
  return std::abs(radius * std::sqrt(1 + tilt) / (1 + shape) * arc);
}

double ReducedLatitude(const Ellipsoid& ellipsoid, double latitude) {
  return std::atan2(ellipsoid.b * std::sin(latitude), ellipsoid.a * std::cos(latitude));
}

/// One geodesic. A point on it is named by its arc to the vertex, which falls as the line is followed.
class VertexSeries {
 public:
  VertexSeries(const Ellipsoid& ellipsoid, double sinEquatorAzimuth, double sinVertex, int order)
      : m_ellipsoid(ellipsoid),
        m_sinEquatorAzimuth(sinEquatorAzimuth),
        m_sinVertex(sinVertex),
        m_order(static_cast<std::size_t>(std::clamp(order, 0, kMaxOrder))) {}

  /// The line that leaves the reduced latitude `reduced` in `azimuth`.
  static VertexSeries Through(const Ellipsoid& ellipsoid, double reduced, double azimuth, int order) {
    // The first value, cos β·sin α, is constant along a geodesic (Clairaut). The second is the
    // sine of the vertex's reduced latitude. Their squares add up to 1, but the hypotenuse keeps
    // digits that √(1 - x²) would lose for a line close to the equator.
    return {ellipsoid, std::cos(reduced) * std::sin(azimuth),
            std::hypot(std::sin(reduced), std::cos(reduced) * std::cos(azimuth)), order};
  }

  static double ArcAt(double reduced, double azimuth) {
    // Positive while the line climbs to its northern vertex, 0 there and negative beyond. A line
    // heading due north from the equator starts at π/2.
    return std::atan2(std::cos(reduced) * std::cos(azimuth), std::sin(reduced));
  }

  // Integrates b·√(1 + e'²·sin²β) from the vertex by the binomial series, so the result has the
  // sign of the arc. Order 0 leaves b·arc.
  double Distance(double arc) const {
    const Integrals integrals = PowerIntegrals(arc);
    double factor = 1;
    double sum = integrals[0];
    for (std::size_t n = 1; n <= m_order; ++n) {
      factor *= BinomialStep(n) * m_ellipsoid.SecondEccentricitySquared();
      sum += factor * integrals[n];
    }
    return m_ellipsoid.b * sum;
  }

  // The derivative of Distance in closed form, without the truncation of the series. Newton's
  // method needs it as a slope, so the small difference affects the speed of convergence, not the
  // solution.
  double MetresPerRadian(double arc) const {
    return m_ellipsoid.b * std::sqrt(1 + m_ellipsoid.SecondEccentricitySquared() * Square(m_sinVertex * std::cos(arc)));
  }

  /// By how much the longitude on the ellipsoid falls behind that on the sphere.
  double LongitudeLag(double arc) const {
    Integrals differences = PowerIntegrals(arc);
    double factor = -1;
    double sum = 0;
    for (std::size_t n = 1; n <= m_order; ++n) {
      // The coefficients are those of (1 - √(1 - e²·cos²β))/cos²β: e²/2, e⁴/8, e⁶/16 and so on.
      factor *= -BinomialStep(n) * m_ellipsoid.EccentricitySquared();
      sum += factor * differences[0];  // the integral of cos²β to the power n - 1
      // Since cos²β = 1 - sin²β, subtracting each neighbour multiplies the integrand by cos²β.
      // Ascending order matters, because each step needs the neighbour's old value. One entry
      // fewer stays valid after each pass, hence the shrinking bound.
      for (std::size_t k = 0; k + n < m_order; ++k) differences[k] -= differences[k + 1];
    }
    return m_sinEquatorAzimuth * sum;
  }

  // The longitude from the point to the vertex on the auxiliary sphere. On a meridian the first
  // factor is 0, and the value jumps from 90° to -90° at the pole.
  double SphereLongitude(double arc) const { return std::atan2(std::sin(arc), m_sinEquatorAzimuth * std::cos(arc)); }

  double Latitude(double arc) const {
    // Taken from both components rather than from √(1 - sin²β), which would lose digits near a
    // pole.
    const double cosReduced = std::hypot(m_sinEquatorAzimuth, m_sinVertex * std::sin(arc));
    return std::atan2(m_ellipsoid.a * m_sinVertex * std::cos(arc), m_ellipsoid.b * cosReduced);
  }

 private:
  using Integrals = std::array<double, kMaxOrder + 1>;

  /// The ratio of successive coefficients in the series of √(1 + z).
  static double BinomialStep(std::size_t n) { return 1.5 / static_cast<double>(n) - 1; }

  /// The integrals of sin²β to the powers 0, 1, 2, ... over the arc.
  Integrals PowerIntegrals(double arc) const {
    const double vertex2 = Square(m_sinVertex);
    const double cosine = std::cos(arc);
    Integrals integrals{arc};
    double boundary = vertex2 * std::sin(arc) * cosine;
    for (std::size_t n = 1; n <= m_order; ++n) {
      const double power = 2 * static_cast<double>(n);
      // Integration by parts gives each power from the one below. With a vertex sine of 1 and an
      // arc of π/2 the boundary term vanishes, and the integrals run π/2, π/4, 3π/16.
      integrals[n] = ((power - 1) * vertex2 * integrals[n - 1] + boundary) / power;
      boundary *= vertex2 * Square(cosine);
    }
    return integrals;
  }

  Ellipsoid m_ellipsoid;
  double m_sinEquatorAzimuth;
  double m_sinVertex;
  std::size_t m_order;
};

}  // namespace

NormalSection csibNormalSectionInverse(const Ellipsoid& ellipsoid, const DegreePosition& from,
                                       const DegreePosition& to) {
  if (Coincide(from, to)) return {};
  // The second azimuth is the sight from `to` back to `from`, in general in another plane. The
  // distance follows the first section.
  NormalSection section{0, SectionAzimuth(ellipsoid, from, to), SectionAzimuth(ellipsoid, to, from)};
  const LatLon start = from.InRadians();
  LatLon end = to.InRadians();
  // The azimuth from a pole was fixed without regard to longitude, so the target is put on the
  // start's meridian to match it.
  if (std::abs(from.latitude) == kPoleDegrees) end.longitude = start.longitude;
  // Along the equator both eccentric angles degenerate, as the plane has no single major axis
  // there, so the arc of the circle is used. One degree on WGS 84 gives about 111319.49 m.
  section.distance = from.latitude == 0 && to.latitude == 0
                         ? ellipsoid.a * std::abs(FoldLongitude(end.longitude - start.longitude))
                         : SectionLength(ellipsoid, start, end, section.azimuthRadians);
  return section;
}

// Both sines are of reduced latitudes. A point at or above the vertex yields zeros, which also
// keeps the quotient below 1 for the arc cosine when the vertex is north of the equator.
ArcToVertex csibGeodesicToVertex(const Ellipsoid& ellipsoid, double sinPoint, double sinVertex, int order) {
  if (sinPoint >= sinVertex) return {};
  const VertexSeries series(ellipsoid, std::sqrt(1 - Square(sinVertex)), sinVertex, order);
  const double arc = std::acos(sinPoint / sinVertex);
  return {series.Distance(arc), series.SphereLongitude(arc) - series.LongitudeLag(arc)};
}

Geodesic csibGeodesicInverse(const Ellipsoid& ellipsoid, const DegreePosition& from, const DegreePosition& to) {
  if (Coincide(from, to)) return {};
  return SolveGeodesicInverse(ellipsoid, from, to);
}

DegreePosition csibGeodesicDirect(const Ellipsoid& ellipsoid, const DegreePosition& from, double azimuthDegrees,
                                  double distance, int order) {
  const double start = ReducedLatitude(ellipsoid, ToRadians(from.latitude));
  const double azimuth = ToRadians(azimuthDegrees);
  const auto series = VertexSeries::Through(ellipsoid, start, azimuth, order);
  const double startArc = VertexSeries::ArcAt(start, azimuth);
  // The arc falls along the line, so the distance travelled is subtracted from the distance to the
  // vertex.
  const double endToVertex = series.Distance(startArc) - distance;

  // The first guess treats the line as a circle of radius b.
  double endArc = startArc - distance / ellipsoid.b;
  for (int round = 0; round < kMaxRounds; ++round) {
    const double step = (endToVertex - series.Distance(endArc)) / series.MetresPerRadian(endArc);
    endArc += step;
    // Tested after the step is applied, so the last correction is kept. If the rounds run out, the
    // latest arc is used.
    if (std::abs(step) <= kArcToleranceRadians) break;
  }

  // Both longitudes count towards the vertex, so start minus end is the way travelled, less the
  // lag gathered between them.
  const double travelled = series.SphereLongitude(startArc) - series.SphereLongitude(endArc) -
                           (series.LongitudeLag(startArc) - series.LongitudeLag(endArc));
  const double longitude = std::remainder(from.longitude + ToDegrees(travelled), 360);
  // The remainder can be either end of the range, and -180 is turned into 180. From 179° a travel
  // of 2° gives -179°.
  return {ToDegrees(series.Latitude(endArc)), longitude == -180 ? 180 : longitude};
}

}  // namespace geodesy
