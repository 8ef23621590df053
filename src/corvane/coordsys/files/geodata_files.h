#pragma once

#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// The folder of the grid, geoid and RTD files, ending in a separator.
[[nodiscard]] QString GetGeodataFolder();

/// Names come from job files, so only the last part of one counts, and it cannot lead out of the folder.
[[nodiscard]] QString PathInFolder(const QString& folder, const QString& fileName);
[[nodiscard]] bool FileExistsInFolder(const QString& folder, const QString& fileName);

/// The names of the folder's files that match a pattern such as "*.ggf", in either case, sorted.
[[nodiscard]] QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

}  // namespace corvane
