#pragma once

// Keys name records across databases and processes: "00", the kind and sub-kind characters, the form ("0" for the
// program's own records, "1" for the user's), then the system id in eight hexadecimal digits or the export name
// after its length in two; a zone adds its group. A coordinate system is described as lines of keys: the zone or
// site, then its datum, its geoid and its constant separation where it has them.

#include <QByteArray>

#include "cscore/base/unset.h"
#include "cscore/records/record.h"

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;

/// The key of a constant geoid separation in metres: "00331" and the double's eight bytes in memory order.
QByteArray SeparationKey(double separation);

/// The description of a coordinate system; empty without a zone or site, or with both a geoid and a separation.
QByteArray BuildSystemDescription(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
                                  const tGeoidConversionRecord* geoid, double separation);

/// What a description names, found in a database.
struct tSystemDescription {
  tGeolibDatabaseRecord* m_System = nullptr;
  tDatumConversionRecord* m_Datum = nullptr;
  tGeoidConversionRecord* m_Geoid = nullptr;
  double m_Separation = kUnset;
};

/// Resolves every line of a description in `database`; false at the first line that names nothing, with what was
/// found so far left in `found`. An empty first line stands for no zone or site.
[[nodiscard]] bool ParseKeyList(const tGeolibDatabase& database, QByteArrayView description, tSystemDescription& found);

/// Whether the user has asked that the outside component, not this program, build and read coordinate-system
/// blocks: the value "Use ZCF CSIB loader" under the manager's user key, of any type.
bool UseZcfCsibLoader();

}  // namespace cscore
