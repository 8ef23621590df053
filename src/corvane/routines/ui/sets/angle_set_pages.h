#pragma once

#include <QString>

#include "corvane/core/location.h"
#include "corvane/setup/rep_set.h"

namespace corvane {

class CPreviewMapCtrl;
class CRadialSideshots;
class CResultListControl;
struct CRadialSideshotSetList;
struct PointingDifferences;

/// The sets of the list that the surveyor kept so far, whether or not the backsight has closed them yet.
[[nodiscard]] CRepSetList AcceptedSets(const CRadialSideshotSetList& list);

/// What a pointing of an angle-set run measures, from the values its shot asks for.
[[nodiscard]] RepetitionFlags FlagsOfShot(int shotFlags);

/// The page's own list after a pointing: the raw readings, then by how much they differ from the other face and, from
/// the second set on, from the earlier sets. The first pointing of a target has nothing to differ from.
void AddPointingLines(CResultListControl& list, const CShotData& raw, bool withDistance, bool firstPointing,
                      bool laterSet, const PointingDifferences& differences);

/// The label of horizontal readings: azimuth or horizontal angle, as the surveying settings say.
[[nodiscard]] QString HorizontalReadingLabel();

/// Draws the sight from the occupied point along `direction` (radians, counter-clockwise from east) for
/// `horizontalDistance`, the labelled mark at its end and the other points of the run but `exceptName`, and zooms to
/// them. Nothing without a station.
void DrawPointingOnMap(CPreviewMapCtrl& map, const CRadialSideshots& routine, double direction,
                       double horizontalDistance, const QString& label, const QString& exceptName);

}  // namespace corvane
