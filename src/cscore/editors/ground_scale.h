#pragma once

#include <optional>

#include <QString>

#include "cscore/namespace.h"

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tZoneRecord;

/// The datum or geoid that a site gives its coordinate system for the computation: none given leaves the system's
/// own; a given null clears it.
template <class Record>
struct tGivenRecord {
  bool m_Given = false;
  const Record* m_Record = nullptr;
};

/// The ground scale factor at a site's location on a coordinate system: the inverse of the combined grid and
/// elevation scale factor that the geodetic component works out there. Latitude and longitude in radians, the
/// height in metres above the ellipsoid. None when the component cannot work it out.
std::optional<double> ComputeGroundScaleFactor(const tZoneRecord& zone, tGivenRecord<tDatumConversionRecord> datum,
                                               tGivenRecord<tGeoidConversionRecord> geoid, double latitude,
                                               double longitude, double height, const QString& resourceDirectory);

}  // namespace cscore
