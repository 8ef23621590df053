/*
 * Reduces timed sun shots to azimuths of the backsight line and writes them as result lines. A
 * shot's clock time becomes universal hours, at which the almanac values are interpolated to an
 * hour angle and a declination; these give the sun's azimuth and the correction for the observed
 * edge. Measured sun shots are computed before their lines are written, and the used ones that
 * succeed enter the mean. Azimuths are held in radians from north; the half turn for south is
 * added only to output lines.
 */
#include "corvane/routines/solar/sun_azimuth.h"

#include <cmath>

#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kFace1{3609};
constexpr TextId kFace2{3610};
constexpr TextId kBacksight{1716};
constexpr TextId kNotUsed{1922};
constexpr TextId kFailed{3469};
constexpr TextId kAzimuth{1401};
constexpr TextId kNorth{2385};  ///< Said of the azimuth when the job reckons from south.
constexpr TextId kMeanAzimuth{1569};
constexpr TextId kCorrectedMean{1921};

/// Below this rise over the day the almanac's hour angle at 24 h has wrapped through a full turn.
constexpr double kWrappedHourAngle = 0.08744099552491591;
constexpr double kHoursPerDay = 24;
/// The sine term that bends the declination between the two almanac values, with its period of two days.
constexpr double kCurvatureAmplitude = 3.9458e-5;
constexpr double kCurvatureDegreesPerHour = 7.5;

double HourAngleRise(const SolarAlmanac& almanac) {
  double end = almanac.hourAngleAt24h;
  if (end - almanac.hourAngleAt0h + kTwoPi < kWrappedHourAngle) end += kTwoPi;
  return end - almanac.hourAngleAt0h + kTwoPi;
}

double Declination(const SolarObservation& observation, double hours) {
  const SolarAlmanac& almanac = observation.almanac;
  // Zero at 0 h and 24 h, so both almanac values are still met, and largest at 12 h, where 7.5 *
  // 12 gives 90 degrees.
  const double curvature =
      observation.corrections.declinationCurvature
          ? kCurvatureAmplitude * almanac.declinationAt0h * std::sin(DegreesToRadians(kCurvatureDegreesPerHour * hours))
          : 0;
  return curvature + almanac.declinationAt0h +
         (almanac.declinationAt24h - almanac.declinationAt0h) * hours / kHoursPerDay;
}

double LocalHourAngle(const SolarObservation& observation, double hours) {
  const SolarAlmanac& almanac = observation.almanac;
  const double greenwich = mod2PI(almanac.hourAngleAt0h + HourAngleRise(almanac) * hours / kHoursPerDay);
  return mod2PI(greenwich + observation.longitude);
}

/// The correction from the observed edge to the centre of the disc, as a circle reading; unset with the sun at the
/// zenith.
double EdgeCorrection(const SolarObservation& observation, double hours) {
  if (observation.edge == SunEdge::Centre) return 0;
  const double hourAngle = LocalHourAngle(observation, hours);
  const double declination = Declination(observation, hours);
  const double latitude = observation.latitude;
  const double sinAltitude =
      std::cos(hourAngle) * std::cos(declination) * std::cos(latitude) + std::sin(declination) * std::sin(latitude);
  const double cosAltitude = std::cos(std::asin(sinAltitude));
  if (cosAltitude == 0) return kUnset;
  // The horizontal angle to the edge widens with altitude: at 60 degrees the cosine is 0.5 and the
  // correction is twice the semi-diameter.
  const double correction = observation.almanac.semiDiameter / cosAltitude;
  return observation.edge == SunEdge::Trailing ? -correction : correction;
}

QString FaceWord(const SolarShotEntry& shot) {
  return LoadResourceString(shot.face == 1 ? kFace2 : kFace1);
}

QString AzimuthLabel(TextId format, bool south, const SolarShotEntry* shot) {
  QString label = FormatResourceStringValue(format, south ? u' ' + LoadResourceString(kNorth) : QString());
  if (shot) label += u' ' + FaceWord(*shot);
  return label;
}

/// A mean of directions, taken across north.
class CircularMean {
 public:
  void Add(double angle) {
    // Summed as unit vectors, 359 and 1 degrees give 0, where an arithmetic mean would give 180.
    m_sine += std::sin(angle);
    m_cosine += std::cos(angle);
    ++m_count;
  }
  [[nodiscard]] bool IsEmpty() const { return m_count == 0; }
  [[nodiscard]] double Get() const { return mod2PI(std::atan2(m_sine, m_cosine)); }

