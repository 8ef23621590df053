#pragma once

#include <QString>

#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/namespace.h"

// Storing the job's coordinate system in the coordinate-system database, so that other jobs can choose it.
namespace corvane {

class CCoordinateSystemSelect;
class CMorwickProjectionRecord;

/// The default name for a coordinate system of the open job in the database: the job's file name without its
/// extension. A unique one puts the first free number in front of it, from 1 to 1000. Either is cut to the length of a
/// record name.
[[nodiscard]] QString MakeSiteName(bool unique);
[[nodiscard]] QString MakeSiteName(const QString& jobFilePath, bool unique, CCoordinateSystemSelect& database);

/// Stores the job's coordinate system under a name that the surveyor agrees to, and says so.
[[nodiscard]] bool SaveJobCoordinateSystem();
/// True once the job's coordinate system is in the database and the job uses the stored record. A system that the
/// database already holds, a cancelled question and a failure all give false; only a failure of the database's own
/// is told with its error.
[[nodiscard]] bool SaveCoordinateSystemRecord(bool confirm);

enum class DatabaseEntry {
  Add,
  /// In the place of the stored record of its name, which comes back when the new one cannot be stored.
  Replace,
};

/// Stores the record itself and saves the database; a failure is told, and leaves the database as it was.
[[nodiscard]] ResultCode AddOrReplaceDatabaseRecord(CMorwickProjectionRecord& record, DatabaseEntry entry);
/// The same for a new record, which first takes the database's own datum, ellipsoid and geoid where they are equal to
/// its own.
[[nodiscard]] ResultCode SaveRecordWithLinks(CMorwickProjectionRecord& record);

}  // namespace corvane
