#pragma once

#include "corvane/coordsys/records/job_record_conversion.h"
#include "support/test_kit.h"

// Coordinate systems and grid files to test with.
namespace test {

/// UTM zone 32 north on WGS 1984, named "Zone 32" in the group "UTM".
corvane::CCvanProjectionRecord Utm32();
/// The same projection on Bessel's ellipsoid, with a seven-parameter datum named "Potsdam".
corvane::CCvanProjectionRecord Utm32OnBessel();
/// Makes it a site with a ground scale about a project point, offsets and both adjustments.
corvane::CCvanProjectionRecord WithSite(corvane::CCvanProjectionRecord job);

/// The records of the job's system, under its names.
corvane::CMorwickProjectionRecord RecordsOf(corvane::CCvanProjectionRecord job);

/// Reopens the program's coordinate-system database on "current.zcf" in the geodata folder, without messages.
corvane::ResultCode OpenCurrentDatabase();

/// Writes a level geoid over an area, given in degrees, into the geodata folder, and gives its path.
QString WriteGeoidFile(const QString& fileName, const char* modelName, const geodesy::Extent& area, float separation);

/// The point scale factor of a UTM grid (k0 0.9996 on WGS 84) at an easting from its central meridian and a foot
/// latitude in radians, by the series of Redfearn (1948), here to better than 1e-9.
double UtmPointScale(double eastingFromMeridian, double footLatitude);

}  // namespace test
