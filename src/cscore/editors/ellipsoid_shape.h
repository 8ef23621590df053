#pragma once

#include "cscore/base/unset.h"

namespace cscore {

/// The derived shape of an ellipsoid from its axes in metres: the inverse flattening and the first eccentricity,
/// both unset when an axis is, and both 0 for a sphere.
struct tEllipsoidShape {
  double m_InverseFlattening = kUnset;
  double m_Eccentricity = kUnset;
};
tEllipsoidShape ShapeOfAxes(double semiMajorAxis, double semiMinorAxis);
/// The semi-minor axis that an inverse flattening gives; 0 stands for a sphere.
double SemiMinorAxisOfFlattening(double semiMajorAxis, double inverseFlattening);
/// The semi-minor axis that an eccentricity gives; 0 stands for a sphere.
double SemiMinorAxisOfEccentricity(double semiMajorAxis, double eccentricity);

}  // namespace cscore
