#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// The inputs of a sun observation that the profile keeps. Angles are radians, times seconds.
struct SunShotValues {
  int method = 0;
  double hourAngleAt0h = 3.07992386854;  ///< Of the sun at Greenwich.
  double hourAngleAt24h = 3.08020603011;
  double declinationAt0h = -0.216640447844;
  double declinationAt24h = -0.210573489439;
  double semiDiameter = 0.00471675230351;
  double latitude = 0.653625804872;
  double longitude = 1.71947898652;
  int aim = 0;
  int listSetsIndex = 2;
  bool reverseEnabled = true;
  bool useNonLinearity = true;
  bool useStateGrid = false;
  double centralMeridian = 0.0;
  bool useZoneConstant = false;
  double zoneConstant = 0.0;
  int hoursToGmt = 0;  ///< Added to the clock for universal time, as the sun shot dialog last chose them.
  double dut = 0.0;    ///< UT1 less UTC, in seconds: the clock correction of the date and time settings.
};

/// Continuous collection with a total station: by time (seconds) or by distance (metres).
struct AutoCollectValues {
  int intervalType = 0;
  int timeInterval = 10;
  double distanceInterval = 30.48;
};

/// The routines' remembered values, which `RememberRoutineValues` has read and written with the globals.
[[nodiscard]] SunShotValues& RememberedSunShot();
[[nodiscard]] AutoCollectValues& RememberedAutoCollect();
/// Has the routines' values read and written with the globals, under the keys they always had.
void RememberRoutineValues();

}  // namespace corvane
