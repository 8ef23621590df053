#pragma once

#include "geometry/affine.h"

namespace geometry {

/// Maps world coordinates (y up) to the pixels of a window, and zooms and pans that view. An operation that answers
/// false has changed nothing; most do so until Reset() has made the transformer valid.
class CGeomTransformer {
 public:
  /// `inverted`: device y runs down, as on a screen.
  explicit CGeomTransformer(bool inverted = true) : m_inverted(inverted) {}
  CGeomTransformer(const CRect& device, const CRect2D& world, bool keepAspect, bool inverted);

  /// Shows at least the world rectangle, at one scale in both directions. An empty one leaves the transformer invalid.
  void Reset(const CRect& device, const CRect2D& world) { Initialize(device, world, true); }
  bool IsValid() const { return m_affine.IsSet(); }
  /// To be called when the window has changed its size.
  bool UpdateExtents(const CRect& device);

  /// Takes effect at the next Reset().
  void SetInverted(bool inverted) { m_inverted = inverted; }
  bool IsInverted() const { return m_inverted; }

  /// World to device.
  const CAffine& GetAffine() const { return m_affine; }
  /// Unlike SetTransformation(), these two leave the world window as it is.
  void SetAffine(const CAffine& affine) { m_affine = affine; }
  void SetToIndetity() { m_affine.SetToIdentity(); }
  bool SetTransformation(const CRect& device, const CAffine& affine);

  /// The world length of a pixel.
  double GetPixelSize() const { return m_pixelSize; }
  double ComputePixelSize() const;
  /// Keeps the offsets, and no longer flips y.
  bool SetPixelSize(const CRect& device, double size);

  /// The world window: what the device rectangle shows.
  const CRect2D& GetWorldRect() const { return m_world; }
  CPoint2D GetCenterWorld() const { return m_world.GetCenterPoint(); }
  double GetMinWorldX() const { return m_world.minX; }
  double GetMaxWorldX() const { return m_world.maxX; }
  double GetMinWorldY() const { return m_world.minY; }
  double GetMaxWorldY() const { return m_world.maxY; }
  double GetMinDimension() const { return std::min(m_world.GetWidth(), m_world.GetHeight()); }
  double GetMaxDimension() const { return std::max(m_world.GetWidth(), m_world.GetHeight()); }
  CRect GetAdjustedDeviceRect() const { return WorldToDevice(m_world).Normalized(); }

  /// What drawing clips to: well beyond the window, so that the edges made by clipping are never seen.
  CRect2D GetClipRect() const;
  void SetClipView(const CRect2D& view) { m_clipView = view; }
  void EnableClipView(bool enable) { m_clipViewEnabled = enable; }
  bool IsClipViewEnabled() const { return m_clipViewEnabled; }

  // An invalid transformer gives the origin.
  CPoint2D DeviceToWorld(const CPoint2D& device) const {
    return m_affine.ReverseTransform(device).value_or(CPoint2D());
  }
  CPoint2D DeviceToWorld(QPoint device) const { return DeviceToWorld(CPoint2D(device)); }
  CPoint2D WorldToDeviceExact(const CPoint2D& world) const {
    return m_affine.ForwardTransform(world).value_or(CPoint2D());
  }
  /// The nearest pixel, held within a range in which sums and differences cannot overflow.
  QPoint WorldToDevice(const CPoint2D& world) const;
  /// From the top left corner to the bottom right one; not normalised.
  CRect WorldToDevice(const CRect2D& world) const;

  /// About the centre. Factors above 1 zoom in.
  bool Zoom(const CRect& device, double sx, double sy);
  /// So that `worldPoint` lands on `devicePoint`.
  bool Zoom(const CRect& device, const CPoint2D& worldPoint, const CPoint2D& devicePoint, double sx, double sy);
  /// So that what is in `box` fills `view`; both are in pixels.
  bool Zoom(const CRect2D& view, const CRect2D& box);
  bool ZoomToFit(const CRect& device, const CRect2D& world);
  bool CenterToPoint(const CRect& device, const CPoint2D& world);
  /// Moves the world window.
  bool Offset(const CRect& device, double dx, double dy);

  bool IsVisible(const CRect2D& world) const { return m_world.IsOverlap(world); }
  bool IsVisible(const CPoint2D& world, double margin) const { return IsVisible(CRect2D::Around(world, margin)); }
  bool IsInside(const CPoint2D& world, double margin = 0) const { return IsVisible(world, margin); }

 private:
  void Initialize(const CRect& device, const CRect2D& world, bool keepAspect);
  void ComputeClipRect();

  CRect2D m_world{0, 0, 0, 0};
  CAffine m_affine;
  CRect2D m_clipRect;
  CRect2D m_clipView;
  bool m_clipViewEnabled = false;
  bool m_inverted;
  double m_pixelSize = 0;
};

}  // namespace geometry
