/*
 * Maps positions into an upright view in one of two ways, fixed by the factory that builds the
 * object. Between two corners, a position keeps only its plan distance from the first corner and
 * its elevation; around a station, its plan offsets are weighted by the rotation and scaled. The
 * scale for the second way comes from a trial projection at scale 1.
 */
#include "corvane/robotic/scan/scan_face_view.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

/// The map's vertical axis carries the elevation.
CLocation Upright(const CLocation& location) {
  return {location.x, location.z, location.y};
}

}  // namespace

ScanFaceView ScanFaceView::BetweenCorners(const CLocation& first, const CLocation& second) {
  ScanFaceView view;
  view.m_betweenCorners = true;
  view.m_origin = first;
  const double direction = first.InverseTo(second).direction;
  // Only two directions are used: a bearing of 4 radians unfolds along pi, one of 1 radian, or an
  // unset one, along 0.
  view.m_direction = IsSet(direction) && mod2PI(direction) >= kPi ? kPi : 0.0;
  return view;
}

ScanFaceView ScanFaceView::AroundStation(const CLocation& station, double rotation, double scale) {
  ScanFaceView view;
  view.m_origin = station;
  view.m_direction = IsSet(rotation) ? mod2PI(rotation) : 0.0;
  view.m_scale = scale;
  return view;
}

double ScanFaceView::ComputeFaceViewScale(const CLocation& station, double rotation, const CLocation& first,
                                          const CLocation& second, double firstCircle) {
  const ScanFaceView unscaled = AroundStation(station, rotation, 1.0);
  const CLocation a = unscaled.Project(first);
  const CLocation b = unscaled.Project(second);
  const double projected =
      Hypotenuse(b.x - a.x, b.z - a.z);  // An upright point keeps its projected northing as its elevation.
  const double actual = first.HorizontalDistanceTo(second);
  // Written as a negated comparison so that a NaN also ends here, before the division.
  if (!IsSet(actual) || !(projected > kLengthTolerance)) return 1.0;
  // Corners 10 m apart that project 4 m apart give 2.5; a first circle reading of 2 radians lies
  // in quarter 1 and makes it -2.5.
  const double quarter = IsSet(firstCircle) ? std::floor(mod2PI(firstCircle) / kHalfPi) : 0;
  const bool mirrored = quarter == 1 || quarter == 3;
  return mirrored ? -actual / projected : actual / projected;
}

CLocation ScanFaceView::Project(const CLocation& location) const {
  if (m_betweenCorners) {
    const double across = m_origin.HorizontalDistanceTo(location);
    return Upright(
        m_origin.PointAtDirectionDistance(m_direction, IsSet(across) ? across : 0, false).WithElevation(location.z));
  }
  const double dx = location.x - m_origin.x;
  const double dy = location.y - m_origin.y;
  // A negative scale mirrors the easting offset alone; the northing takes its magnitude, and the
  // elevation is not scaled.
  return Upright({m_origin.x + m_scale * std::sin(m_direction) * dx,
                  m_origin.y + std::abs(m_scale) * std::cos(m_direction) * dy, location.z});
}

}  // namespace corvane
