#pragma once

#include "corvane/core/job_context.h"
#include "framework/lengths.h"

// Conversions between stored values (metres, radians, directions counter-clockwise from east) and the job's units.
// A display angle is a number of grads, or in a degrees job a packed angle: 12.34567 is 12°34'56.7".

namespace corvane {

inline constexpr double kMetresPerChain = 66 * kMetresPerUsSurveyFoot;
inline constexpr double kMetresPerKilometre = 1000;
inline constexpr double kFeetPerMile = 5280;
inline constexpr double kCubicFeetPerCubicYard = 27;

/// The longest distance that a field accepts, in metres.
inline constexpr double kMaxDistance = 1e8;

/// The length of one `unit` in metres; 1 for an unknown code.
[[nodiscard]] double MetresPerUnit(DistanceUnit unit);
[[nodiscard]] bool IsFeetJob();
[[nodiscard]] bool IsGradsJob();

[[nodiscard]] double DisplayDistanceToMeters(double distance);
[[nodiscard]] double MetersToDisplayDistance(double metres);
[[nodiscard]] double UsSurveyFeetToDisplayDistance(double feet);
[[nodiscard]] double ChainsToDisplayDistance(double chains);

/// Kilometres per hour, or miles per hour in a feet job.
[[nodiscard]] double MetersPerSecondToDisplaySpeed(double metresPerSecond);

/// Square metres or square feet.
[[nodiscard]] double AreaToDisplayArea(double squareMetres);
/// Square metres to hectares, or square feet to acres.
[[nodiscard]] double SmallToLargeArea(double area);
[[nodiscard]] double LargeToSmallArea(double area);

/// Cubic metres or cubic feet.
[[nodiscard]] double VolumeToDisplayVolume(double cubicMetres);
/// Cubic metres or cubic yards.
[[nodiscard]] double VolumeToDisplayCubicYards(double cubicMetres);

// Azimuths run clockwise from grid north or south, as the job says. Directions come back in [0, 2π).
[[nodiscard]] double DegreesAzimuthToDirection(double packedAzimuth);
[[nodiscard]] double GradsAzimuthToDirection(double grads);
[[nodiscard]] double DisplayAzimuthToDirection(double azimuth);
/// Not reduced to one turn.
[[nodiscard]] double DirectionToAzimuthRadians(double direction);
[[nodiscard]] double DirectionToDegreesAzimuth(double direction);
[[nodiscard]] double DirectionToGradsAzimuth(double direction);
[[nodiscard]] double DirectionToDisplayAzimuth(double direction);

/// Reduced to [0, 2π).
[[nodiscard]] double DisplayAngleToRadians(double angle);
/// Neither reduced nor folded: an angle typed as 450° is 450°, so that what a field shows is what it holds.
[[nodiscard]] double DisplayAngleToRadiansSigned(double angle);
/// Degrees are reduced to [0, 360); grads are not reduced.
[[nodiscard]] double RadiansToDisplayAngle(double radians);
[[nodiscard]] double RadiansToDisplayAngleSigned(double radians);

/// Whether a measured angle is plausible: within three turns of degrees, or of grads. An unset value is not.
[[nodiscard]] bool IsValidAngle(double angle, bool degrees = true);
[[nodiscard]] bool IsValidDistance(double metres);

}  // namespace corvane
