#pragma once

#include <QString>

#include "corvane/core/location.h"
#include "corvane/stakeout/slope/point_slope_values.h"

namespace corvane {

/// Which slope the rod is compared with: chosen from where the rod lies, or fixed by the surveyor.
enum class PointSlopeSideChoice { Automatic = 0, Cut = 1, Fill = 2 };

/// The texts that the point slope display shows of a solution; "---" where a value is not known.
struct PointSlopeReadouts {
  QString sideLabel;
  QString slope;
  QString horizontalToHinge;
  QString verticalToHinge;
  QString aboveBelowLabel;
  QString moveLabel;
  QString moveDistance;
  QString cutFillLabel;
  QString cutFillOnSlope;
  QString observedRatio;
  QString lineOffset;
  QString sideOfLineLabel;
  QString lineAngle;

  /// The texts shown before any position has been solved.
  [[nodiscard]] static PointSlopeReadouts Initial();
};

/// The foot of a grid position on the slope line through the hinge, in section coordinates: x along the slope from
/// the hinge (negative behind it), y the position's elevation. False, with the output unset, when no foot is found.
[[nodiscard]] bool ToSectionCoordinates(const PointSlopeValues& values, const CLocation& position, CLocation& section);
/// The signed offset of the current position from the slope line, positive to its left.
[[nodiscard]] bool OffsetFromSlopeLine(const PointSlopeValues& values, double& offset);

/// Solves the current position against the cut or fill slope: the move to the catch point, estimated with the ground
/// line through an earlier position; the cut or fill on the slope; the observed slope; and the offset from the line.
/// Updates the values, their stake result and the readouts. False when the position could not be solved, in which
/// case the readouts are the initial ones and the view keeps its drawing.
bool SolveCatchPoint(PointSlopeValues& values, PointSlopeSideChoice choice, PointSlopeReadouts& readouts);

}  // namespace corvane
