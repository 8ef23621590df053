#pragma once

#include <QString>

#include "corvane/core/job_context.h"

// The names of the job's units. An unknown unit code has an empty name.

namespace corvane {

/// "m", "ift" or "usft": the symbol that follows a value and that the parsers read back.
[[nodiscard]] QString GetDistanceUnitSymbol(DistanceUnit unit);
/// A blank and the symbol of the job's unit.
[[nodiscard]] QString GetDistanceUnitSuffix();
/// A blank and "m" or "ft", for places too narrow to tell the feet apart.
[[nodiscard]] QString GetShortDistanceUnitSuffix();
/// The job's unit as it stands beside a field or in the unit column of a result list.
[[nodiscard]] QString GetDistanceUnitName();
/// The full name, for messages and choices.
[[nodiscard]] QString GetDistanceUnitNameFor(DistanceUnit unit);

[[nodiscard]] QString GetSmallAreaUnitName();
[[nodiscard]] QString GetLargeAreaUnitName();

/// Cubic metres or cubic feet: goes with FormatVolume.
[[nodiscard]] QString GetJobVolumeUnitName();
/// Cubic metres or cubic yards: goes with VolumeToDisplayCubicYards.
[[nodiscard]] QString GetVolumeUnitName();
/// Cubic metres or cubic yards: goes with FormatVolumeCubicYards.
[[nodiscard]] QString GetLargeVolumeUnitName();

/// Degrees carry their own marks, so callers may ask for no name in a degrees job.
[[nodiscard]] QString GetAngleUnitName(bool leaveOutDegrees = false);

}  // namespace corvane
