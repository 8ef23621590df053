#pragma once

#include <cmath>
#include <iomanip>

#include "corvane/core/location.h"
#include "support/test_kit.h"

namespace corvane {

inline constexpr double kTenthOfMillimetre = 1e-4;

/// Far enough from the origin for careless arithmetic to show.
inline constexpr CLocation kGridOrigin{612345.678, 5432109.876, 100.0};

inline void PrintTo(const CLocation& location, std::ostream* stream) {
  *stream << std::setprecision(12) << '(' << location.x << ", " << location.y << ", " << location.z << ')';
}

MATCHER_P2(LiesAt, east, north, "") {
  return std::hypot(arg.x - east, arg.y - north) < kTenthOfMillimetre;
}

}  // namespace corvane
