#pragma once

#include "components/database/zone_records.h"

namespace components {

/// A measured point and the control point that it was calibrated against.
struct CalibrationPointPair {
  QString firstName;
  QString secondName;
  /// WGS 84 latitude, longitude and height, then northing, easting and elevation.
  std::array<double, 6> coordinates = {};
  bool used = true;
  std::uint8_t usageCode = 0;
};

class SiteRecord : public CoordinateSystemRecord {
 public:
  std::vector<CalibrationPointPair>& GetCalibrationPoints() { return m_pairs; }
  const std::vector<CalibrationPointPair>& GetCalibrationPoints() const { return m_pairs; }

 protected:
  using CoordinateSystemRecord::CoordinateSystemRecord;
  void Transfer(RecordArchive& archive) override;

 private:
  std::vector<CalibrationPointPair> m_pairs;
};

/// A zone with ground coordinates and the adjustments of a site calibration.
///
/// The origins of the adjustments are raw: x + F - (Z - P)(k - 1) for a ground coordinate x, with the ground offset F
/// and scale k, the false origin Z and the project point's grid position P. On a grid that counts south or west, the
/// origins are then mirrored about the false origin, and the translations and slopes negated.
class ZoneBasedSiteRecord : public SiteRecord {
 public:
  ZoneBasedSiteRecord() : SiteRecord(RecordKind::ZoneBasedSite) {}

  const std::shared_ptr<ZoneRecord>& GetZone() const { return m_zone; }
  void SetZone(std::shared_ptr<ZoneRecord> zone) { m_zone = std::move(zone); }

  /// Its own datum, or else its zone's.
  std::shared_ptr<DatumRecord> GetDatum() const override;
  /// Its zone's geoid while it follows that, and otherwise its own.
  std::shared_ptr<GeoidRecord> GetGeoid() const override;
  bool GetFollowsZoneGeoid() const { return m_followsZoneGeoid; }
  void SetFollowsZoneGeoid(bool follows) { m_followsZoneGeoid = follows; }

  const geodesy::GroundSetup& GetGroundSetup() const { return m_ground; }
  void SetGroundSetup(const geodesy::GroundSetup& ground) { m_ground = ground; }

  const std::optional<geodesy::HorizontalAdjustment>& GetHorizontalAdjustment() const { return m_horizontal; }
  void SetHorizontalAdjustment(const std::optional<geodesy::HorizontalAdjustment>& values) { m_horizontal = values; }
  const std::optional<geodesy::VerticalAdjustment>& GetVerticalAdjustment() const { return m_vertical; }
  void SetVerticalAdjustment(const std::optional<geodesy::VerticalAdjustment>& values) { m_vertical = values; }
  /// A seven-parameter adjustment of latitude, longitude and height on the local datum, after the datum
  /// transformation and before the projection.
  const std::optional<geodesy::SevenParameters>& GetLlhAdjustment() const { return m_llh; }
  void SetLlhAdjustment(const std::optional<geodesy::SevenParameters>& values) { m_llh = values; }

  /// Whether each scale that the site applies is above 0, and a keyed ground scale one that a scale field takes: one of
  /// 0 or 1e-10 puts every point in one place, and one below 0 turns the grid inside out. A ground scale that is
  /// computed from the project point is not the one stored.
  bool HasUsableScales() const;

 private:
  void Transfer(RecordArchive& archive) override;

  std::shared_ptr<ZoneRecord> m_zone;
  bool m_followsZoneGeoid = false;
  geodesy::GroundSetup m_ground;
  std::optional<geodesy::HorizontalAdjustment> m_horizontal;
  std::optional<geodesy::VerticalAdjustment> m_vertical;
  std::optional<geodesy::SevenParameters> m_llh;
};

/// A grid that is fitted straight to earth-centred WGS 84 coordinates, without a map projection.
class DirectCalibratedSiteRecord : public SiteRecord {
 public:
  DirectCalibratedSiteRecord() : SiteRecord(RecordKind::DirectCalibratedSite) {}

  const geodesy::SiteTransformation& GetTransformation() const { return m_transformation; }
  void SetTransformation(const geodesy::SiteTransformation& transformation) { m_transformation = transformation; }

 private:
  void Transfer(RecordArchive& archive) override;

  geodesy::SiteTransformation m_transformation;
};

}  // namespace components
