#pragma once

#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

class CTraverseAdjustment;
class ResultLines;

/// Writes the report of an adjustment's run into the lines: what was adjusted, the misclosures and precisions before
/// and after, and how far each point moves and which points move with it. Gives the notes that a store leaves in the
/// job; a preview gives none.
[[nodiscard]] QStringList WriteTraverseReport(const CTraverseAdjustment& adjustment, ResultLines& lines);

/// An angle as small as a residual is: without the leading zeros and marks, as 5.00" rather than 0°00'05.00", and
/// with its minus sign below zero.
[[nodiscard]] QString FormatAngleResidual(double radians);

}  // namespace corvane
