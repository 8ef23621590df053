#pragma once

#include <optional>

#include "cscore/base/azi_parameters.h"
#include "cscore/records/csib_parameters.h"

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tGeolibDatabaseRecord;
class tSiteRecord;
class tZoneRecord;

/// Makes the coordinate-system information block of a zone or site, or of a datum or geoid alone, from the records
/// of a database: optionally with a datum, a geoid model or a constant separation in the place of the system's own.
/// A set of records that does not describe a whole system gives no block. It fills the parameter set that it is.
class tCsibBuilder : public tCsibParameters {
 public:
  /// `separation` is kUnset for none; `searchDirectory` is where grid and parameter files are looked for.
  tCsibBuilder(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
               const tGeoidConversionRecord* geoid, double separation, const QString& searchDirectory);

  /// The block, in this machine's byte order; `units`, when given, sets its units and height reference.
  std::optional<QByteArray> CreateSystemBlock(const tAziParameters* units = nullptr);
  /// The same system with no geoid.
  std::optional<QByteArray> CreateSystemBlockWithoutGeoid(const tAziParameters* units = nullptr);

  /// What the block is made from; the default definition when the records describe no whole system.
  geodesy::tCsibDefinition GetDefinition() const { return ToDefinition().value_or(geodesy::tCsibDefinition{}); }

 private:
  void SetFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum, const tGeoidConversionRecord* geoid,
                   double separation);
  void SetFromSite(const tSiteRecord& site);
  void SetDatum(const tDatumConversionRecord* datum);
  void SetGeoid(const tGeoidConversionRecord* geoid, double separation);
  void SetProjection(const tZoneRecord& zone);
  void SetDisplayAndArea(const tAziParameters& display, bool hasArea, double south, double west, double north,
                         double east);
  void SetHead(double latitude, double longitude, double northing, double easting, double scale);

  std::string m_SearchDirectory;
};

}  // namespace cscore
