/*
 * Moves grid points and positions through the local adjustments of a coordinate system, tests
 * whether a place lies within an area, and supplies the fixed heads of national grids. Both
 * directions of the local Helmert run through Transformed, which receives the Helmert member to
 * call, so they differ in that member and in the place where the elevation is carried. Nothing
 * here keeps state, and a failed conversion back from cartesian coordinates reaches the caller as
 * its status.
 */
#include "geodesy/definition.h"

#include <cmath>

namespace geodesy {
namespace {

GridPoint Rotated(const GridPoint& offset, double rotation) {
  const double sine = std::sin(rotation);
  const double cosine = std::cos(rotation);
  return {offset.northing * cosine - offset.easting * sine, offset.easting * cosine + offset.northing * sine};
}

using Direction = Vector3 (Helmert::*)(const Vector3&) const;

Result<tGeodeticPosition> Moved(const Ellipsoid& ellipsoid, const SevenParameters& parameters, Direction direction,
                                const LatLon& place, double height) {
  return csibCartesianToGeodetic(ellipsoid, (Helmert(parameters).*direction)(ellipsoid.ToCartesian(place, height)));
}

Result<tGeodeticPosition> Transformed(const LocalHelmert& section, const Ellipsoid& ellipsoid, Direction direction,
                                      const tGeodeticPosition& local) {
  // The height is needed to form the cartesian point. Without an elevation, the moved position is
  // returned with none.
  if (!local.height) return Status::LocalHelmertNeedsHeight;
  auto moved = Moved(ellipsoid, section.position, direction, local.Place(), *local.height);
  if (!moved || !local.elevation) return moved;

  // The elevation is always carried at the adjusted place.
  const LatLon adjusted = direction == &Helmert::Forward ? moved->Place() : local.Place();
  // Of this second result only the height is used. Its latitude and longitude are dropped, as the
  // position transformation has already settled the place.
  const auto lifted = Moved(ellipsoid, section.elevation, direction, adjusted, *local.elevation);
  if (!lifted) return lifted;
  moved->elevation = lifted->height;
  return moved;
}

}  // namespace

// Rotates about the origin, then scales, then translates. With origin (100, 200), a quarter turn,
// scale 2 and translation (1, 1), the point (110, 200) has offset (10, 0), which becomes (0, 10),
// then (0, 20), and ends at (101, 221).
GridPoint HorizontalAdjustment::Apply(const GridPoint& point) const {
  return Rotated(point - origin, rotation) * scale + translation + origin;
}

// Undoes the steps of Apply in reverse, so the translation must come off before the turn. The
// scale must not be zero.
GridPoint HorizontalAdjustment::Remove(const GridPoint& point) const {
  return Rotated(point - origin - translation, -rotation) * (1 / scale) + origin;
}

double VerticalAdjustment::CorrectionAt(const GridPoint& point) const {
  const GridPoint offset = point - origin;
  return constant + offset.northing * slopeNorth + offset.easting * slopeEast;
}

Result<tGeodeticPosition> LocalHelmert::Apply(const Ellipsoid& ellipsoid, const tGeodeticPosition& local) const {
  return Transformed(*this, ellipsoid, &Helmert::Forward, local);
}

Result<tGeodeticPosition> LocalHelmert::Remove(const Ellipsoid& ellipsoid, const tGeodeticPosition& local) const {
  return Transformed(*this, ellipsoid, &Helmert::Inverse, local);
}

bool Extent::Contains(const LatLon& place) const {
  if (place.latitude < south || place.latitude > north) return false;
  // Equal edges mean the full circle, so an extent cannot describe a single meridian.
  if (PositiveAngle(west) == PositiveAngle(east)) return true;  // from -π right round to π
  const double longitude = PositiveAngle(place.longitude);
  const bool eastOfWestEdge = longitude >= PositiveAngle(west);
  const bool westOfEastEdge = longitude <= PositiveAngle(east);
  // An area across Greenwich has its west edge above its east edge here: from -10° to 10° gives
  // 350° and 10°, and 5° passes by the second test alone. One across 180° gives 170° and 190°,
  // where both tests must hold.
  return PositiveAngle(west) > PositiveAngle(east) ? eastOfWestEdge || westOfEastEdge
                                                   : eastOfWestEdge && westOfEastEdge;
}

std::optional<ProjectionHead> FixedHead(ProjectionKind kind, DanishRegion region) {
  switch (kind) {
    case ProjectionKind::Krovak:
      return ProjectionHead{{1.042966852996137, 0.7417649320975901}, {0, 0}, 0.9999};
    case ProjectionKind::NewZealand:
      return ProjectionHead{{-0.7155849933176751, 3.01941960595019}, {6023150, 2510000}, 1};
    case ProjectionKind::RdStereographic:
      return ProjectionHead{{0.9102967268933169, 0.09403203751960199}, {463000, 155000}, 0.9999079};
    case ProjectionKind::UnitedKingdom:
      return ProjectionHead{{0.8552113334772214, -0.03490658503988659}, {-100000, 400000}, 0.9996012717};
    case ProjectionKind::Denmark:
      // Bornholm has its central meridian at 15°, the other two regions at 9°. The other kinds
      // ignore the region.
      return ProjectionHead{{0, region == DanishRegion::Bornholm ? kPi / 12 : kPi / 20}, {0, 500000}, 0.9996};
    case ProjectionKind::Hungarian:
      return ProjectionHead{{0.8228248943093227, 0.3324602953246919}, {650000, 200000}, 0.99993};
    default:
      return std::nullopt;
  }
}

}  // namespace geodesy
