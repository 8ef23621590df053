#pragma once

#include "cscore/base/site_adjustment_parameters.h"
#include "cscore/records/site_record.h"

namespace cscore {

/// A site calibrated on an existing zone: horizontal and vertical adjustments of its grid, perhaps an adjustment of
/// its datum, and ground coordinates. It uses the zone's datum unless it has its own, and the zone's geoid while it
/// is told to.
class tZoneBasedSiteRecord : public tSiteKind<tZoneBasedSiteRecord, tLatLongSiteRecord> {
 public:
  tZoneBasedSiteRecord() = default;
  tZoneBasedSiteRecord(const tSiteRecordData& data, tZoneRecord* zone, bool geoidFromZone,
                       const tSiteAdjustmentParameters& adjustment);
  explicit tZoneBasedSiteRecord(tInputStream& stream);

  /// The zone with what it refers to, then the own datum with its references, then the own geoid.
  void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const override;
  bool HasReferencesOfTheirKinds() const override;
  /// False without a zone.
  bool IsAvailableInVersion(double version) const override;
  QString GetProgId() const override { return OutsideProgId("ZoneBasedSiteRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  tGeoidConversionRecord* GetGeoid() const override;
  void SetGeoid(tGeoidConversionRecord* geoid) override;
  double GetGeoidSeparation() const override;
  void SetGeoidSeparation(double separation) override;
  /// The own datum, or else the zone's.
  tDatumConversionRecord* GetDatum() const override;
  bool HasRequiredReferences() const override;

  tZoneRecord* GetZone() const { return static_cast<tZoneRecord*>(m_Zone.m_Record); }
  void SetZone(tZoneRecord* zone) { m_Zone.m_Record = zone; }
  bool GetGeoidFromZone() const { return m_GeoidFromZone; }
  void SetGeoidFromZone(bool fromZone) { m_GeoidFromZone = fromZone; }
  /// The lowest block version that can carry the ground settings and the datum adjustment.
  void UpdateMinimumVersion();

  tSiteAdjustmentParameters m_Adjustment;
  double m_GroundScale = 1;
  double m_SiteLatitude = 0;
  double m_SiteLongitude = 0;
  double m_SiteHeight = 0;
  double m_FalseNorthingOffset = 0;
  double m_FalseEastingOffset = 0;
  bool m_ComputeScaleFromLocation = false;
  bool m_HasSiteLocation = false;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const override;
  std::vector<tRecordReference*> References() override;

  [[nodiscard]] ResultCode ImportZone(const components::ZoneBasedSiteRecord& site, const tGeolibDatabase& database);
  [[nodiscard]] ResultCode ImportDatum(const components::ZoneBasedSiteRecord& site, const tGeolibDatabase& database);
  [[nodiscard]] ResultCode ImportGeoid(const components::ZoneBasedSiteRecord& site, const tGeolibDatabase& database);
  void ImportLlhAdjustment(const components::ZoneBasedSiteRecord& site);
  void ImportHorizontalAdjustment(const components::ZoneBasedSiteRecord& site);
  void ImportVerticalAdjustment(const components::ZoneBasedSiteRecord& site);
  void ImportGroundSettings(const components::ZoneBasedSiteRecord& site);

  bool m_GeoidFromZone = false;
  tRecordReference m_Zone;
};

/// Origin north (0) and translation north (3) within ±2e7 m, origin east (1) and translation east (4) within ±3e7 m,
/// the rotation (2) within ±2π and the scale (5) within 0.75 to 1.25.
tRangeResult CheckHorizontalAdjustment(double originNorth, double originEast, double rotation, double translationNorth,
                                       double translationEast, double scale);
/// The origin as above, the constant (2) within ±10 000 m and the slopes (3, 4) within ±0.5.
tRangeResult CheckVerticalAdjustment(double originNorth, double originEast, double constantAdjustment,
                                     double slopeNorth, double slopeEast);
/// The ground scale factor (0) within 0.75 to 1.25, the false northing offset (1) within ±2e7 m and the false
/// easting offset (2) within ±3e7 m.
tRangeResult CheckGroundSettings(double groundScale, double falseNorthingOffset, double falseEastingOffset);
/// The latitude (0) within ±π/2, the longitude (1) within ±π and the height (2) within ±10 000 m.
tRangeResult CheckSiteLocation(double latitude, double longitude, double height);

}  // namespace cscore
