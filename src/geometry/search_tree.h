#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "geometry/rect.h"

namespace geometry {

using ElementId = std::uint32_t;

/// Is given an element's id, and answers true to stop the search.
using ElementVisitor = std::function<bool(ElementId)>;

/// A node of CSearchTree's quadtree. An element sinks into every quadrant that it touches, until it covers a node's
/// centre or reaches the deepest level.
class CSearchNode {
 public:
  explicit CSearchNode(const CRect2D& limits = {}, unsigned level = 0) : m_limits(limits), m_level(level) {}

  const CRect2D& GetLimits() const { return m_limits; }

  void AddElement(ElementId id, const CRect2D& rect);
  void DeleteElement(ElementId id, const CRect2D& rect);
  /// Visits the elements of every node that the query touches; false if the visitor stopped it.
  bool InvokeCallbackForEveryElement(const CRect2D& query, const ElementVisitor& visitor) const;

  /// For all trees that are filled afterwards; at least 2.
  static void SetMaxLevel(unsigned level) { s_MaxLevel = std::max(level, 2U); }
  static unsigned GetMaxLevel() { return s_MaxLevel; }

 private:
  enum CHILDNUMBER { CHILD_TOP_LEFT, CHILD_TOP_RIGHT, CHILD_BOTTOM_LEFT, CHILD_BOTTOM_RIGHT };
  static constexpr std::array kQuadrants{CHILD_TOP_LEFT, CHILD_TOP_RIGHT, CHILD_BOTTOM_LEFT, CHILD_BOTTOM_RIGHT};

  CRect2D Quadrant(CHILDNUMBER number) const;
  CSearchNode& AddChild(CHILDNUMBER number);

  static std::atomic<unsigned> s_MaxLevel;
  CRect2D m_limits;
  unsigned m_level;
  std::array<std::unique_ptr<CSearchNode>, kQuadrants.size()> m_children;
  std::vector<ElementId> m_elements;
};

/// Finds rectangles by place. A search misses nothing, but gives only candidates: an id may come twice, and its
/// rectangle may lie just beside the query. Elements beyond the limits wait until Rebuild(), or the next search, widens
/// the tree.
class CSearchTree {
 public:
  CSearchTree() = default;
  explicit CSearchTree(const CRect2D& limits) : m_root(limits) {}

  /// Replaces an element of the same id.
  void AddElement(ElementId id, const CRect2D& rect);
  /// False if there is no such element.
  bool Delete(ElementId id);
  void Clear() { *this = {}; }
  void Rebuild();

  /// Appends the candidates, and says whether `ids` now holds any.
  bool Find(const CRect2D& query, std::vector<ElementId>& ids);
  void TraverseElements(const CRect2D& query, const ElementVisitor& visitor);

  bool IsElementInTree(ElementId id) const { return m_rects.contains(id); }
  std::optional<CRect2D> GetElement(ElementId id) const;
  std::size_t GetCount() const { return m_rects.size(); }
  const CRect2D& GetLimits() const { return m_root.GetLimits(); }
  bool IsOverflow() const { return m_overflow; }
  /// The box round all elements; null for an empty tree.
  const CRect2D& GetDataExtents();

 private:
  CSearchNode m_root;
  std::unordered_map<ElementId, CRect2D> m_rects;
  std::optional<CRect2D> m_dataExtents;
  bool m_overflow = false;
};

}  // namespace geometry
