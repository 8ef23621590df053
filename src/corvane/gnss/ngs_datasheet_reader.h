#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace framework {
class CFileCE;
}

namespace corvane {

class CGpsDataSheetPoint;

/// Applies one line of an NGS datasheet to its mark, reading the vertical line that follows a horizontal one. False
/// when the line makes the sheet unreadable, and the mark is then dropped.
[[nodiscard]] bool ReadNgsDatasheetLine(framework::CFileCE& file, const QString& line, CGpsDataSheetPoint& point);

/// A latitude from its degrees (-90 to 90, negative south), minutes and seconds, in radians. Each text counts by the
/// number it starts with; false for a value out of range.
[[nodiscard]] bool ParseLatitudeDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                    double& radians);
/// A longitude from degrees 0 to 360 east, in radians from -pi to pi.
[[nodiscard]] bool ParseLongitudeDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                     double& radians);

}  // namespace corvane