 private:
  double m_sine = 0;
  double m_cosine = 0;
  int m_count = 0;
};

}  // namespace

double UniversalHours(const SolarObservation& observation, const SolarShotEntry& shot) {
  return shot.time.GetCorrectedHours(observation.hourOffset, observation.secondsOffset);
}

double SunAzimuth(const SolarObservation& observation, double hours) {
  const double hourAngle = LocalHourAngle(observation, hours);
  const double declination = Declination(observation, hours);
  const double latitude = observation.latitude;
  const double east = -std::sin(hourAngle);
  // Both components are divided by the cosine of the declination, which leaves their angle
  // unchanged. At latitude 45 degrees, declination 0 and hour angle 90 they are -1 and 0, giving
  // 270, due west.
  const double north = std::tan(declination) * std::cos(latitude) - std::sin(latitude) * std::cos(hourAngle);
  if (east == 0 && north == 0) return kUnset;
  return mod2PI(std::atan2(east, north));
}

bool ComputeShotAzimuth(const SolarObservation& observation, SolarShotEntry& shot) {
  const double hours = UniversalHours(observation, shot);
  const double sun = SunAzimuth(observation, hours);
  const double edge = EdgeCorrection(observation, hours);
  if (!IsSet(sun) || !IsSet(edge)) return false;
  // A reading is reduced by the backsight of its own face. With the sun's centre at 120 degrees, a
  // backsight of 10 and a reading of 50, 40 is turned and the line lies at 80.
  const double backsight = shot.face == 1 ? observation.backsightFace2 : observation.backsightFace1;
  const double turned = mod2PI(shot.horizontalAngle - backsight);
  shot.azimuth = mod2PI(sun - edge - turned);
  return true;
}

SolarResults ComputeSolarResults(const SolarObservation& observation, std::vector<SolarShotEntry>& shots,
                                 ResultLines& lines, bool southAzimuth) {
  lines.DeleteAllLines();
  CircularMean mean;
  for (SolarShotEntry& shot : shots) {
    if (!shot.measured || shot.backsight) continue;
    shot.failed = !ComputeShotAzimuth(observation, shot);
    if (!shot.failed && shot.used) mean.Add(shot.azimuth);
  }
  for (const SolarShotEntry& shot : shots) {
    if (!shot.measured) continue;
    if (shot.backsight) {
      lines.AddAngleLine(LoadResourceString(kBacksight) + u' ' + FaceWord(shot),
                         shot.face == 1 ? observation.backsightFace2 : observation.backsightFace1);
      continue;
    }
    // Not used is tested before failed, so a shot that is both reads as not used.
    const QString label = !shot.used    ? LoadResourceString(kNotUsed) + u' ' + FaceWord(shot)
                          : shot.failed ? LoadResourceString(kFailed) + u' ' + FaceWord(shot)
                                        : AzimuthLabel(kAzimuth, southAzimuth, &shot);
    lines.AddAngleLine(label, shot.azimuth);
    // The line above holds the azimuth from north; this one gives the same direction from south.
    if (southAzimuth && IsSet(shot.azimuth))
      lines.AddAngleLine(AzimuthLabel(kAzimuth, false, &shot), mod2PI(shot.azimuth + kPi));
  }

  SolarResults results;
  // Without a used shot that succeeded, both means stay unset and no mean line is written.
  if (mean.IsEmpty()) return results;
  results.meanAzimuth = mean.Get();
  lines.AddBlankLine();
  lines.AddAngleLine(AzimuthLabel(kMeanAzimuth, southAzimuth, nullptr), results.meanAzimuth);
  if (southAzimuth) lines.AddAngleLine(AzimuthLabel(kMeanAzimuth, false, nullptr), mod2PI(results.meanAzimuth + kPi));

  const SolarCorrectionSettings& corrections = observation.corrections;
  if (corrections.convergence) {
    // One degree east of the reference at latitude 30 degrees, without the factor, the convergence
    // is 0.5, so a mean of 90 becomes 89.5.
    const double longitudeDifference = observation.longitude - corrections.referenceLongitude;
    const double convergence = corrections.useFactor ? longitudeDifference * corrections.convergenceFactor
                                                     : longitudeDifference * std::sin(observation.latitude);
    results.correctedMeanAzimuth = mod2PI(results.meanAzimuth - convergence);
    lines.AddAngleLine(LoadResourceString(kCorrectedMean),
                       southAzimuth ? mod2PI(results.correctedMeanAzimuth + kPi) : results.correctedMeanAzimuth);
  }
  return results;
}

}  // namespace corvane
