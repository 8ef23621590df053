#pragma once

#include <any>
#include <vector>

#include "framework/namespace.h"

namespace framework {

/// One value that an input row remembers from one run of a screen to the next.
class CPersistObject {
 public:
  template <typename Value>
  explicit CPersistObject(Value value) : m_value(std::move(value)) {}

  /// Copies the value out if it is of that very type, and otherwise leaves `value` alone.
  template <typename Value>
  bool Read(Value& value) const {
    const auto* held = std::any_cast<Value>(&m_value);
    if (held) value = *held;
    return held != nullptr;
  }

 private:
  std::any m_value;
};

using PersistentValueList = std::vector<CPersistObject>;

}  // namespace framework
