#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace framework {

/// A place in a list or a tree, or null. It stays valid until its own element is removed.
template <typename Container>
class ContainerPosition {
 public:
  using Iterator = typename Container::const_iterator;

  ContainerPosition() = default;
  ContainerPosition(std::nullptr_t) {}
  /// Null for the container's end.
  ContainerPosition(const Container& container, Iterator iterator) {
    if (iterator != container.end()) m_iterator = iterator;
  }

  [[nodiscard]] static ContainerPosition Last(const Container& container) {
    return container.empty() ? ContainerPosition() : ContainerPosition(container, std::prev(container.end()));
  }

  explicit operator bool() const { return m_iterator.has_value(); }
  bool operator==(const ContainerPosition&) const = default;

  /// Throws std::invalid_argument for a null position, as do the operations below.
  [[nodiscard]] Iterator Get() const {
    if (!m_iterator) throw std::invalid_argument("null position");
    return *m_iterator;
  }

  /// Erasing an empty range is the standard way to turn a constant iterator into a mutable one.
  [[nodiscard]] typename Container::iterator GetMutable(Container& container) const {
    return container.erase(Get(), Get());
  }

  [[nodiscard]] ContainerPosition Next(const Container& container) const { return {container, std::next(Get())}; }

  [[nodiscard]] ContainerPosition Previous(const Container& container) const {
    return Get() == container.begin() ? ContainerPosition() : ContainerPosition(container, std::prev(Get()));
  }

 private:
  std::optional<Iterator> m_iterator;
};

}  // namespace framework
