#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/angles.h"

namespace corvane {

/// What the surface scan remembers in the profile from one scan to the next: its method, the description of its
/// points, the ranges and intervals, and the points or angles that bound it. Lengths are metres, angles radians and
/// times seconds.
struct SurfaceScanValues {
  int method = 0;
  QString description;
  double minTargetRange = 3.048;
  double maxTargetRange = 152.4;
  int maxTimeOnShots = 60;
  double horizontalAngleInterval = 1.0;
  double verticalAngleInterval = 1.0;
  double horizontalDistanceInterval = 0.1;
  double verticalDistanceInterval = 0.1;
  bool storePoints = false;
  QString planePoint1;  ///< The points that bound a scan by distance.
  QString planePoint2;
  QString planePoint3;
  QString cornerPoint1;  ///< The points that bound a scan by angle.
  QString cornerPoint2;
  double horizontalAngle1 = kPi;
  double zenithAngle1 = kHalfPi;
  double horizontalAngle2 = kPi + 0.01;
  double zenithAngle2 = kHalfPi + 0.01;
};

/// The values last used, which `RememberSurfaceScan` has read and written with the globals. They start as a new
/// program finds them, with the description of the surveyor's language.
[[nodiscard]] SurfaceScanValues& RememberedSurfaceScan();
/// Has the values read and written with the globals.
void RememberSurfaceScan();

}  // namespace corvane
