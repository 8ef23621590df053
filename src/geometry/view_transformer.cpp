/*
 * Keeps the mapping between world and window, and derives from it the world window, the clip
 * rectangle and the pixel size. `m_affine` is the source of all three, and UpdateExtents()
 * refreshes them after a change to it. The zooming and centring methods come down to one Zoom(),
 * which scales the mapping while it brings a given world point onto a given device point.
 */
#include "geometry/view_transformer.h"

#include <algorithm>
#include <numbers>

namespace geometry {
namespace {

// Two pixels at opposite limits differ by 2^30, half the range of a positive int.
constexpr double kFarthestPixel = 1 << 29;
constexpr double kSmallestPixelsPerUnit = 1e-10;

int NearestPixel(double value) {
  return std::isnan(value) ? 0 : static_cast<int>(std::lround(std::clamp(value, -kFarthestPixel, kFarthestPixel)));
}

}  // namespace

CGeomTransformer::CGeomTransformer(const CRect& device, const CRect2D& world, bool keepAspect, bool inverted)
    : m_inverted(inverted) {
  Initialize(device, world, keepAspect);
}

void CGeomTransformer::Initialize(const CRect& device, const CRect2D& world, bool keepAspect) {
  if (std::isnan(world.GetWidth()) || std::isnan(world.GetHeight())) return;
  // Cleared first, so that a world rectangle that cannot be fitted does not leave the previous
  // mapping in force.
  m_affine.SetToZero();
  if (m_affine.ComputeRectToRect(world, CRect2D(device), m_inverted, keepAspect)) UpdateExtents(device);
  m_clipViewEnabled = false;
  m_clipView.SetRectEmpty();
}

bool CGeomTransformer::UpdateExtents(const CRect& device) {
  const auto world = m_affine.ReverseTransform(CRect2D(device));
  if (!world) return false;
  m_world = *world;
  ComputeClipRect();
  m_pixelSize = ComputePixelSize();
  return true;
}

void CGeomTransformer::ComputeClipRect() {
  m_clipRect = m_world;
  // Adds a full window on every side: a world from 0 to 100 is clipped at -100 and 200.
  m_clipRect.InflateRect(m_world.GetWidth(), m_world.GetHeight());
}

CRect2D CGeomTransformer::GetClipRect() const {
  if (!m_clipViewEnabled) return m_clipRect;
  CRect2D common;
  // If the two do not meet, the result is null and nothing passes. That is also so when the clip
  // view is enabled but not set since the last Reset(), which empties it.
  return common.Intersect(m_clipRect, m_clipView) ? common : CRect2D();
}

bool CGeomTransformer::SetTransformation(const CRect& device, const CAffine& affine) {
  if (!affine.IsSet()) return false;
  m_affine = affine;
  return UpdateExtents(device);
}

double CGeomTransformer::ComputePixelSize() const {
  // The diagonal of one pixel over the square root of 2 is its side when both scales are equal,
  // and the root mean square of the two sides otherwise. An invalid transformer gives 0, as both
  // points map to the origin.
  return DeviceToWorld(QPoint(1, 1)).GetDistance(DeviceToWorld(QPoint(0, 0))) / std::numbers::sqrt2;
}

bool CGeomTransformer::SetPixelSize(const CRect& device, double size) {
  if (!IsValid() || size == 0) return false;
  // The scale is the inverse of the size: 0.5 world units a pixel make 2 pixels a unit. The lower
  // bound keeps a huge size from bringing the scale down to 0.
  const double scale = std::max(std::abs(1 / size), kSmallestPixelsPerUnit);
  return m_affine.SetScaleAndOffset(scale, scale, m_affine.GetOffsetX(), m_affine.GetOffsetY()) &&
         UpdateExtents(device);
}

QPoint CGeomTransformer::WorldToDevice(const CPoint2D& world) const {
  const CPoint2D exact = WorldToDeviceExact(world);
  return {NearestPixel(exact.x()), NearestPixel(exact.y())};
}

CRect CGeomTransformer::WorldToDevice(const CRect2D& world) const {
  const QPoint topLeft = WorldToDevice(world.TopLeft());
  const QPoint bottomRight = WorldToDevice(world.BottomRight());
  return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

bool CGeomTransformer::Zoom(const CRect& device, double sx, double sy) {
  return Zoom(device, GetCenterWorld(), CRect2D(device).GetCenterPoint(), sx, sy);
}

bool CGeomTransformer::Zoom(const CRect& device, const CPoint2D& worldPoint, const CPoint2D& devicePoint, double sx,
                            double sy) {
  return m_affine.MultiplyScale(worldPoint, devicePoint, sx, sy) && UpdateExtents(device);
}

bool CGeomTransformer::Zoom(const CRect2D& view, const CRect2D& box) {
  if (view.IsEmpty() || box.IsEmpty()) return false;
  CPoint2D viewCentre = view.GetCenterPoint();
  viewCentre.Round();
  // The smaller ratio lets the whole box fit: 200 by 100 pixels in a view of 800 by 600 allow 4
  // and 6, so the factor is 4.
  const double factor = std::min(view.GetHeight() / box.GetHeight(), view.GetWidth() / box.GetWidth());
  // GetCRect() puts the larger y on top, which does no harm here because UpdateExtents() sorts the
  // sides again through CRect2D.
  return Zoom(view.GetCRect(), DeviceToWorld(box.GetCenterPoint()), viewCentre, factor, factor);
}

bool CGeomTransformer::ZoomToFit(const CRect& device, const CRect2D& world) {
  // With a mapping in place the world rectangle becomes a pixel box and the view is zoomed, which
  // keeps the ratio of the two scales. Without one the view is set up afresh.
  if (const auto box = m_affine.ForwardTransform(world)) return Zoom(CRect2D(device), *box);
  Reset(device, world);
  return IsValid();
}

bool CGeomTransformer::CenterToPoint(const CRect& device, const CPoint2D& world) {
  // Factors of 1 leave the scale alone, so this only pans.
  return Zoom(device, world, CRect2D(device).GetCenterPoint(), 1, 1);
}

bool CGeomTransformer::Offset(const CRect& device, double dx, double dy) {
  if (!IsValid()) return false;
  m_affine.Move(dx, dy);
  return UpdateExtents(device);
}

}  // namespace geometry
