#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "corvane/editors/point_editing.h"

// Changing the description, layer or elevation of several points at once.
namespace corvane {

/// The values to apply; what is not set is left as each point has it.
struct PointsChange {
  std::optional<QString> description;
  std::optional<CDbId> layerId;
  std::optional<double> elevation;

  [[nodiscard]] bool IsEmpty() const { return !description && !layerId && !elevation; }
};

struct PointsChangeResult {
  int changed = 0;
  int failed = 0;
};

/// Elevations may be changed together only for points keyed in on the grid whose elevation has no source of its own.
[[nodiscard]] bool CanChangeElevations(const std::vector<CPointRecord*>& points);
/// Asks, point by point, before elevations of points in use change. Nothing when the surveyor declines.
[[nodiscard]] std::optional<SetupsToClear> ConfirmElevationChanges(const std::vector<CPointRecord*>& points);
/// Asks before points move onto or off the control layer of `document`. False when the surveyor declines.
[[nodiscard]] bool ConfirmLayerChanges(const CCorvaneDoc& document, const std::vector<CPointRecord*>& points,
                                       const CDbId& layerId);
/// Writes each point that the change alters in `document`; a point that cannot be written is counted and the others
/// still are.
PointsChangeResult StoreEditedPoints(CCorvaneDoc& document, const std::vector<CPointRecord*>& points,
                                     const PointsChange& change);

}  // namespace corvane
