#pragma once

#include <array>
#include <cmath>

#include "geodesy/elementary.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/polynomial.h"

namespace geodesy {

/// An angle with its sine and cosine, which the series of a projection need again and again.
struct SineCosine {
  [[gnu::always_inline]] static SineCosine Of(double angle) {
    const auto [sine, cosine] = elementary::SinCos(angle);
    return {angle, sine, cosine};
  }

  SineCosine Doubled() const { return {2 * angle, 2 * sine * cosine, (cosine - sine) * (cosine + sine)}; }

  /// Of the angle plus a small one, by the sum of the angles, with series for the small one whose first term left
  /// out is below 1e-20 for a shift of less than 0.004 rad.
  SineCosine Shifted(double shift) const {
    const double shift2 = shift * shift;
    const double shiftSine = shift * Polynomial(shift2, {1, -1.0 / 6, 1.0 / 120});
    const double shiftCosine = Polynomial(shift2, {1, -1.0 / 2, 1.0 / 24, -1.0 / 720});
    return {angle + shift, sine * shiftCosine + cosine * shiftSine, cosine * shiftCosine - sine * shiftSine};
  }

  double angle = 0;
  double sine = 0;
  double cosine = 1;
};

/// Distance along a meridian from one latitude, by Helmert's series in the third flattening and its reversion.
/// Both are good to 0.001 mm on the earth. They are defined here, where the projections that call them for every
/// point can inline them.
class MeridianArc {
 public:
  MeridianArc(const Ellipsoid& ellipsoid, double fromLatitude);

  /// Negative towards the south.
  double DistanceTo(const SineCosine& latitude) const {
    return m_rectifyingRadius * (latitude.angle + AddSeries(m_toRectifying, latitude.Doubled()) - m_startRectifying);
  }

  /// The latitude at a distance, with its sine and cosine. The reversion moves the rectifying latitude by less than
  /// 0.003 rad on the earth, so that the sum of the angles gives the footpoint's sine and cosine from those of the
  /// rectifying latitude.
  SineCosine FootpointAt(double distance) const {
    const SineCosine rectifying = SineCosine::Of(m_startRectifying + distance * m_inverseRectifyingRadius);
    return rectifying.Shifted(AddSeries(m_fromRectifying, rectifying.Doubled()));
  }

 private:
  /// The coefficients of sin 2x, sin 4x, ...
  using SineSeries = std::array<double, 4>;

  /// The sum of the series at x, from the sine and cosine of `doubled`, which is 2x. The sines of 4x, 6x and 8x come
  /// from those of 2x by the sums of angles, two steps deep, and the terms are then independent of one another, where
  /// Clenshaw's summation has each step wait for the one before.
  static double AddSeries(const SineSeries& series, const SineCosine& doubled) {
    const double sine2 = doubled.sine;
    const double cosine2 = doubled.cosine;
    const double sine4 = 2 * sine2 * cosine2;
    const double cosine4 = (cosine2 - sine2) * (cosine2 + sine2);
    const double sine6 = sine4 * cosine2 + cosine4 * sine2;
    const double sine8 = 2 * sine4 * cosine4;
    return series[0] * sine2 + series[1] * sine4 + series[2] * sine6 + series[3] * sine8;
  }

  double m_rectifyingRadius = 0;
  double m_inverseRectifyingRadius = 0;
  SineSeries m_toRectifying = {};
  SineSeries m_fromRectifying = {};
  double m_startRectifying = 0;
};

}  // namespace geodesy
