#pragma once

#include <vector>

#include "corvane/coordsys/observation_time.h"
#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

class ResultLines;

/// Which part of the sun's disc the shots are pointed at. The leading edge is the one whose circle reading is smaller
/// than the centre's.
enum class SunEdge { Leading = 0, Centre = 1, Trailing = 2 };

/// The almanac's values for the date of the observation, in radians.
struct SolarAlmanac {
  double hourAngleAt0h = 0;  ///< Greenwich hour angle at 0 h universal time.
  double hourAngleAt24h = 0;
  double declinationAt0h = 0;
  double declinationAt24h = 0;
  double semiDiameter = 0;
};

struct SolarCorrectionSettings {
  bool declinationCurvature = false;  ///< Bends the day's declination between the two almanac values.
  bool convergence = false;           ///< Turns the mean from true north to grid north.
  double referenceLongitude = 0;
  bool useFactor = false;  ///< Convergence is the longitude difference times the factor, not times sin(latitude).
  double convergenceFactor = 0;
};

/// Everything a solar observation is reduced with. Longitudes are positive east.
struct SolarObservation {
  SunEdge edge = SunEdge::Centre;
  double longitude = 0;
  double latitude = 0;
  SolarAlmanac almanac;
  double backsightFace1 = kUnset;  ///< Circle readings to the backsight.
  double backsightFace2 = kUnset;
  SolarCorrectionSettings corrections;
  int hourOffset = 0;        ///< Whole hours added to the clock to give universal time, -12 to 12.
  double secondsOffset = 0;  ///< Of the program's clock.
};

/// One line of the shots list: a timed reading to the sun, or a reading to the backsight.
struct SolarShotEntry {
  CObservationTime time;  ///< The clock's, as entered or taken, with its date.
  bool failed = false;
  bool measured = false;
  bool used = true;
  bool backsight = false;
  int face = 0;  ///< 0 face 1, 1 face 2.
  double horizontalAngle = kUnset;
  double azimuth = kUnset;  ///< Of the backsight line, from this shot; sun shots only.
};

struct SolarResults {
  double meanAzimuth = kUnset;
  double correctedMeanAzimuth = kUnset;  ///< Unset without the convergence correction.
};

/// Universal time of the shot in hours; not wrapped into the day.
[[nodiscard]] double UniversalHours(const SolarObservation& observation, const SolarShotEntry& shot);
/// The sun's true azimuth, clockwise from north, at `hours` of universal time; unset where it is undefined.
[[nodiscard]] double SunAzimuth(const SolarObservation& observation, double hours);

/// Sets the azimuth of the backsight line that the sun shot gives; false where the sun's azimuth or the edge
/// correction is undefined.
[[nodiscard]] bool ComputeShotAzimuth(const SolarObservation& observation, SolarShotEntry& shot);

/// Recomputes every measured shot, writes the lines of the results and gives the mean of the used shots. The mean is
/// circular, so that shots on both sides of north do not average to south.
SolarResults ComputeSolarResults(const SolarObservation& observation, std::vector<SolarShotEntry>& shots,
                                 ResultLines& lines, bool southAzimuth);

}  // namespace corvane
