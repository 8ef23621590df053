#pragma once

#include "geometry/elements/shapes.h"

namespace geometry {

/// Elements that are treated as one, such as a symbol or a point with its label. It owns them.
class CCADBlock : public ElementKind<CCADBlock, CAD_TYPE::CAD_BLOCK> {
 public:
  /// Elements are moved by the base point as they are added.
  explicit CCADBlock(const CPoint3D& base = {}) : m_ptBase(base) {}
  CCADBlock(const CCADBlock& other);
  CCADBlock& operator=(const CCADBlock&) = delete;

  void AddObject(std::unique_ptr<CCADElement> element);
  void Clear() { m_Elements.clear(); }

  int GetNumElements() const { return static_cast<int>(m_Elements.size()); }
  /// Null for an index out of range.
  CCADElement* GetElement(int index) const;
  /// The next element of that type from `index` on, which then moves past it; null when there is no more.
  CCADElement* FindElement(int& index, CAD_TYPE type) const;
  /// Among the block's own points: not its pixels, nor the points of blocks within it.
  CCADPoint* GetNearestPointElement(const CPoint2D& position) const;

  using CCADElement::Move;
  void Draw(const CGeomTransformer& view, QPainter& painter, bool selected) const override;
  void Move(double dx, double dy, double dz) override;
  void Resize(const CPoint2D& origin, double sx, double sy) override;
  void ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) override;
  void UnitConversion(double factor) override;
  CRect2D GetExtents() const override;
  double DistanceTo(const CPoint2D& point) const override;
  int GetNumPoints() const override;

  // The first element that has a font or a text answers, and all that have one take the new one.
  bool HasFont() const override { return FirstWith(&CCADElement::HasFont) != nullptr; }
  bool HasText() const override { return FirstWith(&CCADElement::HasText) != nullptr; }
  QString GetFont() const override;
  QString GetText() const override;
  void SetFont(const QString& face) override;
  void SetText(const QString& text) override;

 private:
  const CCADElement* FirstWith(bool (CCADElement::*has)() const) const;

  CPoint3D m_ptBase;
  std::vector<std::unique_ptr<CCADElement>> m_Elements;
};

}  // namespace geometry
