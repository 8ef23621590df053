#include "cscore/editors/ellipsoid_shape.h"

#include <cmath>

namespace cscore {

tEllipsoidShape ShapeOfAxes(double semiMajorAxis, double semiMinorAxis) {
  if (!IsSet(semiMajorAxis) || !IsSet(semiMinorAxis)) return {};
  if (semiMajorAxis == semiMinorAxis) return {0.0, 0.0};
  const double ratio = semiMinorAxis / semiMajorAxis;
  return {semiMajorAxis / (semiMajorAxis - semiMinorAxis), std::sqrt(1.0 - ratio * ratio)};
}

double SemiMinorAxisOfFlattening(double semiMajorAxis, double inverseFlattening) {
  if (inverseFlattening == 0.0) return semiMajorAxis;
  return (1.0 - 1.0 / inverseFlattening) * semiMajorAxis;
}

double SemiMinorAxisOfEccentricity(double semiMajorAxis, double eccentricity) {
  if (eccentricity == 0.0) return semiMajorAxis;
  const double inverseFlattening = 1.0 / (1.0 - std::sqrt(1.0 - eccentricity * eccentricity));
  return SemiMinorAxisOfFlattening(semiMajorAxis, inverseFlattening);
}

}  // namespace cscore
