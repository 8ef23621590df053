/*
 * Converts between world coordinates and device pixels for a map view. SetView derives the scales
 * and the two centres, and the other methods read them, so a new exaggeration changes nothing
 * until SetView runs again. Both directions work from offsets to the centres, with the y scale
 * negative because pixels grow downwards. Results in whole pixels pass through one rounding, so
 * that points and clipped lines meet.
 */
#include "corvane/map/view_transform.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr double kPixelLimit = 1e9;  // keeps sums of pixels within an int

/// Widens or narrows an extent about its middle.
void LimitExtent(double& low, double& high) {
  // A reversed window has a negative extent, so it too becomes the smallest one about its middle;
  // the scale's divisor therefore stays above zero.
  const double extent = high - low;
  const double middle = (low + high) / 2.0;
  if (extent < CViewTransform::kSmallestExtent) {
    low = middle - CViewTransform::kSmallestExtent / 2.0;
    high = middle + CViewTransform::kSmallestExtent / 2.0;
  } else if (extent > CViewTransform::kLargestExtent) {
    low = middle - CViewTransform::kLargestExtent / 2.0;
    high = middle + CViewTransform::kLargestExtent / 2.0;
  }
}

// Halves go towards the smaller number: 2.5 gives 2 and -2.5 gives -3.
int RoundHalfDown(double value) {
  return static_cast<int>(std::ceil(std::clamp(value, -kPixelLimit, kPixelLimit) - 0.5));
}

/// One step of Liang and Barsky's clipping: narrows [t0, t1] to where p t <= q.
bool ClipEdge(double p, double q, double& t0, double& t1) {
  // A segment parallel to the edge never crosses it, so it is wholly inside or outside; this also
  // keeps the division from a zero p.
  if (p == 0.0) return q >= 0.0;
  const double t = q / p;
  // A negative p means the segment enters across this edge, a positive one that it leaves.
  if (p < 0.0) {
    if (t > t1) return false;
    t0 = std::max(t0, t);
  } else {
    if (t < t0) return false;
    t1 = std::min(t1, t);
  }
  return true;
}

}  // namespace

void CViewTransform::SetView(const platform::CRect& device, double west, double east, double north, double south) {
  LimitExtent(west, east);
  LimitExtent(south, north);
  // An empty device counts as one pixel, since a zero scale would break the division in
  // DeviceToWorld.
  const double width = device.Width() == 0 ? 1.0 : device.Width();
  const double height = device.Height() == 0 ? 1.0 : device.Height();
  // The tighter axis decides: 10 by 10 units on 200 by 100 pixels gives min(20, 10) = 10 pixels
  // per unit, so 20 units show across.
  const double scale = std::min(width / (east - west), height / ((north - south) * m_exaggeration));

  m_device = device;
  m_scaleX = scale;
  m_scaleY = -scale * m_exaggeration;
  m_deviceCentre = device.CenterPoint();
  m_centreX = (west + east) / 2.0;
  m_centreY = (north + south) / 2.0;
  m_window = {west, east, north, south};
  m_isSet = true;
}

std::pair<double, double> CViewTransform::DeviceToWorld(double px, double py) const {
  return {m_centreX + (px - m_deviceCentre.x()) / m_scaleX, m_centreY + (py - m_deviceCentre.y()) / m_scaleY};
}

QPoint CViewTransform::WorldToDevice(double east, double north) const {
  return {RoundHalfDown((east - m_centreX) * m_scaleX) + m_deviceCentre.x(),
          RoundHalfDown((north - m_centreY) * m_scaleY) + m_deviceCentre.y()};
}

std::optional<std::pair<QPoint, QPoint>> CViewTransform::ClipSegmentToDevice(double x1, double y1, double x2,
                                                                             double y2) const {
  // Kept unrounded, so that clipping does not tilt the line.
  const double ax = (x1 - m_centreX) * m_scaleX + m_deviceCentre.x();
  const double ay = (y1 - m_centreY) * m_scaleY + m_deviceCentre.y();
  const double dx = (x2 - x1) * m_scaleX;
  const double dy = (y2 - y1) * m_scaleY;
  const platform::CRect clip = m_device.Inflated(kClipMargin, kClipMargin);
  double t0 = 0.0;
  double t1 = 1.0;
  // With the left limit at -10, ax = -30 and dx = 100 give t0 = -20 / -100 = 0.2, which is pixel
  // -10.
  if (!ClipEdge(-dx, ax - clip.left, t0, t1) || !ClipEdge(dx, clip.right - ax, t0, t1) ||
      !ClipEdge(-dy, ay - clip.top, t0, t1) || !ClipEdge(dy, clip.bottom - ay, t0, t1)) {
    return std::nullopt;
  }
  const auto pixel = [&](double t) { return QPoint(RoundHalfDown(ax + t * dx), RoundHalfDown(ay + t * dy)); };
  return std::pair{pixel(t0), pixel(t1)};
}

WorldWindow CViewTransform::GetVisibleWindow() const {
  const auto [west, north] = DeviceToWorld(m_device.left, m_device.top);
  const auto [east, south] = DeviceToWorld(m_device.right, m_device.bottom);
  return {west, east, north, south};
}

bool CViewTransform::Compare(const CViewTransform& other) const {
  constexpr double kScaleTolerance = 1e-26;
  constexpr double kWorldTolerance = 0.001;
  const auto near = [](double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; };
  // The centre may differ by one pixel along one axis, not along both.
  return near(m_scaleX, other.m_scaleX, kScaleTolerance) && near(m_scaleY, other.m_scaleY, kScaleTolerance) &&
         (m_deviceCentre - other.m_deviceCentre).manhattanLength() <= 1 &&
         near(m_window.west, other.m_window.west, kWorldTolerance) &&
         near(m_window.east, other.m_window.east, kWorldTolerance) &&
         near(m_window.north, other.m_window.north, kWorldTolerance) &&
         near(m_window.south, other.m_window.south, kWorldTolerance) &&
         near(m_centreX, other.m_centreX, kWorldTolerance) && near(m_centreY, other.m_centreY, kWorldTolerance);
}

}  // namespace corvane
