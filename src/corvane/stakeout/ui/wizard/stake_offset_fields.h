#pragma once

#include <functional>
#include <optional>

#include "corvane/namespace.h"
#include "framework/ui/data_exchange.h"

namespace corvane {

class CCompoundControl;

/// The offsets from a staked point that the road and offset stake pages take, each on a check of its own: a
/// horizontal one outward from the point, in a distance row, and a vertical one downward. Metres.
struct StakeOffsets {
  bool& horizontalOn;
  double& horizontal;
  bool& verticalOn;
  double& vertical;
};

/// Exchanges the checks and the offsets that are on, and enables each value with its check. When saving, the
/// vertical offset must lie within 100 m, and the horizontal one must not take the point across the line: below
/// the limit, when there is one, the exchange fails naming it.
void DDX_StakeOffsets(CDataExchange& dx, CCompoundControl& horizontalRow, const StakeOffsets& offsets,
                      const std::function<std::optional<double>()>& horizontalLimit);

}  // namespace corvane
