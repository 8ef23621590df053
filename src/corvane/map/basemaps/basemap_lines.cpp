#include "corvane/map/basemaps/basemap_lines.h"

#include <cmath>
#include <numbers>

#include "corvane/core/polylines/poly_record.h"
#include "corvane/core/segments/arc_segment.h"
#include "corvane/core/segments/line_segment.h"
#include "corvane/map/basemaps/basemap.h"
#include "geometry/elements/shapes.h"

namespace corvane {
namespace {

using geometry::CAD_TYPE;
using geometry::CPoint2D;

constexpr double kShortest = 1e-9;

CLocation OnGrid(const CBasemap& basemap, const CPoint2D& own, double z = kUnset) {
  const CPoint2D grid = basemap.ToGround(own);
  return {grid.x(), grid.y(), z};
}

/// The centre of the arc that a bulge draws from one vertex to the next: on the left of the chord for a positive
/// bulge, which turns counter-clockwise.
CPoint2D BulgeCentre(const CPoint2D& from, const CPoint2D& to, double bulge) {
  const double dx = to.x() - from.x();
  const double dy = to.y() - from.y();
  const double offset = (1 / bulge - bulge) / 4;
  return {(from.x() + to.x()) / 2 - dy * offset, (from.y() + to.y()) / 2 + dx * offset};
}

CPoint2D OnCircle(const CPoint2D& centre, double radius, double degrees) {
  const double angle = degrees * std::numbers::pi / 180;
  return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

/// Arcs are kept only where the placement keeps their sense of turning.
Turn Sense(const CBasemap& basemap, Turn turn) {
  const geometry::CAffine& placement = basemap.GetTransformation();
  if (!placement.IsSet()) return turn;
  const auto& m = placement.GetForward().elements;
  const bool mirrored = m[0] * m[4] - m[1] * m[3] < 0;
  return mirrored ? (turn == Turn::Left ? Turn::Right : Turn::Left) : turn;
}

void AddArc(CPolyRecord& line, const CBasemap& basemap, const CPoint2D& start, const CPoint2D& centre,
            const CPoint2D& end, Turn turn, double z) {
  line.AppendAlignmentSegment(std::make_unique<CArcSegment>(OnGrid(basemap, start, z), OnGrid(basemap, centre, z),
                                                            OnGrid(basemap, end, z), Sense(basemap, turn)));
}

}  // namespace

std::unique_ptr<CPolyRecord> MakeBasemapLine(const geometry::CCADElement& element, const CBasemap& basemap) {
  auto line = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  line->SetOwnerKind(PolyOwnerKind::Basemap);
  line->SetName(element.GetLayerName());
  const CAD_TYPE type = element.GetType();

  if (type == CAD_TYPE::CAD_CIRCLE) {
    const auto& circle = static_cast<const geometry::CCADCircle&>(element);
    if (circle.m_dRadius < kShortest) return nullptr;
    const CPoint2D centre = circle.m_ptCenter;
    const double z = circle.m_ptCenter.z();
    line->SetStartLocation(OnGrid(basemap, OnCircle(centre, circle.m_dRadius, 0), z));
    AddArc(*line, basemap, OnCircle(centre, circle.m_dRadius, 0), centre, OnCircle(centre, circle.m_dRadius, 180),
           Turn::Left, z);
    AddArc(*line, basemap, OnCircle(centre, circle.m_dRadius, 180), centre, OnCircle(centre, circle.m_dRadius, 360),
           Turn::Left, z);
    return line;
  }
  if (type == CAD_TYPE::CAD_ARC) {
    const auto& arc = static_cast<const geometry::CCADArc&>(element);
    if (arc.GetRadius() < kShortest) return nullptr;
    const CPoint2D centre = arc.GetRadiusPoint();
    const double z = arc.GetRadiusPoint().z();
    const CPoint2D start = OnCircle(centre, arc.GetRadius(), arc.GetStartAngle());
    line->SetStartLocation(OnGrid(basemap, start, z));
    // More than a half circle is two arcs, which each stay below a half turn.
    const double middle = (arc.GetStartAngle() + arc.GetEndAngle()) / 2;
    const CPoint2D half = OnCircle(centre, arc.GetRadius(), middle);
    AddArc(*line, basemap, start, centre, half, Turn::Left, z);
    AddArc(*line, basemap, half, centre, OnCircle(centre, arc.GetRadius(), arc.GetEndAngle()), Turn::Left, z);
    return line;
  }
  if (type != CAD_TYPE::CAD_POLYLINE) return nullptr;

  const geometry::CPolyline* vertices = element.GetPoints();
  if (!vertices || vertices->GetNumPoints() < 2) return nullptr;
  line->SetStartLocation(OnGrid(basemap, vertices->GetPoint(0), vertices->GetPointZ(0)));
  for (int i = 0; i + 1 < vertices->GetNumPoints(); ++i) {
    const geometry::CPoint3D from = vertices->GetPoint(i);
    const geometry::CPoint3D to = vertices->GetPoint(i + 1);
    if (from.Plan().GetDistance(to.Plan()) < kShortest) continue;
    const double bulge = vertices->GetPointBulgeFactor(i);
    if (bulge == 0 || !std::isfinite(bulge)) {
      line->AppendAlignmentSegment(
          std::make_unique<CLineSegment>(OnGrid(basemap, from, from.z()), OnGrid(basemap, to, to.z())));
    } else {
      AddArc(*line, basemap, from, BulgeCentre(from, to, bulge), to, bulge > 0 ? Turn::Left : Turn::Right, from.z());
    }
  }
  return line->HasNoHorizontalSegments() ? nullptr : std::move(line);
}

}  // namespace corvane
