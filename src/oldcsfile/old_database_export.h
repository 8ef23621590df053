#pragma once

#include "components/database/database.h"
#include "oldcsfile/old_database_file.h"

namespace oldcsfile {

/// Writes a database of the coordinate-system database component as an old database file. As the old format keeps
/// every record that a site depends on as a record of its own, each site's zone, datum, ellipsoid and geoid come along:
/// the database's own record where it holds an identical one of that name, else a copy under the first free name
/// "name (n)". Records are written in the order ellipsoids, datums, geoids, groups each followed by their zones, then
/// sites. Besides the component's codes, the answer may be InvalidPointer, Damaged (a kind, unit or value that the
/// format cannot hold), Unexpected (a reference to a record that was not written) or CannotWriteFile. Nothing is
/// written after a failure; an earlier file of that name stays as it was.
[[nodiscard]] Result ExportOldDatabase(const QString& path, components::Database& database);

/// The same into an old database in memory.
[[nodiscard]] Result ExportOldDatabase(components::Database& database, OldDatabase& file);

}  // namespace oldcsfile
