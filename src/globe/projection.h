#pragma once

#include <QPoint>
#include <QPointF>

#include "globe/namespace.h"

namespace globe {

/// A point of the view frame: X right and Y up on the screen, Z out of the screen; Z is the cosine of the angular
/// distance from the view centre, so a point with Z > 0 lies on the near side.
struct ViewVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

/// A geographic position in radians.
struct Geographic {
  double latitude = 0.0;
  double longitude = 0.0;
};

/// What the mouse events and the measuring report for a pixel off the disc: outside every valid range.
inline constexpr Geographic kOffTheGlobe{10.0, 10.0};

/// The orthographic view of the unit sphere as it was at the last image build: centre, zoom and the drawing area's
/// size, with the rotation and pixel terms derived from them.
class Projection {
 public:
  Projection() = default;
  /// Latitude and longitude in radians; the size in pixels.
  Projection(double centreLatitude, double centreLongitude, double zoom, int width, int height);

  /// A unit vector of the earth frame (first axis to latitude 0, longitude +pi/2; second to the north pole) rotated
  /// into the view frame. The outline data is stored in the earth frame.
  [[nodiscard]] ViewVector ToView(double e1, double e2, double e3) const;
  [[nodiscard]] ViewVector ToView(Geographic position) const;

  /// The pixel of a view-plane point, rounded half up; y grows downwards.
  [[nodiscard]] QPoint PixelOf(QPointF view) const;
  /// The same, not rounded: what the ring filling works with.
  [[nodiscard]] QPointF ScreenOf(QPointF view) const;

  /// The position under a pixel of the drawing area, or kOffTheGlobe when the pixel lies on or outside the disc's
  /// outline (or the drawing area is empty).
  [[nodiscard]] Geographic ScreenToGeographic(int x, int y) const;

  /// The number of equal steps for a curve that spans the angle (radians): one for about every 6 pixels of arc, and
  /// at least one.
  [[nodiscard]] int SampleCount(double span) const;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] double Radius() const { return radius_; }
  [[nodiscard]] QPointF Centre() const { return {cx_, cy_}; }

 private:
  int width_ = 0;
  int height_ = 0;
  double radius_ = 0.0;
  double cx_ = 0.0;
  double cy_ = 0.0;
  double cosLatitude_ = 1.0;
  double sinLatitude_ = 0.0;
  double cosLongitude_ = 1.0;
  double sinLongitude_ = 0.0;
};

/// The point where the chord from a near-side point to a far-side one meets the plane Z = 0, put on the unit circle.
[[nodiscard]] QPointF HorizonPoint(const ViewVector& p1, const ViewVector& p2);

/// The part of the segment p1 -> p2 that lies on the near side, when exactly one end does; `firstVisible` says which.
struct ViewSegment {
  QPointF from;
  QPointF to;
};
[[nodiscard]] ViewSegment ClipAtHorizon(const ViewVector& p1, const ViewVector& p2, bool firstVisible);

/// Applies the near-side rule to consecutive points of a line: the whole segment, the part up to the horizon, or
/// nothing. Returns false when nothing of it is visible.
[[nodiscard]] bool NearSideSegment(const ViewVector& previous, const ViewVector& current, ViewSegment& segment);

}  // namespace globe
