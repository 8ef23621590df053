#pragma once

#include <functional>
#include <memory>

#include "geometry/elements/element.h"
#include "geometry/points.h"

namespace basemaps {

/// The plane that a drawing's arcs, circles, flat polylines, texts and inserts are given in: it faces the entity's
/// extrusion direction, and its x axis follows from that direction by the drawing format's arbitrary-axis rule. A plane
/// facing straight up is the world's own; one facing straight down has its x and z axes reversed; any other is tilted,
/// and what it holds is seen from above as it stands in space.
class EntityPlane {
 public:
  enum class Facing { Up, Down, Tilted };

  /// From the extrusion direction; one of no length, as damage leaves it, faces up.
  EntityPlane(double x, double y, double z);

  [[nodiscard]] Facing GetFacing() const { return m_facing; }
  /// The point of the world that lies at `point` in the plane.
  [[nodiscard]] geometry::CPoint3D ToWorld(const geometry::CPoint3D& point) const;

 private:
  struct Axis {
    double x = 0, y = 0, z = 0;
  };
  Facing m_facing = Facing::Up;
  Axis m_x{1, 0, 0}, m_y{0, 1, 0}, m_z{0, 0, 1};
};

using PointMap = std::function<geometry::CPoint3D(const geometry::CPoint3D&)>;

/// The element with its arcs, circles and bulged pieces replaced by the chords that draw them, on the same layer in
/// the same colours: what a map that bends arcs into ellipses, as a stretch or a tilt does, can take point by point.
[[nodiscard]] std::unique_ptr<geometry::CCADElement> WithChords(const geometry::CCADElement& element);

/// Takes every point of an element that WithChords made through the map. A text keeps its height and takes the
/// direction of its mapped baseline.
void MapPoints(geometry::CCADElement& element, const PointMap& map);

/// Whether scales of `sx` along x and `sy` along y differ in size, so that a circle scaled by them is an ellipse.
[[nodiscard]] bool IsStretched(double sx, double sy);

/// Scales the element about the origin by `sx` along x and `sy` along y, then turns it by `turn` radians
/// counter-clockwise. Where the factors differ in size its arcs and circles become ellipses, and are drawn by their
/// chords; otherwise they stay arcs.
void ScaleAndTurn(std::unique_ptr<geometry::CCADElement>& element, double sx, double sy, double turn);

}  // namespace basemaps
