/*
 * Keeps rectangles by id and finds those near a query through a quadtree. CSearchTree holds the
 * full list in `m_rects`, while the nodes hold only ids, so the tree can be refilled from the list
 * at any time. An element outside the limits just sets `m_overflow`; the next search calls
 * Rebuild() before it descends, which is why searching is not a const operation.
 */
#include "geometry/search_tree.h"

#include <algorithm>

namespace geometry {
namespace {

constexpr double kRebuildMargin = 0.01;  // of the size, on each side

/// A null rectangle, or one from a damaged drawing, is kept but can never be found.
bool HasPlace(const CRect2D& rect) {
  // The width of a null rectangle overflows to infinity, so this one test covers null, infinite
  // and NaN limits.
  return std::isfinite(rect.GetWidth()) && std::isfinite(rect.GetHeight());
}

}  // namespace

std::atomic<unsigned> CSearchNode::s_MaxLevel = 7;

void CSearchNode::AddElement(ElementId id, const CRect2D& rect) {
  // An element over the centre would go into all four quadrants, so it stays here; any other
  // touches at most two. In limits of 0 to 100 both ways, a square from 10 to 20 sinks to the node
  // from 0 to 25, whose centre 12.5 it covers.
  if (m_level >= s_MaxLevel || rect.PtInRect(m_limits.GetCenterPoint())) {
    m_elements.push_back(id);
    return;
  }
  for (const CHILDNUMBER number : kQuadrants) {
    if (Quadrant(number).IsOverlap(rect)) AddChild(number).AddElement(id, rect);
  }
}

void CSearchNode::DeleteElement(ElementId id, const CRect2D& rect) {
  // A node either keeps an element or passes it down, so nothing below needs a look once the id is
  // found. `rect` must be the one it was added with, or the descent may miss a copy.
  if (!m_limits.IsOverlap(rect) || std::erase(m_elements, id) > 0) return;
  for (const auto& child : m_children) {
    if (child) child->DeleteElement(id, rect);
  }
}

bool CSearchNode::InvokeCallbackForEveryElement(const CRect2D& query, const ElementVisitor& visitor) const {
  if (!m_limits.IsOverlap(query)) return true;
  // The visitor runs while `m_elements` is being iterated, so it must not add or delete elements
  // of this tree.
  if (std::ranges::any_of(m_elements, std::cref(visitor))) return false;
  return std::ranges::all_of(
      m_children, [&](const auto& child) { return !child || child->InvokeCallbackForEveryElement(query, visitor); });
}

CRect2D CSearchNode::Quadrant(CHILDNUMBER number) const {
  const CPoint2D centre = m_limits.GetCenterPoint();
  const bool left = number == CHILD_TOP_LEFT || number == CHILD_BOTTOM_LEFT;
  const bool top = number == CHILD_TOP_LEFT || number == CHILD_TOP_RIGHT;
  // The centre and one outer corner, in no fixed order; the constructor sorts them.
  return {centre.x(), left ? m_limits.minX : m_limits.maxX, centre.y(), top ? m_limits.maxY : m_limits.minY};
}

CSearchNode& CSearchNode::AddChild(CHILDNUMBER number) {
  auto& child = m_children[number];
  if (!child) child = std::make_unique<CSearchNode>(Quadrant(number), m_level + 1);
  return *child;
}

void CSearchTree::AddElement(ElementId id, const CRect2D& rect) {
  // The old entry has to leave the nodes while its old rectangle is still known, since that
  // rectangle leads to them.
  Delete(id);
  m_rects[id] = rect;
  if (!HasPlace(rect)) return;
  if (m_dataExtents) m_dataExtents->UnionRect(*m_dataExtents, rect);
  // A tree without limits has null ones, which contain nothing, so its first elements wait for
  // Rebuild().
  if (rect.IsInside(GetLimits()))
    m_root.AddElement(id, rect);
  else
    m_overflow = true;
}

bool CSearchTree::Delete(ElementId id) {
  const auto element = m_rects.extract(id);
  if (!element) return false;
  m_root.DeleteElement(id, element.mapped());
  // The box may have shrunk, which only a pass over the remaining elements can tell. This also
  // ends the life of a reference got from GetDataExtents().
  m_dataExtents.reset();
  return true;
}

void CSearchTree::Rebuild() {
  if (!std::exchange(m_overflow, false)) return;
  CRect2D limits;
  limits.UnionRect(GetLimits(), GetDataExtents());
  if (limits.IsRectNull()) return;
  // A width of 200 grows by 2 on each side, so that an element just past the old border does not
  // force another rebuild.
  limits.InflateRect(limits.GetWidth() * kRebuildMargin, limits.GetHeight() * kRebuildMargin);

  m_root = CSearchNode(limits);
  for (const auto& [id, rect] : m_rects) {
    if (HasPlace(rect)) m_root.AddElement(id, rect);
  }
}

bool CSearchTree::Find(const CRect2D& query, std::vector<ElementId>& ids) {
  TraverseElements(query, [&ids](ElementId id) {
    ids.push_back(id);
    return false;
  });
  return !ids.empty();
}

void CSearchTree::TraverseElements(const CRect2D& query, const ElementVisitor& visitor) {
  Rebuild();
  m_root.InvokeCallbackForEveryElement(query, visitor);
}

std::optional<CRect2D> CSearchTree::GetElement(ElementId id) const {
  const auto element = m_rects.find(id);
  if (element == m_rects.end()) return std::nullopt;
  return element->second;
}

const CRect2D& CSearchTree::GetDataExtents() {
  if (!m_dataExtents) {
    CRect2D& extents = m_dataExtents.emplace();
    for (const auto& [id, rect] : m_rects) {
      if (HasPlace(rect)) extents.UnionRect(extents, rect);
    }
  }
  return *m_dataExtents;
}

}  // namespace geometry
