/*
 * Draws meridians, parallels, geodesics and a whole graticule on a globe as series of short
 * segments. The drawing functions choose a number of steps for the arc and hand DrawSampled() a
 * rule that turns a step into a position. DrawSampled() projects the positions and passes on what
 * NearSideSegment() leaves of each pair. Geodesics get their positions by solving the inverse
 * problem once and the direct one for each later step.
 */
#include "globe/curves.h"

#include <cfenv>
#include <cmath>
#include <numbers>

namespace globe {
namespace {

constexpr double kPi = std::numbers::pi;

template <typename PointAt>
void DrawSampled(const Projection& view, int steps, PointAt pointAt, const SegmentOutput& output) {
  // Carried from step to step, so that each sample is projected once and neighbouring segments
  // share their ends.
  ViewVector previous = view.ToView(pointAt(0));
  for (int i = 1; i <= steps; ++i) {
    const ViewVector current = view.ToView(pointAt(i));
    if (ViewSegment segment; NearSideSegment(previous, current, segment)) output(segment.from, segment.to);
    previous = current;
  }
  // A far-side point can divide by zero at the horizon; callers see no floating-point status of it.
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

GreatCircle SolveInverse(Geographic from, Geographic to) {
  // A difference beyond half a turn needs no correction, since only its sine and cosine are used:
  // from 170 to -170 degrees it is -340, which acts as 20 eastward.
  const double lambda = to.longitude - from.longitude;
  const double sinU1 = std::sin(from.latitude);
  const double cosU1 = std::cos(from.latitude);
  const double sinU2 = std::sin(to.latitude);
  const double cosU2 = std::cos(to.latitude);
  const double east = cosU2 * std::sin(lambda);
  const double north = cosU1 * sinU2 - sinU1 * cosU2 * std::cos(lambda);
  const double sinSigma = std::hypot(east, north);
  const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * std::cos(lambda);
  // Taking the distance from both sine and cosine keeps it accurate for very near and nearly
  // opposite points, where an arc cosine loses digits. From (0, 0) to longitude 90 degrees on the
  // equator, `east` is 1 and `north` 0, so azimuth and distance are both 90 degrees. Equal points
  // give a distance of 0.
  return {std::atan2(east, north), std::atan2(sinSigma, cosSigma)};
}

Geographic SolveDirect(Geographic from, double azimuth, double distance) {
  const double sinU1 = std::sin(from.latitude);
  const double cosU1 = std::cos(from.latitude);
  const double sinAlpha1 = std::sin(azimuth);
  const double cosAlpha1 = std::cos(azimuth);
  const double sinSigma = std::sin(distance);
  const double cosSigma = std::cos(distance);
  const double sinAlpha = cosU1 * sinAlpha1;
  const double along = sinU1 * sinSigma - cosU1 * cosSigma * cosAlpha1;
  const double latitude = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAlpha1, std::hypot(sinAlpha, along));
  // The arc tangent adds at most half a turn, so one correction is enough for a start within [-pi,
  // pi]: 170 degrees plus 20 gives 190, which becomes -170.
  double longitude = from.longitude + std::atan2(sinSigma * sinAlpha1, cosU1 * cosSigma - sinU1 * sinSigma * cosAlpha1);
  if (longitude > kPi) {
    longitude -= 2 * kPi;
  } else if (longitude < -kPi) {
    longitude += 2 * kPi;
  }
  return {latitude, longitude};
}

void DrawMeridianLine(const Projection& view, double latitude1, double longitude, double latitude2,
                      const SegmentOutput& output) {
  const double span = latitude2 - latitude1;
  const int steps = view.SampleCount(span);
  DrawSampled(
      view, steps,
      [&](int i) {
        return Geographic{latitude1 + i * span / steps, longitude};
      },
      output);
}

void DrawParallelLine(const Projection& view, double latitude, double longitude1, double longitude2,
                      const SegmentOutput& output) {
  const double span = longitude2 - longitude1;
  const int steps = view.SampleCount(span);
  DrawSampled(
      view, steps,
      [&](int i) {
        return Geographic{latitude, longitude1 + i * span / steps};
      },
      output);
}

void DrawGeodesicLine(const Projection& view, Geographic from, Geographic to, const SegmentOutput& output) {
  // Between exactly opposite points all directions are equally short, and rounding decides which
  // one is drawn.
  const GreatCircle path = SolveInverse(from, to);
  const int steps = view.SampleCount(path.distance);
  const double step = path.distance / steps;
  // The first sample is `from` itself, free of rounding; the last reaches `to` only as closely as
  // the formulae do.
  DrawSampled(
      view, steps, [&](int i) { return i == 0 ? from : SolveDirect(from, path.azimuth, i * step); }, output);
}

void DrawGraticule(const Projection& view, double zoom, const SegmentOutput& output) {
  constexpr int kDivisions = 6;  // 30 degrees
  // The divisions grow by 6 with each doubling: a zoom of 1.5 gives 6, or 30 degrees, and a zoom
  // of 5 gives 6 * (2 + 1) = 18, or 10 degrees. Testing for 1 first also keeps zero and negative
  // zooms away from the logarithm.
  const int n =
      zoom <= 1.0 ? kDivisions : kDivisions * (static_cast<int>(std::floor(std::log(zoom) / std::log(2.0))) + 1);
  const double spacing = kPi / n;
  // The poles are left out, as a parallel there is a single point.
  for (int k = 1; k < n; ++k) DrawParallelLine(view, -kPi / 2 + k * spacing, -kPi, kPi, output);
  // Stops one short of +pi, which would draw the meridian at -pi again; 6 divisions make 12
  // meridians.
  for (int k = 0; k < 2 * n; ++k) DrawMeridianLine(view, -kPi / 2, -kPi + k * spacing, kPi / 2, output);
}

}  // namespace globe
