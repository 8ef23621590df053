#include "corvane/map/basemaps/basemap_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/map/basemaps/basemap_record.h"
#include "geometry/elements/shapes.h"

namespace corvane {
namespace {

using geometry::CAD_TYPE;
using geometry::CPoint2D;

constexpr double kShortest = 1e-9;
/// A circle stops this short of its start, so that its start and end stay two points.
constexpr double kCircleGap = 4.84813681109536e-6;  // one second of arc, in radians
constexpr qsizetype kLongestName = 16;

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

/// `angle` in radians counter-clockwise from the drawing's east.
CPoint2D OnCircle(const CPoint2D& centre, double radius, double angle) {
  return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

/// Arcs are kept only where the placement keeps their sense of turning.
Turn Sense(const CBasemap& basemap, Turn turn) {
  const geometry::CAffine& placement = basemap.GetTransformation();
  if (!placement.IsSet()) return turn;
  const auto& m = placement.GetForward().elements;
  const bool mirrored = m[0] * m[4] - m[1] * m[3] < 0;
  return mirrored ? (turn == Turn::Left ? Turn::Right : Turn::Left) : turn;
}

/// A drawing gives elevations when it has them all; a drawing all at 0 is a flat one, which DXF cannot tell from a
/// drawing at elevation 0, and is given no profile.
bool HasElevations(std::initializer_list<double> elevations) {
  return std::ranges::all_of(elevations, [](double z) { return IsSet(z); }) &&
         std::ranges::any_of(elevations, [](double z) { return z != 0; });
}

bool HasElevations(const geometry::CPolyline& vertices) {
  const auto points = vertices.GetPoints();
  return vertices.HasVertical() &&
         std::ranges::any_of(points, [](const geometry::CPoint3D& point) { return point.z() != 0; });
}

/// The piece just appended, with the profile from one elevation to the other over its length.
void AppendPiece(CPolyRecord& line, std::unique_ptr<CSegment> piece, double fromZ, double toZ, bool profile) {
  const double length = piece->GetLength();
  line.AppendAlignmentSegment(std::move(piece));
  if (profile)
    line.AppendAlignmentSegment(
        std::make_unique<CVerticalLineSegment>(CLocation{0, 0, fromZ}, CLocation{length, 0, toZ}));
}

void AddArc(CPolyRecord& line, const CBasemap& basemap, const CPoint2D& start, const CPoint2D& centre,
            const CPoint2D& end, Turn turn, double z) {
  AppendPiece(line,
              std::make_unique<CArcSegment>(OnGrid(basemap, start, z), OnGrid(basemap, centre, z),
                                            OnGrid(basemap, end, z), Sense(basemap, turn)),
              z, z, HasElevations({z}));
}

/// The file's kind in a word, for the line's name.
QString SourceWord(const CBasemap& basemap) {
  switch (GetBasemapFileKind(basemap.GetFilePath())) {
    case BasemapFileKind::Shp:
      return QStringLiteral("SHP");
    case BasemapFileKind::Osm:
      return QStringLiteral("OSM");
    default:
      return QStringLiteral("DXF");
  }
}

}  // namespace

std::unique_ptr<CPolyRecord> MakeBasemapLine(const geometry::CCADElement& element, const CBasemap& basemap) {
  auto line = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  line->SetOwnerKind(PolyOwnerKind::Basemap);
  line->SetName(QStringLiteral("%1 (%2)").arg(element.GetLayerName(), SourceWord(basemap)).left(kLongestName));
  const CAD_TYPE type = element.GetType();

  if (type == CAD_TYPE::CAD_CIRCLE) {
    const auto& circle = static_cast<const geometry::CCADCircle&>(element);
    if (circle.m_dRadius < kShortest) return nullptr;
    const CPoint2D centre = circle.m_ptCenter;
    const double z = circle.m_ptCenter.z();
    // From due east counter-clockwise round to one second of arc short of it.
    const CPoint2D start = OnCircle(centre, circle.m_dRadius, 0);
    line->SetStartLocation(OnGrid(basemap, start, z));
    AddArc(*line, basemap, start, centre, OnCircle(centre, circle.m_dRadius, -kCircleGap), Turn::Left, z);
    return line;
  }
  if (type == CAD_TYPE::CAD_ARC) {
    const auto& arc = static_cast<const geometry::CCADArc&>(element);
    if (arc.GetRadius() < kShortest) return nullptr;
    const CPoint2D centre = arc.GetRadiusPoint();
    const double z = arc.GetRadiusPoint().z();
    const CPoint2D start = OnCircle(centre, arc.GetRadius(), Radians(arc.GetStartAngle()));
    line->SetStartLocation(OnGrid(basemap, start, z));
    AddArc(*line, basemap, start, centre, OnCircle(centre, arc.GetRadius(), Radians(arc.GetEndAngle())), Turn::Left, z);
    return line;
  }
  if (type != CAD_TYPE::CAD_POLYLINE) return nullptr;

  const geometry::CPolyline* vertices = element.GetPoints();
  if (!vertices || vertices->GetNumPoints() < 2) return nullptr;
  const bool profile = HasElevations(*vertices);
  line->SetStartLocation(OnGrid(basemap, vertices->GetPoint(0), vertices->GetPointZ(0)));
  for (int i = 0; i + 1 < vertices->GetNumPoints(); ++i) {
    const geometry::CPoint3D from = vertices->GetPoint(i);
    const geometry::CPoint3D to = vertices->GetPoint(i + 1);
    if (from.Plan().GetDistance(to.Plan()) < kShortest) continue;
    const double bulge = vertices->GetPointBulgeFactor(i);
    std::unique_ptr<CSegment> piece;
    if (bulge == 0 || !std::isfinite(bulge)) {
      piece = std::make_unique<CLineSegment>(OnGrid(basemap, from, from.z()), OnGrid(basemap, to, to.z()));
    } else {
      piece = std::make_unique<CArcSegment>(
          OnGrid(basemap, from, from.z()), OnGrid(basemap, BulgeCentre(from, to, bulge), from.z()),
          OnGrid(basemap, to, to.z()), Sense(basemap, bulge > 0 ? Turn::Left : Turn::Right));
    }
    AppendPiece(*line, std::move(piece), from.z(), to.z(), profile);
  }
  return line->HasNoHorizontalSegments() ? nullptr : std::move(line);
}

}  // namespace corvane
