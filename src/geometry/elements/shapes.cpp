/*
 * Draws and transforms the basic shapes: points, pixels, circles, polylines, multipoints and arcs.
 * Drawing first skips what the view does not show, then converts world coordinates to device
 * pixels and paints with pens and brushes from the drawing tools. Transformations change the
 * stored world geometry itself. An arc is held twice, as a polyline and as a centre, radius and
 * two angles, so each of its changes must update both.
 */
#include "geometry/elements/shapes.h"

#include "framework/angles.h"
#include "geometry/angle_conversions.h"
#include "geometry/elements/drawing_tools.h"
#include "geometry/view_transformer.h"

namespace geometry {
namespace {

// In pixels.
constexpr int kSquareRadius = 3;
constexpr double kSmallestCircleRadius = 3.5;
constexpr double kLargestCircleRadius = 10'000;
constexpr double kSmallestOutline = 2;

void DrawPixel(const CCADElement& element, QPainter& painter, QPoint pixel) {
  // fillRect with a colour uses neither the painter's pen nor its brush, so there is nothing to
  // restore.
  painter.fillRect(QRect(pixel, QSize(1, 1)), ToQColor(element.GetFgColor()));
}

void DrawSquare(const CCADElement& element, QPainter& painter, QPoint centre, bool selected) {
  // A selected square is one pixel larger on each side, 8 across instead of 6, besides the
  // highlight that DrawShape gives it.
  const int radius = selected ? kSquareRadius + 1 : kSquareRadius;
  const QBrush brush = element.IsTransparent() ? QBrush() : QBrush(ToQColor(element.GetBgColor()));
  DrawShape(painter, OutlinePen(element, 1), brush, selected,
            [&] { painter.drawRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius); });
}

QPolygon ToPixels(const CPolyline& polyline, const CGeomTransformer& view) {
  CPolyline outline = polyline.Flattened();
  // Clipping is done in world coordinates, on the flattened outline, and is skipped when the whole
  // polyline lies inside the clip rectangle.
  if (const CRect2D clip = view.GetClipRect(); !polyline.IsInsideRect(clip)) outline = outline.Clip(clip);

  QPolygon pixels;
  pixels.reserve(outline.GetNumPoints());
  for (const CPoint3D& vertex : outline.GetPoints()) {
    const QPoint pixel = view.WorldToDevice(vertex);
    // Drops a vertex that falls on the same pixel as the one before it, which shortens dense lines
    // at small scales. Only neighbours are compared, so a line that comes back to an earlier pixel
    // keeps it.
    if (pixels.isEmpty() || pixels.back() != pixel) pixels.append(pixel);
  }
  return pixels;
}

}  // namespace

void CCADPoint::Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const {
  if (!view.IsInside(m_Point)) return;
  const QPoint pixel = view.WorldToDevice(m_Point);
  // A symbol index that is not in the icon table gives a null image, and the point is then drawn
  // as a square.
  if (const QImage symbol = GetIconSymbol(GetPointSymbolIndex()); !symbol.isNull()) {
    // Half the size is subtracted to centre the picture: a 32-pixel icon puts its pixel (16, 16)
    // on the point. An icon looks the same whether or not the point is selected.
    painter.drawImage(pixel - QPoint(symbol.width() / 2, symbol.height() / 2), symbol);
  } else {
    DrawSquare(*this, painter, pixel, selected);
  }
}

void CCADPoint::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  ScaleAndRotatePoint(m_Point, origin, sx, sy, angle);
}

void CCADPixel::Draw(const CGeomTransformer& view, QPainter& painter, bool) const {
  if (view.IsInside(m_Point)) DrawPixel(*this, painter, view.WorldToDevice(m_Point));
}

void CCADCircle::Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const {
  // By the pixel size, not by a corner's x, which is wrong under a base map that has been rotated.
  const double radius = m_dRadius / view.GetPixelSize();
  // The range test is written as a negation so that a radius that is not a number is skipped too,
  // as every comparison with it is false.
  if (!view.IsVisible(GetExtents()) || !(radius >= kSmallestCircleRadius && radius <= kLargestCircleRadius)) return;
  const QPoint centre = view.WorldToDevice(m_ptCenter);
  DrawShape(painter, OutlinePen(*this, m_dLineWidth), FillBrush(*this, painter), selected,
            [&] { painter.drawEllipse(centre, qRound(radius), qRound(radius)); });
}

void CCADCircle::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  ScaleAndRotatePoint(m_ptCenter, origin, sx, sy, angle);
  const auto [scaleX, scaleY] = Equalised(sx, sy);
  // A circle cannot become an ellipse, so with free factors the smaller magnitude sets the radius:
  // 2 and -3 double it.
  m_dRadius *= std::min(std::abs(scaleX), std::abs(scaleY));
}

void CCADCircle::UnitConversion(double factor) {
  m_ptCenter = m_ptCenter * factor;
  m_dRadius *= factor;
}

double CCADCircle::DistanceTo(const CPoint2D& point) const {
  const double distance = point.GetDistance(m_ptCenter);
  // Inside, the value is negative and falls towards the centre: 4 away gives -0.25, 0.5 away gives
  // -2, and the centre itself gives minus infinity. Where circles overlap, the one with the
  // nearest centre is therefore the best pick.
  return distance < m_dRadius ? -1 / distance : distance;
}

