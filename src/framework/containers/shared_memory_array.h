#pragma once

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace framework {

/// A growable array with checked indices: misuse throws std::invalid_argument and changes nothing.
/// It never deletes what a raw pointer points to. Not locked.
template <typename Type>
class CSharedMemoryArray {
 public:
  using value_type = Type;

  CSharedMemoryArray() = default;
  CSharedMemoryArray(std::initializer_list<Type> values) : m_items(values) {}

  [[nodiscard]] int GetSize() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] bool IsEmpty() const { return m_items.empty(); }

  [[nodiscard]] const Type& GetAt(int index) const { return m_items[Checked(index)]; }
  [[nodiscard]] Type& ElementAt(int index) { return m_items[Checked(index)]; }
  const Type& operator[](int index) const { return GetAt(index); }
  Type& operator[](int index) { return ElementAt(index); }

  /// New elements are zeroed or default-constructed.
  void SetSize(int size) {
    Require(size >= 0);
    if (size == 0) return RemoveAll();
    m_items.resize(static_cast<std::size_t>(size));
  }

  void SetAtGrow(int index, Type value) {
    if (index >= GetSize()) m_items.resize(static_cast<std::size_t>(index) + 1);
    ElementAt(index) = std::move(value);
  }

  /// Returns the new element's index.
  int Add(Type value) {
    m_items.push_back(std::move(value));
    return GetSize() - 1;
  }

  /// An index past the end grows the array up to it.
  void InsertAt(int index, Type value) {
    Require(index >= 0);
    if (index > GetSize()) SetSize(index);
    m_items.insert(m_items.begin() + index, std::move(value));
  }

  void RemoveAt(int index, int count = 1) {
    Require(index >= 0 && count >= 0 && count <= GetSize() - index);
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
  }

  /// Also frees the storage.
  void RemoveAll() { m_items = std::vector<Type>(); }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  friend bool operator==(const CSharedMemoryArray& a, const CSharedMemoryArray& b) { return a.m_items == b.m_items; }

 private:
  static void Require(bool valid) {
    if (!valid) throw std::invalid_argument("array index or count out of range");
  }

  std::size_t Checked(int index) const {
    Require(index >= 0 && index < GetSize());
    return static_cast<std::size_t>(index);
  }

  std::vector<Type> m_items;
};

}  // namespace framework
