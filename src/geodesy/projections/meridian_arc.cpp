#include "geodesy/projections/meridian_arc.h"

#include <cmath>

#include "geodesy/polynomial.h"

namespace geodesy {

MeridianArc::MeridianArc(const Ellipsoid& ellipsoid, double fromLatitude) {
  const double n = (ellipsoid.a - ellipsoid.b) / (ellipsoid.a + ellipsoid.b);
  const double n2 = n * n;
  m_rectifyingRadius = ellipsoid.a / (1 + n) * Polynomial(n2, {1, 1.0 / 4, 1.0 / 64});
  m_toRectifying = {n * (-3.0 / 2 + 9.0 / 16 * n2), n2 * (15.0 / 16 - 15.0 / 32 * n2), -35.0 / 48 * n * n2,
                    315.0 / 512 * n2 * n2};
  m_fromRectifying = {n * (3.0 / 2 - 27.0 / 32 * n2), n2 * (21.0 / 16 - 55.0 / 32 * n2), 151.0 / 96 * n * n2,
                      1097.0 / 512 * n2 * n2};
  m_startRectifying = AddSeries(m_toRectifying, fromLatitude);
}

double MeridianArc::DistanceTo(double latitude) const {
  return m_rectifyingRadius * (AddSeries(m_toRectifying, latitude) - m_startRectifying);
}

double MeridianArc::LatitudeAt(double distance) const {
  return AddSeries(m_fromRectifying, m_startRectifying + distance / m_rectifyingRadius);
}

// Clenshaw's summation needs one sine and one cosine for the whole series.
double MeridianArc::AddSeries(const SineSeries& series, double angle) {
  const double twiceCosine = 2 * std::cos(2 * angle);
  double sum = 0;
  double previous = 0;
  for (auto coefficient = series.rbegin(); coefficient != series.rend(); ++coefficient) {
    previous = std::exchange(sum, *coefficient + twiceCosine * sum - previous);
  }
  return angle + sum * std::sin(2 * angle);
}

}  // namespace geodesy
