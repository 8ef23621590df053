#pragma once

#include <QFont>

#include "geometry/elements/element.h"

namespace geometry {

/// A label beside a small cross, in the painter's own font at any zoom; or, as a marker, a note card. Its height in
/// world units, which stands in for the line width, serves only for its extents.
class CCADText : public ElementKind<CCADText, CAD_TYPE::CAD_TEXT> {
 public:
  explicit CCADText(QString text = {}, const CPoint3D& anchor = {}, double height = 0, bool marker = false)
      : m_Point(anchor), m_strText(std::move(text)), m_dHeight(height), m_bMarker(marker) {}

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override { m_Point.Move(dx, dy, dz); }
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override { m_Point.Scale(factor, factor); }
  CRect2D GetExtents() const override;
  double DistanceTo(const CPoint2D& point) const override { return point.GetDistance(m_Point); }
  double GetLineWidth() const override { return m_dHeight; }
  void SetLineWidth(double height) override { m_dHeight = height; }

  CPoint3D m_Point;
  QString m_strText;

 private:
  double m_dHeight;
  bool m_bMarker;
};

/// What the texts that grow with the zoom have in common: a font and an alignment.
class StyledTextElement : public CCADElement {
 public:
  /// From 100 to 900.
  int GetFontWeight() const { return m_dwWeight; }
  void SetFontWeight(int weight) { m_dwWeight = weight; }
  bool IsStyleBold() const { return m_dwWeight >= QFont::Bold; }
  bool IsStyleItalic() const { return m_italic; }
  bool IsStyleUnderlined() const { return m_underlined; }
  bool IsStyleStrikeout() const { return m_struckOut; }
  void ToggleStyleBold() { m_dwWeight = IsStyleBold() ? QFont::Normal : QFont::Bold; }
  void ToggleStyleItalic() { m_italic = !m_italic; }
  void ToggleStyleUnderline() { m_underlined = !m_underlined; }
  void ToggleStyleStrikeout() { m_struckOut = !m_struckOut; }

  Qt::Alignment GetAlignment() const { return m_dwAlignment; }
  void SetAlignment(Qt::Alignment alignment) { m_dwAlignment = alignment; }
  void SetHorizontalAlignment(Qt::AlignmentFlag side) {
    m_dwAlignment = (m_dwAlignment & Qt::AlignVertical_Mask) | side;
  }

  /// The face, weight and style; not the size.
  QFont GetLogFont() const;
  void SetLogFont(const QFont& font);

  double DistanceTo(const CPoint2D& point) const override;
  double GetLineWidth() const override { return 1; }

 protected:
  QFont FontOfHeight(double pixels) const;
  int LayoutFlags() const;

 private:
  Qt::Alignment m_dwAlignment = Qt::AlignLeft | Qt::AlignTop;
  int m_dwWeight = QFont::Normal;
  bool m_italic = false;
  bool m_underlined = false;
  bool m_struckOut = false;
};

/// Text with a height in world units and an angle in degrees, counter-clockwise.
class CCADTextExt : public ElementKind<CCADTextExt, CAD_TYPE::CAD_TEXTEXT, StyledTextElement> {
 public:
  CCADTextExt() = default;
  CCADTextExt(const QString& text, const CPoint3D& baselineStart, double height, double angle);

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override { m_Point.Move(dx, dy, dz); }
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override;
  CRect2D GetExtents() const override;

  CPoint3D m_Point;  ///< The text's top left corner.
  double m_dAngle = 0;
  double m_dHeight = 1;
};

/// Text whose lines share the height of an upright rectangle. Drawing fits the rectangle's width to the text.
class CCADTextScaled : public ElementKind<CCADTextScaled, CAD_TYPE::CAD_TEXTSCALED, StyledTextElement> {
 public:
  CCADTextScaled() = default;
  CCADTextScaled(const QString& text, const CRect2D& rect);
  CCADTextScaled(const QString& text, double left, double bottom, double height);

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double) override { m_rcText.OffsetRect(dx, dy); }
  /// The rectangle stays upright.
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override;
  CRect2D GetExtents() const override;

 private:
  CRect2D RefitWidth(double width) const;
  void ScaleAbout(const CPoint2D& origin, double sx, double sy);

  mutable CRect2D m_rcText;
};

}  // namespace geometry
