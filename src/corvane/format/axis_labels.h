#pragma once

#include <QString>

#include "corvane/core/location.h"

// Labels that follow the grid's orientation: on a grid that grows to the south and west, a northing is a southing and
// the axes X and Y trade names. "First" is the axis of the northing and "second" that of the easting.

namespace corvane {

/// Whether the job's grid grows both to the south and to the west.
[[nodiscard]] bool IsGridReversed();

// Whether a choice of the surveyor's contradicts the job's projection. Never so without a projection.
[[nodiscard]] bool AzimuthSettingConflicts(bool southAzimuth);
[[nodiscard]] bool GridOrientationSettingConflicts(bool southWest);

// The coordinates themselves. The separator is a colon, for the first four followed by a blank.
[[nodiscard]] QString GetNorthAxisName(bool withSeparator = false);
[[nodiscard]] QString GetEastAxisName(bool withSeparator = false);
[[nodiscard]] QString GetFirstCoordinateName(bool withSeparator = false);
[[nodiscard]] QString GetSecondCoordinateName(bool withSeparator = false);
[[nodiscard]] QString GetNorthOffsetName(bool withSeparator = false);
[[nodiscard]] QString GetEastOffsetName(bool withSeparator = false);
[[nodiscard]] QString GetNorthingLabel(bool withSeparator = false);
[[nodiscard]] QString GetEastingLabel(bool withSeparator = false);

// Staking guidance, by the sign of a coordinate difference.
[[nodiscard]] QString GetNorthwardLabel();
[[nodiscard]] QString GetSouthwardLabel();
[[nodiscard]] QString GetEastwardLabel();
[[nodiscard]] QString GetWestwardLabel();

// Coordinate differences in result lists. Here "first" goes with the easting and "second" with the northing.
[[nodiscard]] QString GetResultNorthLabel();
[[nodiscard]] QString GetResultEastLabel();
[[nodiscard]] QString GetResultFirstCoordinateLabel();
[[nodiscard]] QString GetResultSecondCoordinateLabel();
/// For a note: the three differences with their labels, in the order in which the surveyor reads coordinates.
[[nodiscard]] QString FormatCoordinateDifferences(const CLocation& differences);

// Coordinate differences on the GNSS screens.
[[nodiscard]] QString GetGnssNorthLabel();
[[nodiscard]] QString GetGnssEastLabel();

// The origin and the shift of a calibration.
[[nodiscard]] QString GetCalibrationNorthLabel();
[[nodiscard]] QString GetCalibrationEastLabel();
[[nodiscard]] QString GetCalibrationFirstLabel();
[[nodiscard]] QString GetCalibrationSecondLabel();
[[nodiscard]] QString GetCalibrationNorthShiftLabel();
[[nodiscard]] QString GetCalibrationEastShiftLabel();

// The slopes of a vertical calibration.
[[nodiscard]] QString GetProjectionNorthLabel();
[[nodiscard]] QString GetProjectionEastLabel();
[[nodiscard]] QString GetProjectionFirstLabel();
[[nodiscard]] QString GetProjectionSecondLabel();

// The errors of a resection.
[[nodiscard]] QString GetResectionNorthLabel();
[[nodiscard]] QString GetResectionEastLabel();
[[nodiscard]] QString GetResectionFirstLabel();
[[nodiscard]] QString GetResectionSecondLabel();

// Residuals.
[[nodiscard]] QString GetAlternateNorthLabel();
[[nodiscard]] QString GetAlternateEastLabel();
[[nodiscard]] QString GetAlternateFirstLabel();
[[nodiscard]] QString GetAlternateSecondLabel();

// Single letters.
[[nodiscard]] QString GetObservationNorthLabel();
[[nodiscard]] QString GetObservationEastLabel();
[[nodiscard]] QString GetFirstCoordinateNamePlain();
[[nodiscard]] QString GetSecondCoordinateNamePlain();

}  // namespace corvane
