#pragma once

#include "geodesy/definition.h"
#include "platform/unset.h"

namespace corvane {

[[nodiscard]] constexpr bool IsGridPointSet(const geodesy::GridPoint& point) {
  return platform::IsSet(point.northing) && platform::IsSet(point.easting);
}

/// Carries raw adjustments from one ground scale to another, about the false origin of their zone.
struct GroundRescaling {
  geodesy::GridPoint falseOrigin;
  /// The new scale over the old.
  double ratio = 1;

  [[nodiscard]] geodesy::HorizontalAdjustment Apply(geodesy::HorizontalAdjustment adjustment) const {
    adjustment.origin = Moved(adjustment.origin);
    adjustment.translation = adjustment.translation * ratio;
    return adjustment;
  }

  [[nodiscard]] geodesy::VerticalAdjustment Apply(geodesy::VerticalAdjustment adjustment) const {
    adjustment.origin = Moved(adjustment.origin);
    return adjustment;
  }

  [[nodiscard]] geodesy::GridPoint Moved(const geodesy::GridPoint& origin) const {
    return origin * ratio + falseOrigin * (1 - ratio);
  }
};

}  // namespace corvane
