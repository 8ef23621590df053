#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCoordinateSystemSelect;

/// The default name for a coordinate system of the open job in the database: the job's file name without its
/// extension. A unique one puts the first free number in front of it, from 1 to 1000. Either is cut to the length of a
/// record name.
[[nodiscard]] QString MakeSiteName(bool unique);
[[nodiscard]] QString MakeSiteName(const QString& jobFilePath, bool unique, CCoordinateSystemSelect& database);

}  // namespace corvane
