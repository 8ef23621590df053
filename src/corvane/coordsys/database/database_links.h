#pragma once

#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

class CCoordinateSystemSelect;

/// Puts the database's own geoid, datum or ellipsoid in the place of an equal one of the record, so that a record
/// built from the database and stored again does not add copies of them. What has no equal is left alone.
[[nodiscard]] ResultCode AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect& database,
                                                         CMorwickProjectionRecord& record);

}  // namespace corvane
