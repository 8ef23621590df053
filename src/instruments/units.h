#pragma once

// Conversions between radians and metres and the units that the field program has set for the library, in which many
// instruments also speak. A packed angle is DDD.MMSSsss.

#include <numbers>
#include <optional>

#include <QString>

namespace instruments {

inline constexpr double kArcSecond = std::numbers::pi / (180 * 3600);
inline constexpr double kRadiansPerGon = std::numbers::pi / 200;

[[nodiscard]] bool UsesGons();
/// From the library's angle unit to 0 to 2π.
[[nodiscard]] double AngleToRadians(double angle);
/// Packed degrees are reduced to one turn; gons are not.
[[nodiscard]] double RadiansToAngleUnit(double radians);
[[nodiscard]] double RadiansToSignedAngleUnit(double radians);
/// Gons reduced to one turn and rounded to `decimals` places, as a circle or a direction goes to an instrument. A hair
/// below the full turn rounds to the full turn, which instruments read as 0, as the carries of packed degrees make it.
[[nodiscard]] double GonsOfOneTurn(double gons, int decimals);
[[nodiscard]] double RadiansToGonsOfOneTurn(double radians, int decimals);

/// A circle reading that an instrument sent as a whole number of steps of an angle unit, in radians, or nothing when it
/// is not one: within one turn, and in packed degrees with minutes and seconds below 60. `stepsPerUnit` is a power of
/// ten, and for packed degrees at least 10,000, so that the steps hold whole seconds.
[[nodiscard]] std::optional<double> PackedDmsStepsToRadians(double steps, double stepsPerUnit);
[[nodiscard]] std::optional<double> GonStepsToRadians(double steps, double stepsPerUnit);
[[nodiscard]] std::optional<double> DegreeStepsToRadians(double steps, double stepsPerUnit);
[[nodiscard]] std::optional<double> MilStepsToRadians(double steps, double stepsPerUnit);
/// As those, in the library's angle unit.
[[nodiscard]] std::optional<double> AngleStepsToRadians(double steps, double stepsPerUnit);
/// A circle reading sent as a decimal number of the library's angle unit, checked as those are.
[[nodiscard]] std::optional<double> AngleReadingToRadians(double angle);
/// As AngleReadingToRadians, and a reading of a whole turn, as a reading a hair below it may be rounded, is a full
/// circle of 2π.
[[nodiscard]] std::optional<double> CircleReadingToRadians(double angle);

[[nodiscard]] double DistanceToMetres(double distance);
[[nodiscard]] double MetresToDistanceUnit(double metres);
/// Converts to the library's distance unit from the one that `unit` names by its first letter: metres, feet or yards.
[[nodiscard]] double ConvertDistanceByUnitLetter(double distance, const QString& unit);

/// An angle as many instruments take it: ten-thousandths of the library's unit, gons or packed degrees rounded to the
/// whole second, within one turn, so that a hair below a full turn is 0 as the packed degrees' carries make it.
[[nodiscard]] double AngleUnitSteps(double radians);

/// Whether two directions, in radians, differ by no more than the tolerance, whichever way round is shorter.
[[nodiscard]] bool AngleWithinTolerance(double first, double second, double tolerance);

}  // namespace instruments
