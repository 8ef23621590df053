#include "basemaps/dxf/dxf_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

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
