#pragma once

#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

class CCoordinateSystemSelect;

/// Puts the database's own geoid, datum or ellipsoid in the place of an equal one of a zone or a site, so that a
/// record built from the database and stored again does not add copies of them; a site on WGS 1984 takes the
/// database's. What has no equal is left alone; with `byName`, `foundByName` tells whether the database holds a
/// geoid, datum or ellipsoid of the same name instead. Fails for a record that is neither a zone nor a site.
[[nodiscard]] ResultCode AttachDatabaseRecords(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record,
                                               bool byName, bool& foundByName);

/// `AttachDatabaseRecords` without the look-up by name.
[[nodiscard]] ResultCode AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect& database,
                                                         CMorwickProjectionRecord& record);

/// A site takes the database's geoid of its own geoid's name, when the database has one. Other records stay as they
/// are.
[[nodiscard]] ResultCode AttachGeoidByName(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record);

}  // namespace corvane
