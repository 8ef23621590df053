#pragma once

#include <functional>
#include <utility>

#include "framework/namespace.h"

namespace framework {

/// Keeps `forget` until `owner` calls `ForgetForTheRun` with it, and runs it in `ForgetRunMemory`.
void RememberForTheRun(const void* owner, std::function<void()> forget);
void ForgetForTheRun(const void* owner);

/// Puts every program-wide memory back as a new start of the program finds it. For tests, which all run in one process
/// and must each start as a new program would; the program itself never calls it. On the user-interface thread.
void ForgetRunMemory();

/// What the program keeps for the rest of its run, as a screen's last choice or the settings read at start: a value
/// that lives as long as the program and starts as `Value{}`. Hold it in a function's static.
///
///     CPastResults& GetPastResults() {
///       static framework::RunMemory<CPastResults> results;
///       return *results;
///     }
template <class Value>
class RunMemory {
 public:
  RunMemory() {
    RememberForTheRun(this, [this] { m_value = Value{}; });
  }
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;
  ~RunMemory() { ForgetForTheRun(this); }

  [[nodiscard]] Value& operator*() { return m_value; }
  [[nodiscard]] Value* operator->() { return &m_value; }

 private:
  Value m_value{};
};

}  // namespace framework
