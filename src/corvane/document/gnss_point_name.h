#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;

/// The name under which a GNSS measurement of the grid point is stored: its calibration partner's, or one made from
/// the grid name by the job's naming rule. When that name is the GNSS base, or already taken by another point, the
/// surveyor is asked for another. Empty for an unknown point, or when the surveyor cancels.
[[nodiscard]] QString GetGnssMeasurePointName(CCorvaneDoc& document, const QString& gridName);

}  // namespace corvane
