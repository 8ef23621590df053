/*
 * Makes a group of owned elements behave as one. Drawing and edits are passed on to the elements,
 * while extents, distance and point count are gathered from them. The base point shifts an element
 * once, on entry, and does not follow later moves of the block.
 */
#include "geometry/elements/block.h"

#include <algorithm>

namespace geometry {

CCADBlock::CCADBlock(const CCADBlock& other) : ElementKind(other), m_ptBase(other.m_ptBase) {
  // Each element is cloned, so the two blocks share none. The clones bypass AddObject because they
  // already contain the base point's shift.
  for (const auto& element : other.m_Elements) m_Elements.push_back(element->Copy());
}

void CCADBlock::AddObject(std::unique_ptr<CCADElement> element) {
  // The element must not be null. An unset base height counts as 0, so it leaves the element's
  // heights alone.
  element->Move(m_ptBase.x(), m_ptBase.y(), IsSet(m_ptBase.z()) ? m_ptBase.z() : 0);
  m_Elements.push_back(std::move(element));
}

CCADElement* CCADBlock::GetElement(int index) const {
  return index >= 0 && index < GetNumElements() ? m_Elements[index].get() : nullptr;
}

CCADElement* CCADBlock::FindElement(int& index, CAD_TYPE type) const {
  // A negative index starts at 0. For a point, a text and a point, successive searches for points
  // move the index from 0 to 1 and then to 3; the next finds nothing and leaves it at 3.
  for (int at = std::max(index, 0); at < GetNumElements(); ++at) {
    if (m_Elements[at]->GetType() != type) continue;
    index = at + 1;
    return m_Elements[at].get();
  }
  return nullptr;
}

CCADPoint* CCADBlock::GetNearestPointElement(const CPoint2D& position) const {
  CCADElement* nearest = nullptr;
  for (int index = 0; CCADElement* point = FindElement(index, CAD_TYPE::CAD_POINT);) {
    // The loop needs no step because FindElement advances the index. The strict comparison lets
    // the first of two equally near points win.
    if (!nearest || point->DistanceTo(position) < nearest->DistanceTo(position)) nearest = point;
  }
  return static_cast<CCADPoint*>(nearest);
}

void CCADBlock::Draw(const CGeomTransformer& view, QPainter& painter, bool) const {
  // The block's selection is not passed on, so its elements are drawn as unselected.
  for (const auto& element : m_Elements) element->Draw(view, painter, false);
}

void CCADBlock::Move(double dx, double dy, double dz) {
  // Only the block's own flag is asked here, and it stops the move for the whole group.
  if (!CanMove()) return;
  for (const auto& element : m_Elements) element->Move(dx, dy, dz);
}

void CCADBlock::Resize(const CPoint2D& origin, double sx, double sy) {
  if (!CanResize()) return;
  for (const auto& element : m_Elements) element->Resize(origin, sx, sy);
}

void CCADBlock::ScaleAndRotate(const CPoint2D& origin, double sx, double sy, double angle) {
  if (!CanResize()) return;
  for (const auto& element : m_Elements) element->ScaleAndRotate(origin, sx, sy, angle);
}

void CCADBlock::UnitConversion(double factor) {
  // Unlike resizing, this does not ask CanResize, so a locked block is converted too.
  for (const auto& element : m_Elements) element->UnitConversion(factor);
}

CRect2D CCADBlock::GetExtents() const {
  CRect2D extents;
  for (const auto& element : m_Elements) extents.UnionRect(extents, element->GetExtents());
  return extents;
}

double CCADBlock::DistanceTo(const CPoint2D& point) const {
  // An empty block answers with this largest value. Taking the minimum also lets a negative
  // distance, from inside a circle or text, win.
  double nearest = CRect2D::kLargest;
  for (const auto& element : m_Elements) nearest = std::min(nearest, element->DistanceTo(point));
  return nearest;
}

int CCADBlock::GetNumPoints() const {
  int count = 0;
  for (const auto& element : m_Elements) count += element->GetNumPoints();
  return count;
}

QString CCADBlock::GetFont() const {
  const CCADElement* element = FirstWith(&CCADElement::HasFont);
  // The fallback reads the block's own attribute or the default face. It has to name the base
  // class, as a plain GetFont() would call this method again.
  return element ? element->GetFont() : CCADElement::GetFont();
}

QString CCADBlock::GetText() const {
  const CCADElement* element = FirstWith(&CCADElement::HasText);
  return element ? element->GetText() : QString();
}

void CCADBlock::SetFont(const QString& face) {
  for (const auto& element : m_Elements) {
    if (element->HasFont()) element->SetFont(face);
  }
}

void CCADBlock::SetText(const QString& text) {
  for (const auto& element : m_Elements) {
    if (element->HasText()) element->SetText(text);
  }
}

const CCADElement* CCADBlock::FirstWith(bool (CCADElement::*has)() const) const {
  // The member pointer dispatches virtually, so a nested block answers for the elements within it.
  const auto element = std::ranges::find_if(m_Elements, has);
  return element == m_Elements.end() ? nullptr : element->get();
}

}  // namespace geometry
