#pragma once

#include <memory>

#include "components/database/database.h"
#include "oldcsfile/old_database_file.h"

namespace oldcsfile {

/// Reads an old database file into a new database of the coordinate-system database component, with every reference
/// between records restored and names made unique. Besides the reading faults, the answer may be a code of the
/// component, FileUnreadable, or one of the successes LatLongZonesSkipped, ExportNamesReplaced and RecordsDropped.
/// `database` is null after a failure.
[[nodiscard]] Result ImportOldDatabase(const QString& path, std::shared_ptr<components::Database>& database);

/// The same for a file already read; records that were taken before a failure stay in `database`.
[[nodiscard]] Result ImportOldDatabase(const OldDatabase& file, components::Database& database);

}  // namespace oldcsfile
