#include "basemaps/dxf/dxf_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace basemaps {
namespace {

using geometry::CPoint3D;

/// As many chords as a drawing's arcs are drawn with: twenty to a half turn.
constexpr int kChordsPerTurn = 40;
/// Chords for each knot span of a spline, which bends at most once or twice within one.
constexpr int kChordsPerSpan = 16;
/// Beyond this many points a curve of a file is damage, not a drawing.
constexpr std::size_t kMostCurvePoints = 100'000;
constexpr int kHighestDegree = 25;
constexpr double kFullTurn = 2 * std::numbers::pi;

SpacePoint Cross(SpacePoint a, SpacePoint b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(SpacePoint a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

SpacePoint operator+(SpacePoint a, SpacePoint b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
SpacePoint operator-(SpacePoint a, SpacePoint b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SpacePoint operator*(double f, SpacePoint a) {
  return {f * a.x, f * a.y, f * a.z};
}

/// Of unit length; none for a direction of no length.
std::optional<SpacePoint> Unit(SpacePoint a) {
  const double length = Length(a);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return (1 / length) * a;
}

/// The directions in which the curve through the points leaves the first and reaches the last, by Akima's local
/// estimate (H. Akima, A new method of interpolation and smooth curve fitting based on local procedures, J. ACM 17,
/// 1970), its chords beyond the ends extrapolated as his method gives: each end's direction weighs the chords beside
/// it by how sharply the chords on its other side bend.
std::pair<SpacePoint, SpacePoint> AkimaEndDirections(std::span<const SpacePoint> points) {
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  // chord(k) runs from point k - 1 to point k; those past either end continue the last ones' change.
  const auto chord = [&](std::ptrdiff_t k) {
    const auto inside = [&](std::ptrdiff_t i) { return points[i] - points[i - 1]; };
    if (k >= 1 && k <= n - 1) return inside(k);
    if (k == 0) return 2.0 * inside(1) - inside(2);
    if (k == -1) return 3.0 * inside(1) - 2.0 * inside(2);
    if (k == n) return 2.0 * inside(n - 1) - inside(n - 2);
    return 3.0 * inside(n - 1) - 2.0 * inside(n - 2);  // k == n + 1
  };
  const auto direction = [&](std::ptrdiff_t k) {
    const double before = Length(Cross(chord(k - 1), chord(k)));
    const double after = Length(Cross(chord(k + 1), chord(k + 2)));
    // Where neither side bends, both chords weigh the same.
    const double weight = before + after > 0 ? before / (before + after) : 0.5;
    return (1 - weight) * chord(k) + weight * chord(k + 1);
  };
  return {direction(0), direction(n - 1)};
}

/// The directions at the inner points, over a parameter that runs as far as the chords, that make the cubics between
/// them meet with a continuous second derivative, given those at the ends: the tridiagonal system
/// h[i] m[i-1] + 2 (h[i-1] + h[i]) m[i] + h[i-1] m[i+1] = 3 (h[i] / h[i-1] d[i-1] + h[i-1] / h[i] d[i]), where h are
/// the chords' lengths and d the chords, solved by elimination (exact to rounding; its diagonal dominates).
void SolveInnerSlopes(std::span<const SpacePoint> points, std::span<const double> spans,
                      std::vector<SpacePoint>& slopes) {
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  std::vector<double> upper(n, 0);
  std::vector<SpacePoint> right(n);
  for (std::ptrdiff_t i = 1; i + 1 < n; ++i) {
    const double before = spans[i - 1];
    const double after = spans[i];
    SpacePoint r =
        3.0 * ((after / before) * (points[i] - points[i - 1]) + (before / after) * (points[i + 1] - points[i]));
    // The ends' directions are known: their terms move to the right side.
    const bool first = i == 1;
    const bool last = i + 2 == n;
    if (first) r = r - after * slopes.front();
    if (last) r = r - before * slopes.back();
    const double below = first ? 0 : after;
    const double diagonal = 2 * (before + after) - below * upper[i - 1];
    upper[i] = last ? 0 : before / diagonal;
    right[i] = (1 / diagonal) * (r - below * right[i - 1]);
  }
  for (std::ptrdiff_t i = n - 2; i >= 1; --i) slopes[i] = right[i] - upper[i] * slopes[i + 1];
}

/// Each span as the cubic of its ends and their directions (Hermite's form), by its chords.
std::vector<CPoint3D> HermitePoints(std::span<const SpacePoint> points, std::span<const double> spans,
                                    std::span<const SpacePoint> slopes, int chordsPerSpan) {
  std::vector<CPoint3D> curve;
  curve.reserve(spans.size() * chordsPerSpan + 1);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const double h = spans[i];
    for (int k = i == 0 ? 0 : 1; k <= chordsPerSpan; ++k) {
      const double s = static_cast<double>(k) / chordsPerSpan;
      const double s2 = s * s;
      const double s3 = s2 * s;
      const SpacePoint p = (2 * s3 - 3 * s2 + 1) * points[i] + ((s3 - 2 * s2 + s) * h) * slopes[i] +
                           (-2 * s3 + 3 * s2) * points[i + 1] + ((s3 - s2) * h) * slopes[i + 1];
      curve.emplace_back(p.x, p.y, p.z);
    }
  }
  return curve;
}

/// The points in turn, without one given twice in a row, which adds no span.
std::vector<SpacePoint> DistinctInTurn(std::span<const SpacePoint> fits) {
  std::vector<SpacePoint> points;
  for (const SpacePoint& fit : fits) {
    if (points.empty() || Length(fit - points.back()) > 0) points.push_back(fit);
  }
  return points;
}

std::vector<double> ChordLengths(std::span<const SpacePoint> points) {
  std::vector<double> spans(points.size() - 1);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) spans[i] = Length(points[i + 1] - points[i]);
  return spans;
}

/// The directions at each of two or more distinct points, over a parameter that runs as far as the chords: those at
/// the ends of unit length, as given or as the points suggest (two points suggest no bend), and the others those that
/// make the curve bend smoothly through each.
std::vector<SpacePoint> SlopesThrough(std::span<const SpacePoint> points, std::span<const double> spans,
                                      std::optional<SpacePoint> startDirection,
                                      std::optional<SpacePoint> endDirection) {
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  const auto [startEstimate, endEstimate] =
      n > 2 ? AkimaEndDirections(points) : std::pair(points[1] - points[0], points[1] - points[0]);
  const auto endSlope = [](std::optional<SpacePoint> given, SpacePoint estimate, SpacePoint chord) {
    return Unit(given.value_or(estimate)).value_or(Unit(chord).value_or(SpacePoint{}));
  };
  std::vector<SpacePoint> slopes(n);
  slopes.front() = endSlope(startDirection, startEstimate, points[1] - points[0]);
  slopes.back() = endSlope(endDirection, endEstimate, points[n - 1] - points[n - 2]);
  SolveInnerSlopes(points, spans, slopes);
  return slopes;
}

/// A curve through very many points, as a contour, is drawn by fewer chords a span, down to the chords between them.
int ChordsPerSpan(std::size_t spans) {
  return static_cast<int>(std::clamp<std::size_t>(kMostCurvePoints / spans, 1, kChordsPerSpan));
}

/// The direction in which a closed curve through the ring of distinct points passes its first, over a parameter that
/// runs as far as the chords: that of the curve through the ring's points on either side of it, as far around as
/// their pull on it is felt. A small ring is gone round more than once: the guessed directions at the ends of so
/// short a run would sway the join by centimetres.
SpacePoint SlopeAtJoin(std::span<const SpacePoint> ring) {
  constexpr std::size_t kPointsEachSide = 8;  // each span further off sways a point's direction about a quarter less
  const std::size_t n = ring.size();
  std::vector<SpacePoint> around;
  for (std::size_t i = 0; i <= 2 * kPointsEachSide; ++i)
    around.push_back(ring[(n * kPointsEachSide + i - kPointsEachSide) % n]);
  return SlopesThrough(around, ChordLengths(around), std::nullopt, std::nullopt)[kPointsEachSide];
}

}  // namespace

std::vector<CPoint3D> FitPointsCurve(std::span<const SpacePoint> fits, std::optional<SpacePoint> startDirection,
                                     std::optional<SpacePoint> endDirection) {
  const std::vector<SpacePoint> points = DistinctInTurn(fits);
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  if (n < 2) return {};
  const std::vector<double> spans = ChordLengths(points);
  const std::vector<SpacePoint> slopes = SlopesThrough(points, spans, startDirection, endDirection);
  return HermitePoints(points, spans, slopes, ChordsPerSpan(spans.size()));
}

std::vector<CPoint3D> ClosedFitPointsCurve(std::span<const SpacePoint> fits) {
  std::vector<SpacePoint> ring = DistinctInTurn(fits);
  // A writer may give the first point again at the end, or leave the closing to the flag.
  while (ring.size() > 1 && !(Length(ring.back() - ring.front()) > 0)) ring.pop_back();
  if (ring.size() < 3) return FitPointsCurve(ring, std::nullopt, std::nullopt);
  // The curve leaves its first point as it comes back to it, bending there as smoothly as through the others.
  std::vector<SpacePoint> slopes(ring.size() + 1);
  slopes.front() = slopes.back() = SlopeAtJoin(ring);
  ring.push_back(ring.front());
  const std::vector<double> spans = ChordLengths(ring);
  SolveInnerSlopes(ring, spans, slopes);
  return HermitePoints(ring, spans, slopes, ChordsPerSpan(spans.size()));
}

std::vector<CPoint3D> EllipsePoints(SpacePoint centre, SpacePoint majorAxis, SpacePoint facing, double ratio,
                                    double start, double end) {
  const double major = Length(majorAxis);
  const double facingLength = Length(facing);
  if (!(major > 0) || !(facingLength > 0) || !std::isfinite(ratio) || !std::isfinite(start) || !std::isfinite(end)) {
    return {};
  }
  // The minor axis lies a quarter turn on from the major about the facing direction.
  const SpacePoint unitFacing{facing.x / facingLength, facing.y / facingLength, facing.z / facingLength};
  SpacePoint minorAxis = Cross(unitFacing, majorAxis);
  const double minorLength = Length(minorAxis);
  if (!(minorLength > 0)) return {};
  const double minor = major * std::abs(ratio);
  minorAxis = {minorAxis.x / minorLength * minor, minorAxis.y / minorLength * minor, minorAxis.z / minorLength * minor};

  double sweep = std::fmod(end - start, kFullTurn);
  if (sweep <= 0) sweep += kFullTurn;
  const int chords = std::max(2, static_cast<int>(std::ceil(sweep / kFullTurn * kChordsPerTurn)));
  std::vector<CPoint3D> points;
  points.reserve(chords + 1);
  for (int i = 0; i <= chords; ++i) {
    const double t = start + sweep * i / chords;
    const double c = std::cos(t);
    const double s = std::sin(t);
    points.emplace_back(centre.x + c * majorAxis.x + s * minorAxis.x, centre.y + c * majorAxis.y + s * minorAxis.y,
                        centre.z + c * majorAxis.z + s * minorAxis.z);
  }
  return points;
}

std::optional<std::vector<CPoint3D>> SplinePoints(int degree, std::span<const SpacePoint> controls,
                                                  std::span<const double> weights, std::span<const double> knots) {
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  if (degree < 1 || degree > kHighestDegree || count <= degree) return std::nullopt;
  if (std::ssize(knots) != count + degree + 1) return std::nullopt;
  if (!weights.empty() && std::ssize(weights) != count) return std::nullopt;
  if (!std::ranges::is_sorted(knots) || std::ranges::any_of(knots, [](double k) { return !std::isfinite(k); })) {
    return std::nullopt;
  }
  if (std::ranges::any_of(weights, [](double w) { return !(w > 0) || !std::isfinite(w); })) return std::nullopt;
  const std::ptrdiff_t spans = count - degree;
  if (static_cast<std::size_t>(spans) * kChordsPerSpan + 1 > kMostCurvePoints) return std::nullopt;

  const auto weight = [&](std::ptrdiff_t i) { return weights.empty() ? 1.0 : weights[i]; };
  // De Boor's algorithm in homogeneous coordinates, which a rational spline's weights need (Piegl and Tiller, The NURBS
  // Book, A2.2 and 4.1); exact to rounding.
  const auto evaluate = [&](std::ptrdiff_t span, double u) {
    struct Homogeneous {
      double x, y, z, w;
    };
    std::vector<Homogeneous> d(degree + 1);
    for (int j = 0; j <= degree; ++j) {
      const std::ptrdiff_t i = span - degree + j;
      const double w = weight(i);
      d[j] = {controls[i].x * w, controls[i].y * w, controls[i].z * w, w};
    }
    for (int r = 1; r <= degree; ++r) {
      for (int j = degree; j >= r; --j) {
        const std::ptrdiff_t i = span - degree + j;
        const double denominator = knots[i + degree - r + 1] - knots[i];
        const double alpha = denominator > 0 ? (u - knots[i]) / denominator : 0;
        d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                (1 - alpha) * d[j - 1].z + alpha * d[j].z, (1 - alpha) * d[j - 1].w + alpha * d[j].w};
      }
    }
    const Homogeneous& p = d[degree];
    return CPoint3D(p.x / p.w, p.y / p.w, p.z / p.w);
  };

  std::vector<CPoint3D> points;
  for (std::ptrdiff_t span = degree; span < count; ++span) {
    const double from = knots[span];
    const double to = knots[span + 1];
    if (!(to > from)) continue;
    for (int i = points.empty() ? 0 : 1; i <= kChordsPerSpan; ++i) {
      points.push_back(evaluate(span, from + (to - from) * i / kChordsPerSpan));
    }
  }
  if (points.empty()) return std::nullopt;
  return points;
}

}  // namespace basemaps
