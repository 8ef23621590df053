#pragma once

#include <functional>

#include "globe/projection.h"

namespace globe {

/// Receives each visible segment of a curve, its ends in the view plane.
using SegmentOutput = std::function<void(QPointF from, QPointF to)>;

/// The shortest way along the unit sphere from one position: start azimuth (clockwise from north) and angular
/// distance, both radians.
struct GreatCircle {
  double azimuth = 0.0;
  double distance = 0.0;
};

/// Vincenty's inverse and direct formulae (Survey Review 23, 1975) on an ellipsoid of semi-minor axis 1 and flattening
/// 0: every ellipsoidal term vanishes and the iteration meets its tolerance of 5e-14 at once, so what is left is
/// great-circle geometry on the unit sphere, exact to rounding.
[[nodiscard]] GreatCircle SolveInverse(Geographic from, Geographic to);
/// The longitude is brought into [-pi, pi] by at most one turn.
[[nodiscard]] Geographic SolveDirect(Geographic from, double azimuth, double distance);

/// The curves are sampled at about 6 pixels of arc a step, and each pair of samples goes out by the near-side rule.
void DrawMeridianLine(const Projection& view, double latitude1, double longitude, double latitude2,
                      const SegmentOutput& output);
/// The longitudes are taken as they are: from -pi to +pi this is the whole circle of latitude.
void DrawParallelLine(const Projection& view, double latitude, double longitude1, double longitude2,
                      const SegmentOutput& output);
void DrawGeodesicLine(const Projection& view, Geographic from, Geographic to, const SegmentOutput& output);

/// Parallels and meridians every 30 degrees up to a zoom of 2, and finer as the zoom doubles.
void DrawGraticule(const Projection& view, double zoom, const SegmentOutput& output);

}  // namespace globe
