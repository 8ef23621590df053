#pragma once

#include <mutex>
#include <utility>

namespace instruments {

/// A value that several threads share. It is only ever read as a copy and changed under its own mutex.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  Guarded(const Guarded& other) : m_value(other.Get()) {}
  Guarded& operator=(const Guarded& other) {
    Set(other.Get());
    return *this;
  }

  [[nodiscard]] T Get() const {
    const std::scoped_lock lock(m_mutex);
    return m_value;
  }

  void Set(T value) {
    const std::scoped_lock lock(m_mutex);
    m_value = std::move(value);
  }

  /// Calls `change(T&)` under the mutex and returns its result.
  template <class Change>
  auto Update(Change&& change) {
    const std::scoped_lock lock(m_mutex);
    return std::forward<Change>(change)(m_value);
  }

 private:
  mutable std::mutex m_mutex;
  T m_value{};
};

}  // namespace instruments
