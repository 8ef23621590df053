#include "basemaps/dxf/entity_plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "geometry/elements/texts.h"

namespace basemaps {
namespace {

using geometry::CCADElement;
using geometry::CPoint3D;

/// The drawing format's arbitrary-axis rule: nearer than this to the z axis, a plane's x axis is found from the
/// world's y axis, otherwise from its z axis.
constexpr double kNearTheZAxis = 1.0 / 64;
/// A direction this near the z axis is taken as the axis itself: what is left is rounding in the writer.
constexpr double kOnTheZAxis = 1e-12;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

void TakeLook(const CCADElement& from, CCADElement& to) {
  to.SetLayerName(from.GetLayerName());
  to.SetFgColor(from.GetFgColor());
  to.SetBgColor(from.GetBgColor());
  to.SetTransparent(from.IsTransparent());
  to.SetVisible(from.IsVisible());
}

std::unique_ptr<CCADElement> Chords(const CCADElement& from, const geometry::CPolyline& outline) {
  auto chords = std::make_unique<geometry::CCADPolyline>(from.GetLineWidth());
  geometry::CPolyline flat = outline.Flattened();
  // The points between a piece's ends come without an elevation; in the plane it is their vertex's.
  for (int i = 1; i < flat.GetNumPoints(); ++i) {
    if (CPoint3D point = flat.GetPoint(i); !platform::IsSet(point.z())) {
      point.SetZ(flat.GetPoint(i - 1).z());
      // The index runs within the points, so the write cannot fail.
      std::ignore = flat.SetPointAt(i, point);
    }
  }
  chords->m_Polyline = std::move(flat);
  TakeLook(from, *chords);
  return chords;
}

}  // namespace

EntityPlane::EntityPlane(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0) || !std::isfinite(length)) return;
  m_z = {x / length, y / length, z / length};
  if (std::abs(m_z.x) <= kOnTheZAxis && std::abs(m_z.y) <= kOnTheZAxis) {
    if (m_z.z > 0) return;
    m_facing = Facing::Down;
    m_x = {-1, 0, 0};
    m_z = {0, 0, -1};
    return;
  }
  m_facing = Facing::Tilted;
  // x = w × z with w the world's y axis near the z axis, else its z axis; y = z × x.
  const bool nearZ = std::abs(m_z.x) < kNearTheZAxis && std::abs(m_z.y) < kNearTheZAxis;
  Axis axisX = nearZ ? Axis{m_z.z, 0, -m_z.x} : Axis{-m_z.y, m_z.x, 0};
  const double xLength = std::sqrt(axisX.x * axisX.x + axisX.y * axisX.y + axisX.z * axisX.z);
  m_x = {axisX.x / xLength, axisX.y / xLength, axisX.z / xLength};
  m_y = {m_z.y * m_x.z - m_z.z * m_x.y, m_z.z * m_x.x - m_z.x * m_x.z, m_z.x * m_x.y - m_z.y * m_x.x};
}

CPoint3D EntityPlane::ToWorld(const CPoint3D& point) const {
  const double z = platform::IsSet(point.z()) ? point.z() : 0;
  return {point.x() * m_x.x + point.y() * m_y.x + z * m_z.x, point.x() * m_x.y + point.y() * m_y.y + z * m_z.y,
          point.x() * m_x.z + point.y() * m_y.z + z * m_z.z};
}

