#pragma once

#include <benchmark/benchmark.h>

#include <string>

/// A figure that a benchmark is held to. It is reported as the counter `name`, and its limit beside it as
/// `name` + `kLimitSuffix`; once every benchmark has run, `make bench` lists each such figure with its limit and fails
/// when one exceeds it (see check_targets.cmake).
inline constexpr const char* kLimitSuffix = "_at_most";

inline void HoldAtMost(benchmark::State& state, const std::string& name, double figure, double limit) {
  state.counters[name] = figure;
  state.counters[name + kLimitSuffix] = limit;
}
