#pragma once

#include "geometry/elements/element.h"

namespace geometry {

/// Tells the reader of a base map how far loading has come. It has no geometry.
class CCADProgress : public ElementKind<CCADProgress, CAD_TYPE::CAD_PROGRESS> {
 public:
  using CCADElement::Move;
  void Draw(const CGeomTransformer&, QPainter&, bool) const override {}
  void Move(double, double, double) override {}
  void ScaleAndRotate(const CPoint2D&, double, double, double) override {}
  void UnitConversion(double) override {}
  CRect2D GetExtents() const override { return {}; }
  double DistanceTo(const CPoint2D&) const override { return kUnset; }
  double GetLineWidth() const override { return kUnset; }
  int GetNumPoints() const override { return 0; }
};

/// Drawn with its symbol or, without one, as a small square.
class CCADPoint : public ElementKind<CCADPoint, CAD_TYPE::CAD_POINT> {
 public:
  explicit CCADPoint(const CPoint3D& position = {}) : m_Point(position) {}

  int GetPointSymbolIndex() const { return GetHatchIndex(); }
  void SetPointSymbolIndex(int index) { SetHatchIndex(index); }

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override { m_Point.Move(dx, dy, dz); }
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override { m_Point = m_Point * factor; }
  CRect2D GetExtents() const override { return CRect2D::Around(m_Point, 0); }
  double DistanceTo(const CPoint2D& point) const override { return point.GetDistance(m_Point); }

  CPoint3D m_Point;
};

class CCADPixel : public ElementKind<CCADPixel, CAD_TYPE::CAD_PIXEL, CCADPoint> {
 public:
  using ElementKind::ElementKind;

  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
};

/// Picked by its centre, not by its outline.
class CCADCircle : public ElementKind<CCADCircle, CAD_TYPE::CAD_CIRCLE> {
 public:
  CCADCircle() = default;
  CCADCircle(const CPoint3D& centre, double radius) : m_ptCenter(centre), m_dRadius(std::abs(radius)) {}

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override { m_ptCenter.Move(dx, dy, dz); }
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override;
  CRect2D GetExtents() const override { return CRect2D::Around(m_ptCenter, m_dRadius); }
  double DistanceTo(const CPoint2D& point) const override;
  double GetLineWidth() const override { return m_dLineWidth; }
  void SetLineWidth(double width) override { m_dLineWidth = width; }

  CPoint3D m_ptCenter;
  double m_dRadius = 0;

 private:
  double m_dLineWidth = 1;
};

/// Filled when it is closed and not transparent.
class CCADPolyline : public ElementKind<CCADPolyline, CAD_TYPE::CAD_POLYLINE> {
 public:
  explicit CCADPolyline(double lineWidth = 1) : m_dLineWidth(lineWidth) {}

  void AddPoint(const CPoint3D& point, double bulge = 0) { m_Polyline.AddPoint(point, bulge); }

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override { m_Polyline.Move(dx, dy, dz); }
  void Resize(const CPoint2D& origin, double sx, double sy) override;
  /// Takes the factors as given, whatever the aspect-ratio flag says.
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override { m_Polyline.Scale(factor, factor, factor); }
  CRect2D GetExtents() const override { return m_Polyline.GetExtents(); }
  double DistanceTo(const CPoint2D& point) const override { return m_Polyline.DistanceTo(point); }
  double GetLineWidth() const override { return m_dLineWidth; }
  void SetLineWidth(double width) override { m_dLineWidth = width; }
  int GetNumPoints() const override { return m_Polyline.GetNumPoints(); }
  const CPolyline* GetPoints() const override { return &m_Polyline; }

  CPolyline m_Polyline;

 private:
  double m_dLineWidth;
};

/// A small square on every vertex.
class CCADMultiPoint : public ElementKind<CCADMultiPoint, CAD_TYPE::CAD_MULTIPOINT, CCADPolyline> {
 public:
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
};

/// Runs counter-clockwise from its start angle to its end angle, both in degrees from +x. It is drawn and picked by the
/// inherited polyline, which whoever makes the arc fills; the exact figures are for turning it into a job's line.
class CCADArc : public ElementKind<CCADArc, CAD_TYPE::CAD_ARC, CCADPolyline> {
 public:
  using ElementKind::ElementKind;

  void SetRadiusPoint(const CPoint3D& centre) { m_ptRadius = centre; }
  void SetRadius(double radius) { m_dRadius = radius; }
  void SetStartAngle(double degrees) { m_dStartAngle = degrees; }
  void SetEndAngle(double degrees) { m_dEndAngle = degrees; }
  CPoint3D GetRadiusPoint() const { return m_ptRadius; }
  double GetRadius() const { return m_dRadius; }
  double GetStartAngle() const { return m_dStartAngle; }
  double GetEndAngle() const { return m_dEndAngle; }
  CPoint3D GetStartPoint() const;
  CPoint3D GetEndPoint() const;

  using CCADElement::Move;
  void Move(double dx, double dy, double dz) override;
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override;

 private:
  CPoint3D m_ptRadius;
  double m_dRadius = 0;
  double m_dStartAngle = 0;
  double m_dEndAngle = 0;
};

}  // namespace geometry