std::unique_ptr<CCADElement> WithChords(const CCADElement& element) {
  switch (element.GetType()) {
    case geometry::CAD_TYPE::CAD_CIRCLE: {
      const auto& circle = dynamic_cast<const geometry::CCADCircle&>(element);
      const CPoint3D& centre = circle.m_ptCenter;
      const double radius = circle.m_dRadius;
      // Two half turns, each a bulge of 1.
      geometry::CPolyline outline;
      outline.AddPoint({centre.x() + radius, centre.y(), centre.z()}, 1);
      outline.AddPoint({centre.x() - radius, centre.y(), centre.z()}, 1);
      outline.AddPoint({centre.x() + radius, centre.y(), centre.z()});
      return Chords(element, outline);
    }
    case geometry::CAD_TYPE::CAD_POLYLINE:
    case geometry::CAD_TYPE::CAD_ARC:
      return Chords(element, *element.GetPoints());
    case geometry::CAD_TYPE::CAD_BLOCK: {
      const auto& block = dynamic_cast<const geometry::CCADBlock&>(element);
      auto chords = std::make_unique<geometry::CCADBlock>(CPoint3D(0, 0, 0));
      for (int i = 0; i < block.GetNumElements(); ++i) chords->AddObject(WithChords(*block.GetElement(i)));
      TakeLook(element, *chords);
      return chords;
    }
    default:
      return element.Copy();
  }
}

void MapPoints(CCADElement& element, const PointMap& map) {
  switch (element.GetType()) {
    case geometry::CAD_TYPE::CAD_POINT: {
      auto& point = dynamic_cast<geometry::CCADPoint&>(element);
      point.m_Point = map(point.m_Point);
      return;
    }
    case geometry::CAD_TYPE::CAD_POLYLINE: {
      geometry::CPolyline& outline = dynamic_cast<geometry::CCADPolyline&>(element).m_Polyline;
      for (int i = 0; i < outline.GetNumPoints(); ++i) {
        // The index runs within the points, so the write cannot fail.
        std::ignore = outline.SetPointAt(i, map(outline.GetPoint(i)));
      }
      return;
    }
    case geometry::CAD_TYPE::CAD_TEXTEXT: {
      auto& text = dynamic_cast<geometry::CCADTextExt&>(element);
      const CPoint3D along = text.m_Point.Traverse(text.m_dAngle * kRadiansPerDegree, text.m_dHeight);
      text.m_Point = map(text.m_Point);
      const CPoint3D mappedAlong = map(along);
      // A baseline seen end on keeps its direction.
      if (mappedAlong.Plan() != text.m_Point.Plan()) {
        text.m_dAngle = mappedAlong.GetAzimuth(text.m_Point) / kRadiansPerDegree;
      }
      return;
    }
    case geometry::CAD_TYPE::CAD_BLOCK: {
      const auto& block = dynamic_cast<geometry::CCADBlock&>(element);
      for (int i = 0; i < block.GetNumElements(); ++i) MapPoints(*block.GetElement(i), map);
      return;
    }
    default:
      return;
  }
}

bool IsStretched(double sx, double sy) {
  constexpr double kEqualScales = 1e-9;
  return std::abs(std::abs(sx) - std::abs(sy)) > kEqualScales * std::max(std::abs(sx), std::abs(sy));
}

void ScaleAndTurn(std::unique_ptr<CCADElement>& element, double sx, double sy, double turn) {
  const geometry::CPoint2D origin(0, 0);
  if (!IsStretched(sx, sy)) {
    element->ScaleAndRotate(origin, sx, sy, turn);
    return;
  }
  switch (element->GetType()) {
    case geometry::CAD_TYPE::CAD_CIRCLE:
    case geometry::CAD_TYPE::CAD_ARC:
    case geometry::CAD_TYPE::CAD_POLYLINE:
      element = WithChords(*element);
      element->ScaleAndRotate(origin, sx, sy, turn);
      return;
    case geometry::CAD_TYPE::CAD_BLOCK: {
      const auto& block = dynamic_cast<const geometry::CCADBlock&>(*element);
      auto scaled = std::make_unique<geometry::CCADBlock>(CPoint3D(0, 0, 0));
      for (int i = 0; i < block.GetNumElements(); ++i) {
        std::unique_ptr<CCADElement> part = block.GetElement(i)->Copy();
        ScaleAndTurn(part, sx, sy, turn);
        scaled->AddObject(std::move(part));
      }
      TakeLook(*element, *scaled);
      element = std::move(scaled);
      return;
    }
    default:
      element->ScaleAndRotate(origin, sx, sy, turn);
  }
}

}  // namespace basemaps
