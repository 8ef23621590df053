#pragma once

#include <QString>

#include "converter/namespace.h"
#include "jobfile/record.h"
#include "jobfile/units.h"

// The values of a RAW text data file. Numbers have a fixed count of decimals, "." as the decimal point and no
// grouping, whatever the locale; an unset value is an empty field. Angles in degrees are packed, D.MMSSsss: 10°59′59.5″
// is 10.59595. Internally distances are metres and angles radians, directions counter-clockwise from grid east.
namespace converter {

/// A text as the rest of a comment: every further line of it is a comment line of its own, so that a note or a
/// description of several lines never reads as records.
[[nodiscard]] QString CommentText(const QString& text);

/// The value with exactly `decimals` decimals, or an empty text when it is unset.
[[nodiscard]] QString FormatFixed(double value, int decimals);

[[nodiscard]] double NormalizeRadians(double radians);
[[nodiscard]] double NormalizeGons(double gons);
[[nodiscard]] double NormalizeDegrees(double degrees);

/// Degrees brought into [0, 360) and packed; the seconds are not rounded.
[[nodiscard]] double DegreesToPackedDms(double degrees);
/// As DegreesToPackedDms, for the magnitude, with the sign kept.
[[nodiscard]] double SignedDegreesToPackedDms(double degrees);
/// Radians packed as degrees with their sign, not brought into one turn.
[[nodiscard]] double RadiansToSignedPackedDms(double radians);

/// A packed angle with `decimals` decimals, rounded at the last digit written with the carry into minutes and
/// degrees, so that 59.9999″ never shows as 60″. At least two decimals are written and, when fewer than four, zeros
/// are added up to whole seconds: 12°30′ with 2 decimals is "12.3000". Empty when unset.
[[nodiscard]] QString FormatPackedDms(double packed, int decimals);
/// A value already in gons or packed degrees: gons are brought into [0, 400) with their sign kept; packed degrees are
/// rounded at the last digit written. Empty when unset.
[[nodiscard]] QString FormatAngleValue(AngleUnit unit, double value, int decimals);

/// Radians in the unit of the job: gons, not reduced, or packed degrees in [0, 360).
[[nodiscard]] double ToAngleUnit(AngleUnit unit, double radians);
/// Radians in the unit of the job, with their sign: gons, or signed packed degrees.
[[nodiscard]] double ToSignedAngleUnit(AngleUnit unit, double radians);
/// A math direction as a north azimuth, or a south azimuth, in radians; not reduced to one turn.
[[nodiscard]] double MathAngleToAzimuth(double direction, bool southAzimuth);

[[nodiscard]] double ToJobDistanceUnit(double metres, DistanceUnit unit);

/// The UN code of the MO line: 0 international feet, 1 metres, 2 US survey feet.
[[nodiscard]] int RawDistanceUnitCode(DistanceUnit unit);
/// The code of a GNSS survey method as stored in the job.
[[nodiscard]] int RawGnssMethodCode(int surveyMethod);
/// The code of a GNSS point classification as stored in the job.
[[nodiscard]] int RawClassificationCode(int classification);
/// A scale factor as parts per million; 0 for a factor that is not above 0.
[[nodiscard]] double ScaleToPpm(double factor);

/// The angle of (x, y) in (-π, π]; unset for the zero vector.
[[nodiscard]] double Atan2OrUnset(double y, double x);

/// Packed degrees with their sign, whatever the job's angle unit: -12°30′ with 2 decimals is "-12.3000".
[[nodiscard]] QString FormatLatitude(double radians, int decimals);
[[nodiscard]] inline QString FormatLongitude(double radians, int decimals) {
  return FormatLatitude(radians, decimals);
}

/// Distances and angles in the units of one job; metres and degrees for a job without units.
class RawUnits {
 public:
  RawUnits() = default;
  RawUnits(DistanceUnit distances, AngleUnit angles) : m_distances(distances), m_angles(angles) {}

  [[nodiscard]] DistanceUnit Distances() const { return m_distances; }
  [[nodiscard]] AngleUnit Angles() const { return m_angles; }

  /// Metres in the job's unit; empty when unset.
  [[nodiscard]] QString FormatDistance(double metres, int decimals) const;
  [[nodiscard]] QString FormatDistance6(double metres) const { return FormatDistance(metres, 6); }
  /// A coordinate of a point line, which readers take as a number: 0 when unset.
  [[nodiscard]] QString FormatCoordinate6(double metres) const;
  /// An angle of an observation, in [0, 360) packed, or in gons with its sign; empty when unset.
  [[nodiscard]] QString FormatAngle(double radians, int decimals) const;
  /// A math direction as an azimuth with 5 decimals; empty when unset.
  [[nodiscard]] QString FormatDirection(double direction, bool southAzimuth) const;
  /// A math direction as an azimuth with 6 decimals.
  [[nodiscard]] QString FormatAzimuth(double direction, bool southAzimuth) const;

 private:
  [[nodiscard]] QString FormatAzimuthWith(double azimuth, int decimals) const;

  DistanceUnit m_distances = DistanceUnit::Metres;
  AngleUnit m_angles = AngleUnit::Degrees;
};

/// The local calendar fields of a time. When it cannot be converted the date fields are 0 and the clock fields -1.
struct LocalTimeFields {
  int month = 0;
  int day = 0;
  int year = 0;
  int hour = -1;
  int minute = -1;
  int second = -1;
};
/// False, with the fields of a failed conversion, when the time has no local calendar date.
[[nodiscard]] bool TimeToLocalFields(TimeStamp time, LocalTimeFields& fields);
/// The local time of day as "hh:mm:ss"; "00:00:00" when it cannot be converted.
[[nodiscard]] QString FormatTimeOfDay(TimeStamp time);

}  // namespace converter
