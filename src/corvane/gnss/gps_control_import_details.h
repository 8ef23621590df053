#pragma once

// The lines in which the control import shows a mark of a data sheet and an import point before it is stored.

namespace corvane {

class CGpsDataSheetPoint;
class CGpsImportControlPointContainer;
class CPointDatabase;
class ResultLines;

/// The mark's preferred position, its other positions by key, and its properties. `headedProperties` puts a blank line
/// and a heading before the properties, as the mark shown alone has them.
void AddDataSheetPointLines(ResultLines& lines, const CGpsDataSheetPoint& mark, bool headedProperties);

/// Empties the lines, then shows the import point: its job point, the control coordinates with the job point's
/// geodetic position, the job point's grid coordinates, the difference of the two, and the assigned mark. Nothing
/// when the job point is gone.
void FillImportPointDetails(ResultLines& lines, const CGpsImportControlPointContainer& importPoint,
                            const CPointDatabase& points);

}  // namespace corvane
