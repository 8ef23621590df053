#pragma once

#include <QPointF>
#include <QString>

#include "corvane/namespace.h"

// Comparing directions, a circular curve laid between two tangents, and the UTM zone of a position. Angles are radians
// and directions run counter-clockwise from grid east.
namespace corvane {

/// Equal within one arc-second, also across a full turn.
[[nodiscard]] bool AnglesAreEqual(double first, double second);
/// `first` − `second` taken the short way round, or kUnset when either is unset.
[[nodiscard]] double AngleDifference(double first, double second, bool absolute);

/// A circular curve that meets the tangents through the intersection point.
struct CurveFromPi {
  double backEastingOffset = 0;   ///< The intersection's easting less that of the curve's start.
  double aheadEastingOffset = 0;  ///< The curve's end's easting less that of the intersection.
  QPointF start;
  QPointF end;
  QPointF centre;
  double arcLength = 0;
};

[[nodiscard]] CurveFromPi SolveCurveFromPi(double incoming, double outgoing, QPointF intersection, double radius);

/// "32 North", or empty beyond the zones' latitudes.
[[nodiscard]] QString GetUtmZoneName(double latitude, double longitude);

}  // namespace corvane
