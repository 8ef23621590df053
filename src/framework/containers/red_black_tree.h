#pragma once

#include <map>
#include <utility>

#include "framework/containers/position.h"

namespace framework {

/// An ordered map whose key comparison can be replaced; by default keys are ordered by their operator<.
/// Range-for gives (key, value) pairs in key order. It never deletes what a raw pointer points to. Not locked.
template <typename Key, typename Value>
class CRedBlackTree {
 public:
  /// Negative, zero or positive as the first key is less than, equal to or greater than the second.
  using CompareFunction = int (*)(const Key&, const Key&);

 private:
  struct Order {
    CompareFunction compare = nullptr;
    bool operator()(const Key& a, const Key& b) const { return compare ? compare(a, b) < 0 : a < b; }
  };
  using Map = std::map<Key, Value, Order>;

 public:
  using Position = ContainerPosition<Map>;

  CRedBlackTree() = default;
  explicit CRedBlackTree(CompareFunction compare) : m_items(Order{compare}) {}

  /// Elements already present are sorted anew.
  CRedBlackTree& SetCompareFunction(CompareFunction compare) {
    Map reordered(Order{compare});
    reordered.merge(m_items);
    m_items = std::move(reordered);
    return *this;
  }

  [[nodiscard]] int GetCount() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] bool IsEmpty() const { return m_items.empty(); }

  /// Null, and nothing changes, when the key is present. Ascending keys are appended in constant time.
  Position Insert(Key key, Value value) {
    const auto sizeBefore = m_items.size();
    const auto inserted = m_items.try_emplace(m_items.end(), std::move(key), std::move(value));
    return m_items.size() == sizeBefore ? Position() : Position(m_items, inserted);
  }

  /// A search that is not exact settles for the next greater key, or else the last.
  [[nodiscard]] Position FindTreeNode(const Key& key, bool exact = true) const {
    if (exact) return {m_items, m_items.find(key)};
    const Position notSmaller(m_items, m_items.lower_bound(key));
    return notSmaller ? notSmaller : GetTailPosition();
  }

  [[nodiscard]] bool Lookup(const Key& key, Value& value, bool exact = true) const {
    const Position position = FindTreeNode(key, exact);
    if (position) value = ValueOfNode(position);
    return static_cast<bool>(position);
  }

  [[nodiscard]] Position GetHeadPosition() const { return {m_items, m_items.begin()}; }
  [[nodiscard]] Position GetTailPosition() const { return Position::Last(m_items); }

  [[nodiscard]] const Key& KeyOfNode(Position position) const { return position.Get()->first; }
  [[nodiscard]] Value& ValueOfNode(Position position) { return position.GetMutable(m_items)->second; }
  [[nodiscard]] const Value& ValueOfNode(Position position) const { return position.Get()->second; }

  /// The value at the position, which then moves on (to null past either end).
  Value& GetNext(Position& position) { return ValueOfNode(std::exchange(position, position.Next(m_items))); }
  Value& GetPrev(Position& position) { return ValueOfNode(std::exchange(position, position.Previous(m_items))); }

  const Value& GetNext(Position& position) const {
    return ValueOfNode(std::exchange(position, position.Next(m_items)));
  }

  const Value& GetPrev(Position& position) const {
    return ValueOfNode(std::exchange(position, position.Previous(m_items)));
  }

  Value RemoveAt(Position position) { return std::move(m_items.extract(position.Get()).mapped()); }
  void RemoveAll() { m_items.clear(); }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  Map m_items;
};

}  // namespace framework
