/*
 * Turns positions on the unit sphere into pixels of an orthographic view, and pixels back into
 * positions. The constructor derives the rotation and pixel terms once, and the other methods only
 * read them. A point goes through ToView into the view frame, where the sign of z tells near from
 * far; NearSideSegment uses that to keep, cut or drop a line before PixelOf or ScreenOf places its
 * ends.
 */
#include "globe/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace globe {
namespace {

constexpr double kPixelsPerStep = 6.0;

}  // namespace

Projection::Projection(double centreLatitude, double centreLongitude, double zoom, int width, int height)
    : width_(width),
      height_(height),
      radius_(zoom * std::min(width, height) * 0.5),
      cx_(width * 0.5),
      cy_(height * 0.5),
      cosLatitude_(std::cos(centreLatitude)),
      sinLatitude_(std::sin(centreLatitude)),
      cosLongitude_(std::cos(centreLongitude)),
      sinLongitude_(std::sin(centreLongitude)) {}

ViewVector Projection::ToView(double e1, double e2, double e3) const {
  const double t = e1 * sinLongitude_ + e3 * cosLongitude_;
  return {e1 * cosLongitude_ - e3 * sinLongitude_, e2 * cosLatitude_ - t * sinLatitude_,
          e2 * sinLatitude_ + t * cosLatitude_};
}

ViewVector Projection::ToView(Geographic position) const {
  const double cosLatitude = std::cos(position.latitude);
  return ToView(cosLatitude * std::sin(position.longitude), std::sin(position.latitude),
                cosLatitude * std::cos(position.longitude));
}

QPoint Projection::PixelOf(QPointF view) const {
  const QPointF screen = ScreenOf(view);
  // Adding a half and flooring treats negative pixels alike: -0.7 becomes -1, where a bare cast
  // would give 0.
  return {static_cast<std::int32_t>(std::floor(screen.x() + 0.5)),
          static_cast<std::int32_t>(std::floor(screen.y() + 0.5))};
}

QPointF Projection::ScreenOf(QPointF view) const {
  return {view.x() * radius_ + cx_, cy_ - view.y() * radius_};
}

Geographic Projection::ScreenToGeographic(int x, int y) const {
  if (radius_ <= 0.0) return kOffTheGlobe;
  const double vx = (x - cx_) / radius_;
  const double vy = (cy_ - y) / radius_;
  const double r2 = vx * vx + vy * vy;
  // Written as a negation so that a NaN is refused too; below 1 the root is real and positive.
  if (!(r2 < 1.0)) return kOffTheGlobe;
  const double vz = std::sqrt(1.0 - r2);

  // The inverse of ToView: the latitude tilt is undone first, then the longitude turn.
  const double y1 = vy * cosLatitude_ + vz * sinLatitude_;
  const double w1 = -vy * sinLatitude_ + vz * cosLatitude_;
  const double a = vx * cosLongitude_ + w1 * sinLongitude_;
  const double b = -vx * sinLongitude_ + w1 * cosLongitude_;
  return {std::atan(y1 / std::hypot(a, b)), std::atan2(a, b)};
}

int Projection::SampleCount(double span) const {
  // With a radius of 300, a span of 0.5 gives 150 / 6 = 25 steps.
  const double steps = std::floor(std::abs(span) * radius_ / kPixelsPerStep);
  // A span that is not a number, or so long that the steps overflow, is drawn as one chord.
  if (!(steps >= 1.0) || steps > 1e6) return 1;
  return static_cast<int>(steps);
}

QPointF HorizonPoint(const ViewVector& p1, const ViewVector& p2) {
  // The ends must lie on different sides, which keeps the divisor from 0; z of 0.3 and -0.1 give t
  // = 0.25, a quarter of the way back from p2.
  const double t = p2.z / (p2.z - p1.z);
  const double hx = p2.x - t * (p2.x - p1.x);
  const double hy = p2.y - t * (p2.y - p1.y);
  const double length = std::hypot(hx, hy);
  return length > 0.0 ? QPointF(hx / length, hy / length) : QPointF(hx, hy);
}

ViewSegment ClipAtHorizon(const ViewVector& p1, const ViewVector& p2, bool firstVisible) {
  const QPointF h = HorizonPoint(p1, p2);
  return firstVisible ? ViewSegment{{p1.x, p1.y}, h} : ViewSegment{h, {p2.x, p2.y}};
}

bool NearSideSegment(const ViewVector& previous, const ViewVector& current, ViewSegment& segment) {
  const bool previousNear = previous.z > 0.0;
  const bool currentNear = current.z > 0.0;
  if (previousNear && currentNear) {
    segment = {{previous.x, previous.y}, {current.x, current.y}};
    return true;
  }
  // Both ends are far here, as z = 0 counts as far; the segment is left untouched.
  if (previousNear == currentNear) return false;
  segment = ClipAtHorizon(previous, current, previousNear);
  return true;
}

}  // namespace globe
