#pragma once

namespace corvane {

/// What a typed text stands for.
struct ParsedValue {
  double value = 0;
  /// The value was converted from another unit or derived from points, so a field should show it in its own form.
  bool derived = false;
};

}  // namespace corvane
