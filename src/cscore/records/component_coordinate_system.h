#pragma once

#include <optional>

#include "cscore/base/azi_parameters.h"
#include "cscore/records/outside.h"

namespace components {
class DatumRecord;
class GeoidRecord;
}  // namespace components

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tGeolibDatabaseRecord;
class tSiteRecord;
class tZoneRecord;

/// A record's coordinate system as objects of the outside component, which then makes its block: the zone, site,
/// datum or geoid that the block describes, and the datum and geoid to use with it. A site with a projection of its
/// own goes as a zone named "Default" in a group of that name.
class tComponentCoordinateSystem {
 public:
  /// `separation` is a constant geoid separation in metres, or kUnset. What cannot be made stays empty, and the
  /// block requests then fail.
  tComponentCoordinateSystem(const tGeolibDatabaseRecord* source, const tDatumConversionRecord* datum,
                             const tGeoidConversionRecord* geoid, double separation);

  /// The block of that version; `units`, when given, sets its units and height reference.
  std::optional<QByteArray> RequestBlock(double version, const tAziParameters* units = nullptr);
  /// The same without any geoid, the zone's of a zone-based site included.
  std::optional<QByteArray> RequestBlockWithoutGeoid(double version, const tAziParameters* units = nullptr);
  void Clear();

  const std::shared_ptr<components::Record>& GetMain() const { return m_Main; }
  const std::shared_ptr<components::Record>& GetDatum() const { return m_Datum; }
  const std::shared_ptr<components::Record>& GetGeoid() const { return m_Geoid; }

 private:
  void FromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum, const tGeoidConversionRecord* geoid,
                double separation);
  void FromSite(const tSiteRecord& site);
  void SetGeoidOrSeparation(const tGeoidConversionRecord* geoid, double separation);
  /// A zone named "Default" in a group of that name.
  [[nodiscard]] ResultCode CreateDefaultZone(const char* className, std::shared_ptr<components::Record>& zone);
  std::optional<QByteArray> Request(double version, const tAziParameters* units, bool withGeoid);

  std::shared_ptr<components::Record> m_Main;
  std::shared_ptr<components::Record> m_Datum;
  std::shared_ptr<components::Record> m_Geoid;
};

}  // namespace cscore
