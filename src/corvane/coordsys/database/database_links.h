#pragma once

#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

class CCoordinateSystemSelect;

/// Puts the database's own geoid, datum or ellipsoid in the place of an equal one of the record, so that a record
/// built from the database and stored again does not add copies of them. What has no equal is left alone.
[[nodiscard]] ResultCode AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect& database,
                                                         CMorwickProjectionRecord& record);

/// A site takes the database's geoid of its own geoid's name, when the database has one. Other records stay as they
/// are.
[[nodiscard]] ResultCode AttachGeoidByName(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record);

/// The shift grid files of the database's grid datum of that name; nothing when the database has no such datum.
[[nodiscard]] std::optional<GridDatumFiles> GetDatumGridFileNames(CCoordinateSystemSelect& database,
                                                                  const QString& datumName);

}  // namespace corvane
