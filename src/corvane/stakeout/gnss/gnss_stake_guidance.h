#pragma once

#include <QString>

#include "corvane/core/location.h"
#include "platform/resource_ids.h"

// The guidance of GNSS staking: how the surveyor with the rover reaches a design location, worked out from the rover's
// grid position. The live staking screen and the stake page after it show the same rows.

namespace corvane {

/// What the two guidance rows refer to, as the "GpsDirection" setting chooses.
enum class GnssGuidanceMode { NorthEast = 0, DirectionDistance = 1, AlongTravel = 2 };

/// Within this distance of the design point the along-travel guidance, and the close-range view, take over: 3 m, or
/// 10 ft in a feet job.
[[nodiscard]] double GnssNearDistance();
/// The step by which the direction indicator's range grows: 9 m, or 30 ft in a feet job.
[[nodiscard]] double GnssRangeStep();

/// The indicator's range for the distance to the design point: kept while it stays within one step of the distance,
/// else the distance raised to the next whole multiple of the step.
[[nodiscard]] double NextDisplayRange(double range, double distance, double step);

/// The design location seen from the rover along a direction: `along` ahead (negative behind) and `across` to the
/// side, `left` when the design location lies counter-clockwise of the direction.
struct TravelOffsets {
  double along = 0;
  double across = 0;
  bool left = false;
};
[[nodiscard]] TravelOffsets ComputeTravelOffsets(const CLocation& rover, const CLocation& design, double direction);

/// One guidance row: its label and value texts.
struct GuidanceRow {
  QString label;
  QString value;
};
struct GnssGuidanceRows {
  GuidanceRow first;
  GuidanceRow second;
  GuidanceRow cutFill;
  /// Design elevation minus rover elevation; unset without both elevations.
  double dz = kUnset;
};

/// The rows for a rover at `rover`. In the along-travel mode `travelDirection` is the direction against which the
/// near guidance is shown; farther than the near distance the rows are direction and distance.
[[nodiscard]] GnssGuidanceRows ComputeGnssGuidance(const CLocation& rover, const CLocation& design,
                                                   GnssGuidanceMode mode, double travelDirection);
/// The labels before any position, by mode.
[[nodiscard]] GnssGuidanceRows EmptyGnssGuidance(GnssGuidanceMode mode);

[[nodiscard]] GnssGuidanceMode GnssGuidanceModeSetting();

}  // namespace corvane
