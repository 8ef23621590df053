#pragma once

#include <optional>

#include "cscore/base/azi_parameters.h"
#include "geodesy/definition.h"

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tGeolibDatabaseRecord;
class tSiteRecord;
class tZoneRecord;

/// Makes the coordinate-system information block of a zone or site, or of a datum or geoid alone, from the records
/// of a database: optionally with a datum, a geoid model or a constant separation in the place of the system's own.
/// A set of records that does not describe a whole system gives no block.
class tCsibBuilder {
 public:
  /// `separation` is kUnset for none; `searchDirectory` is where grid and parameter files are looked for.
  tCsibBuilder(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
               const tGeoidConversionRecord* geoid, double separation, const QString& searchDirectory);

  /// The block, in this machine's byte order; `units`, when given, sets its units and height reference.
  std::optional<QByteArray> CreateSystemBlock(const tAziParameters* units = nullptr);
  /// The same system with no geoid.
  std::optional<QByteArray> CreateSystemBlockWithoutGeoid(const tAziParameters* units = nullptr);

  /// What the block is made from.
  const geodesy::tCsibDefinition& GetDefinition() const { return m_Definition; }

 private:
  void SetFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum, const tGeoidConversionRecord* geoid,
                   double separation);
  void SetFromSite(const tSiteRecord& site);
  void SetDatum(const tDatumConversionRecord* datum);
  void SetGeoid(const tGeoidConversionRecord* geoid, double separation);
  void SetProjection(const tZoneRecord& zone);
  void SetDisplayAndArea(const tAziParameters& display, bool hasArea, double south, double west, double north,
                         double east);
  /// The calibration of a direct site as the projection, and as the geoid too when `asGeoid`.
  void AddCalibration(const geodesy::SiteTransformation& calibration, bool asGeoid);

  geodesy::tCsibDefinition m_Definition;
  /// A definition without a datum method describes no system.
  bool m_HasDatum = false;
  std::string m_SearchDirectory;
};

}  // namespace cscore
