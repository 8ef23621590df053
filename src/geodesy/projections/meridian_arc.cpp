/*
 * Prepares the series constants once, so that converting a point needs no further work on the
 * ellipsoid.
 */
#include "geodesy/projections/meridian_arc.h"

namespace geodesy {

MeridianArc::MeridianArc(const Ellipsoid& ellipsoid, double fromLatitude) {
  const double n = (ellipsoid.a - ellipsoid.b) / (ellipsoid.a + ellipsoid.b);
  const double n2 = n * n;
  // On WGS 84 this comes to about 6367449 m.
  m_rectifyingRadius = ellipsoid.a / (1 + n) * Polynomial(n2, {1, 1.0 / 4, 1.0 / 64});
  m_inverseRectifyingRadius = 1 / m_rectifyingRadius;
  m_toRectifying = {n * (-3.0 / 2 + 9.0 / 16 * n2), n2 * (15.0 / 16 - 15.0 / 32 * n2), -35.0 / 48 * n * n2,
                    315.0 / 512 * n2 * n2};
  m_fromRectifying = {n * (3.0 / 2 - 27.0 / 32 * n2), n2 * (21.0 / 16 - 55.0 / 32 * n2), 151.0 / 96 * n * n2,
                      1097.0 / 512 * n2 * n2};
  // Needs m_toRectifying filled in first; it makes the distance to fromLatitude zero.
  m_startRectifying = fromLatitude + AddSeries(m_toRectifying, SineCosine::Of(fromLatitude).Doubled());
}

}  // namespace geodesy
