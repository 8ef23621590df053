#pragma once

#include <array>

#include "geodesy/ellipsoid.h"

namespace geodesy {

/// Distance along a meridian from one latitude, by Helmert's series in the third flattening and its reversion.
/// Both are good to 0.001 mm on the earth.
class MeridianArc {
 public:
  MeridianArc(const Ellipsoid& ellipsoid, double fromLatitude);

  /// Negative towards the south.
  double DistanceTo(double latitude) const;
  double LatitudeAt(double distance) const;

 private:
  /// The coefficients of sin 2x, sin 4x, ...
  using SineSeries = std::array<double, 4>;

  static double AddSeries(const SineSeries& series, double angle);

  double m_rectifyingRadius = 0;
  SineSeries m_toRectifying = {};
  SineSeries m_fromRectifying = {};
  double m_startRectifying = 0;
};

}  // namespace geodesy
