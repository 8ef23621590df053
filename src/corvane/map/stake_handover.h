#pragma once

#include <memory>

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

class CPolyRecord;

/// What a map hands to the stake-out commands of the main window: a slot holds its object from the map's menu until the
/// next stake-out command of its kind takes it, whether or not the surveyor then finishes. Points are kept by name,
/// since the idle clean-up may delete a temporary one in between. For the user-interface thread.
struct StakeHandover {
  StakeHandover();
  ~StakeHandover();

  /// Empties every slot, as when the job that their objects belong to is left.
  void Clear();

  /// For stake points.
  QString point;
  /// For stake to a line: the line through two points, or a polyline, which wins when both are set.
  QString lineStart;
  QString lineEnd;
  std::unique_ptr<CPolyRecord> polyline;  ///< A copy, which shares the picked line's geometry.
  /// For define a location; null while none is handed over.
  CLocation location = CLocation::InitNull();
};

[[nodiscard]] StakeHandover& GetStakeHandover();

}  // namespace corvane