void CCADPolyline::Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const {
  const CRect2D& extents = m_Polyline.GetExtents();
  if (!view.IsVisible(extents)) return;
  // An outline under 2 pixels in both directions becomes a single pixel, which saves flattening
  // and clipping it. A long thin one is still drawn in full.
  if (std::max(extents.GetWidth(), extents.GetHeight()) < kSmallestOutline * view.GetPixelSize()) {
    DrawPixel(*this, painter, view.WorldToDevice(extents.TopLeft()));
    return;
  }

  // A thin black line is drawn with the caller's pen, which lets a map choose its own default.
  const bool hasOwnPen = m_dLineWidth >= 2 || GetFgColor() != MakeColor(0, 0, 0);
  const QPen pen = hasOwnPen ? OutlinePen(*this, m_dLineWidth) : painter.pen();
  const QPolygon pixels = ToPixels(m_Polyline, view);
  if (m_Polyline.IsClosed()) {
    DrawShape(painter, pen, FillBrush(*this, painter), selected, [&] { painter.drawPolygon(pixels); });
  } else {
    DrawShape(painter, pen, Qt::NoBrush, selected, [&] { painter.drawPolyline(pixels); });
  }
}

void CCADPolyline::Resize(const CPoint2D& origin, double sx, double sy) {
  // ScaleAndRotate below applies its factors as given, so the aspect ratio has to be settled here:
  // 2 and 3 become 3 and 3.
  const auto [scaleX, scaleY] = Equalised(sx, sy);
  ScaleAndRotate(origin, scaleX, scaleY, 0);
}

void CCADPolyline::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  // True only when exactly one factor is negative. Two negative factors amount to a half turn,
  // which leaves the bulges as they are.
  const bool mirrors = IsMirror(sx, sy);
  for (int i = 0; i < m_Polyline.GetNumPoints(); ++i) {
    CPoint3D vertex = m_Polyline.GetPoint(i);
    vertex.ScaleAbout(origin, sx, sy);
    vertex.Rotate(origin, angle);
    m_Polyline.SetPointAt(i, vertex);
    // A mirrored arc turns the other way between the same vertices.
    if (mirrors) std::ignore = m_Polyline.SetBulgeFactorAt(i, -m_Polyline.GetPointBulgeFactor(i));
  }
}

void CCADMultiPoint::Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const {
  // Visibility is tested for the set as a whole, so vertices outside the view are still passed to
  // the painter.
  if (!view.IsVisible(GetExtents())) return;
  for (const CPoint3D& vertex : m_Polyline.GetPoints())
    DrawSquare(*this, painter, view.WorldToDevice(vertex), selected);
}

CPoint3D CCADArc::GetStartPoint() const {
  // The angles are kept in degrees as directions, not azimuths, hence hrToRad and not
  // hrToRadAzimuth.
  return m_ptRadius.Traverse(hrToRad(m_dStartAngle), m_dRadius);
}

CPoint3D CCADArc::GetEndPoint() const {
  return m_ptRadius.Traverse(hrToRad(m_dEndAngle), m_dRadius);
}

void CCADArc::Move(double dx, double dy, double dz) {
  CCADPolyline::Move(dx, dy, dz);
  // The centre is stored apart from the vertices; without this step the start and end points would
  // stay behind.
  m_ptRadius.Move(dx, dy, dz);
}

void CCADArc::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  CCADPolyline::ScaleAndRotate(origin, sx, sy, angle);
  ScaleAndRotatePoint(m_ptRadius, origin, sx, sy, angle);
  const auto [scaleX, scaleY] = Equalised(sx, sy);
  m_dRadius *= std::min(std::abs(scaleX), std::abs(scaleY));
  if (scaleX < 0 || scaleY < 0) {
    // A negative factor turns the arc's directions; it still runs counter-clockwise from its start, which a mirror
    // makes the image of its end.
    const double sweep = m_dEndAngle - m_dStartAngle;
    // Example: an arc from 0 to 90 with factors -1 and 1 is a mirror, so the end at 90 is taken.
    // Its image is again 90, and the arc now runs from 90 to 180.
    const double start = hrToRad(IsMirror(scaleX, scaleY) ? m_dEndAngle : m_dStartAngle);
    m_dStartAngle = RadiansToDegrees(std::atan2(scaleY * std::sin(start), scaleX * std::cos(start)));
    // Adding the sweep keeps the arc's length and order. A second atan2 could wrap round and put
    // the end below the start.
    m_dEndAngle = m_dStartAngle + sweep;
  }
  // The rotation is added after the mirroring, in the same order as for the centre; added earlier,
  // it would be mirrored as well. The parameter is in radians and the fields are in degrees.
  m_dStartAngle += RadiansToDegrees(angle);
  m_dEndAngle += RadiansToDegrees(angle);
}

void CCADArc::UnitConversion(double factor) {
  CCADPolyline::UnitConversion(factor);
  // Coordinates and radius change with the unit, while the angles do not.
  m_ptRadius = m_ptRadius * factor;
  m_dRadius *= factor;
}

}  // namespace geometry
