#pragma once

#include <optional>
#include <span>

#include "geometry/matrix.h"
#include "geometry/rect.h"

namespace geometry {

/// A tie point: one place in the source system and in the target system.
struct CGeorefPoint {
  CPoint2D m_ImagePoint;
  CPoint2D m_MapPoint;
};

/// An affine transformation of the plane and its reverse, each a matrix (a b c / d e f / 0 0 1) that takes (x, y) to
/// (a·x + b·y + c, d·x + e·y + f). A new one is not set, and transforms nothing.
class CAffine {
 public:
  bool IsSet() const { return m_set; }
  void SetToIdentity();
  void SetToZero();

  // One side only; neither makes the transformation set.
  void SetForward(const Mat3x3& matrix) { m_forward = matrix; }
  void SetReverse(const Mat3x3& matrix) { m_reverse = matrix; }
  const Mat3x3& GetForward() const { return m_forward; }
  const Mat3x3& GetReverse() const { return m_reverse; }
  void Reverse() { std::swap(m_forward, m_reverse); }

  double GetScaleX() const;
  double GetScaleY() const;
  double GetOffsetX() const;
  double GetOffsetY() const;

  /// Kept for the owner; nothing here reads it.
  bool IsInverted() const { return m_inverted; }
  void SetInverted(bool inverted) { m_inverted = inverted; }

  [[nodiscard]] bool SetScaleAndOffset(double sx, double sy, double offsetX, double offsetY);
  /// Takes `from1` to `to1` without rotation, scaled by the ratio of the two distances.
  [[nodiscard]] bool ComputeTwoPointTransform(const CPoint2D& from1, const CPoint2D& from2, const CPoint2D& to1,
                                              const CPoint2D& to2, bool flipY);
  /// Takes centre to centre. With `keepAspect` the source fits into the target.
  [[nodiscard]] bool ComputeRectToRect(const CRect2D& source, const CRect2D& target, bool flipY, bool keepAspect);
  /// Fits each direction by least squares. False, and not set, unless the tie points span the plane on both sides.
  [[nodiscard]] bool Compute(std::span<const CGeorefPoint> ties);

  // Nothing while the transformation is not set. A rectangle gives the box round its four corners.
  std::optional<CPoint2D> ForwardTransform(const CPoint2D& point) const { return Apply(m_forward, point); }
  std::optional<CPoint2D> ReverseTransform(const CPoint2D& point) const { return Apply(m_reverse, point); }
  std::optional<CRect2D> ForwardTransform(const CRect2D& rect) const { return Apply(m_forward, rect); }
  std::optional<CRect2D> ReverseTransform(const CRect2D& rect) const { return Apply(m_reverse, rect); }

  // Each adds a step after the reverse transformation: for a view, in world units.
  void Move(double dx, double dy);
  void Rotate(const CPoint2D& centre, double angle);

  /// Scales the forward side and then shifts it so that `source` lands on `target`.
  [[nodiscard]] bool MultiplyScale(const CPoint2D& source, const CPoint2D& target, double sx, double sy);
  /// Becomes the reverse of `undone`, followed by `then`.
  [[nodiscard]] bool Combine(const CAffine& then, const CAffine& undone);
  /// Becomes `first`, followed by what this was.
  [[nodiscard]] bool CombineWith(const CAffine& first);

 private:
  std::optional<CPoint2D> Apply(const Mat3x3& matrix, const CPoint2D& point) const;
  std::optional<CRect2D> Apply(const Mat3x3& matrix, const CRect2D& rect) const;

  Mat3x3 m_forward;
  Mat3x3 m_reverse;
  bool m_set = false;
  bool m_inverted = false;
};

}  // namespace geometry
