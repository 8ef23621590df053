#pragma once

#include <algorithm>
#include <initializer_list>
#include <list>
#include <utility>

#include "framework/containers/position.h"

namespace framework {

/// A doubly linked list, walked by range-for or by position. It never deletes what a raw pointer points to.
/// A null position or the head of an empty list throws std::invalid_argument. Not locked.
template <typename Type>
class CSharedMemoryList {
 public:
  using value_type = Type;
  using Position = ContainerPosition<std::list<Type>>;

  CSharedMemoryList() = default;
  CSharedMemoryList(std::initializer_list<Type> values) : m_items(values) {}

  [[nodiscard]] int GetCount() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] bool IsEmpty() const { return m_items.empty(); }

  [[nodiscard]] Position GetHeadPosition() const { return {m_items, m_items.begin()}; }
  [[nodiscard]] Position GetTailPosition() const { return Position::Last(m_items); }

  [[nodiscard]] Type& GetAt(Position position) { return *position.GetMutable(m_items); }
  [[nodiscard]] const Type& GetAt(Position position) const { return *position.Get(); }
  [[nodiscard]] Type& GetHead() { return GetAt(GetHeadPosition()); }
  [[nodiscard]] const Type& GetHead() const { return GetAt(GetHeadPosition()); }
  [[nodiscard]] Type& GetTail() { return GetAt(GetTailPosition()); }
  [[nodiscard]] const Type& GetTail() const { return GetAt(GetTailPosition()); }

  /// The element at the position, which then moves on (to null past either end).
  Type& GetNext(Position& position) { return GetAt(std::exchange(position, position.Next(m_items))); }
  const Type& GetNext(Position& position) const { return GetAt(std::exchange(position, position.Next(m_items))); }
  Type& GetPrev(Position& position) { return GetAt(std::exchange(position, position.Previous(m_items))); }
  const Type& GetPrev(Position& position) const { return GetAt(std::exchange(position, position.Previous(m_items))); }

  [[nodiscard]] Position Find(const Type& value) const {
    return {m_items, std::find(m_items.begin(), m_items.end(), value)};
  }

  /// Null when the index is out of range. Takes linear time.
  [[nodiscard]] Position FindIndex(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return {m_items, std::next(m_items.begin(), index)};
  }

  Position AddHead(Type value) { return Insert(m_items.begin(), std::move(value)); }
  Position AddTail(Type value) { return Insert(m_items.end(), std::move(value)); }

  /// A null position adds at the head.
  Position InsertBefore(Position position, Type value) {
    return position ? Insert(position.Get(), std::move(value)) : AddHead(std::move(value));
  }

  /// A null position adds at the tail.
  Position InsertAfter(Position position, Type value) {
    return position ? Insert(std::next(position.Get()), std::move(value)) : AddTail(std::move(value));
  }

  void RemoveAt(Position position) { m_items.erase(position.Get()); }
  Type RemoveHead() { return Take(GetHeadPosition()); }
  Type RemoveTail() { return Take(GetTailPosition()); }
  void RemoveAll() { m_items.clear(); }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  friend bool operator==(const CSharedMemoryList& a, const CSharedMemoryList& b) { return a.m_items == b.m_items; }

 private:
  Position Insert(typename Position::Iterator before, Type&& value) {
    return {m_items, m_items.insert(before, std::move(value))};
  }

  Type Take(Position position) {
    Type value = std::move(GetAt(position));
    RemoveAt(position);
    return value;
  }

  std::list<Type> m_items;
};

/// A list that can be kept in ascending order.
template <typename Type>
class CSortList : public CSharedMemoryList<Type> {
 public:
  /// The value goes in front of any that equal it.
  typename CSharedMemoryList<Type>::Position AddSorted(Type value) {
    auto position = this->GetHeadPosition();
    while (position && this->GetAt(position) < value) this->GetNext(position);
    return position ? this->InsertBefore(position, std::move(value)) : this->AddTail(std::move(value));
  }
};

}  // namespace framework
