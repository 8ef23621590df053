#pragma once

#include "cscore/base/azi_parameters.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_group_record.h"

namespace components {
class ZoneParameters;
}

namespace cscore {

/// What zones are made from when a coordinate-system block becomes records.
struct tZoneIdentity {
  tRecordIdentity m_Identity;
  tZoneGroupRecord* m_ZoneGroup = nullptr;
  tDatumConversionRecord* m_Datum = nullptr;
  tGeoidConversionRecord* m_Geoid = nullptr;
  double m_GeoidSeparation = kUnset;
  tAziParameters m_DefaultParameters;
  QString m_ShiftGridFile;
  bool m_HasArea = false;
  double m_AreaSouth = kUnset;
  double m_AreaNorth = kUnset;
  double m_AreaWest = kUnset;
  double m_AreaEast = kUnset;
};

/// An area of use in radians.
struct tArea {
  double south = kUnset;
  double north = kUnset;
  double west = kUnset;
  double east = kUnset;

  bool operator==(const tArea&) const = default;
};

/// One coordinate system of the database: a projection with its parameters, in a zone group, on a datum
/// transformation and with a geoid model or a constant separation, with its display settings, an optional area of
/// use and an optional projection shift grid. The kinds add their projection's parameters.
class tZoneRecord : public tGeolibDatabaseRecord {
 public:
  /// The zone part, then the kind's own.
  void Write(tOutputStream& stream) const final;
  QByteArray GetKey() const override;
  /// Exactly the same kind, the same zone part and the same parameters of the kind.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const final;
  /// The geoid, then the datum with what it refers to, then the zone group.
  void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const override;
  bool HasReferencesOfTheirKinds() const override;
  bool IsAvailableInVersion(double version) const override;
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  /// Leaves the zone group: its reader takes it from the outside zone afterwards.
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;
  /// The kind's named parameters from and to the outside zone's.
  [[nodiscard]] virtual ResultCode ImportParameters(const components::ZoneParameters&) { return ResultCode::Ok; }
  [[nodiscard]] virtual ResultCode ExportParameters(components::ZoneParameters&) const { return ResultCode::Ok; }

  /// The zone part of IsEqual().
  bool IsZonePartEqual(const tZoneRecord& other, bool ignoreDefaults, bool includeGeoid) const;

  tDatumConversionRecord* GetDatum() const { return static_cast<tDatumConversionRecord*>(m_Datum.m_Record); }
  void SetDatum(tDatumConversionRecord* datum) { m_Datum.m_Record = datum; }
  tGeoidConversionRecord* GetGeoid() const { return static_cast<tGeoidConversionRecord*>(m_Geoid.m_Record); }
  /// Also makes the separation unset.
  void SetGeoid(tGeoidConversionRecord* geoid);
  tZoneGroupRecord* GetZoneGroup() const { return static_cast<tZoneGroupRecord*>(m_ZoneGroup.m_Record); }
  void SetZoneGroup(tZoneGroupRecord* group) { m_ZoneGroup.m_Record = group; }
  /// Metres; set only while there is no geoid record.
  double GetGeoidSeparation() const { return m_GeoidSeparation; }
  void SetGeoidSeparation(double separation);

  const tAziParameters& GetDefaultParameters() const { return m_DefaultParameters; }
  void SetDefaultParameters(const tAziParameters& parameters) { m_DefaultParameters = parameters; }
  bool HasArea() const { return m_HasArea; }
  const tArea& GetArea() const { return m_Area; }
  void SetArea(bool defined, const tArea& area);
  const QString& GetShiftGridFile() const { return m_ShiftGridFile; }
  void SetShiftGridFile(const QString& name) { m_ShiftGridFile = name; }

 protected:
  tZoneRecord() = default;
  explicit tZoneRecord(const tZoneIdentity& identity);
  /// Reads the base part and the zone part; the references hold their indices only.
  explicit tZoneRecord(tInputStream& stream);

  /// The base part and the zone part.
  void WriteZonePart(tOutputStream& stream) const;
  virtual void WriteKindPart(tOutputStream& stream) const = 0;
  /// "Central Latitude", "Central Longitude", "False Northing", "False Easting" and "Scale Factor", in this order,
  /// until one fails.
  [[nodiscard]] static ResultCode ReadFiveParameters(const components::ZoneParameters& parameters, double& latitude,
                                                     double& longitude, double& northing, double& easting,
                                                     double& scale);
  [[nodiscard]] static ResultCode WriteFiveParameters(components::ZoneParameters& parameters, double latitude,
                                                      double longitude, double northing, double easting, double scale);
  /// `other` is of the same kind.
  virtual bool IsKindPartEqual(const tZoneRecord& other) const = 0;
  std::vector<tRecordReference*> References() override { return {&m_ZoneGroup, &m_Datum, &m_Geoid}; }

 private:
  tAziParameters m_DefaultParameters;
  bool m_HasArea = false;
  tArea m_Area;
  QString m_ShiftGridFile;
  tRecordReference m_Datum;
  tRecordReference m_Geoid;
  tRecordReference m_ZoneGroup;
  double m_GeoidSeparation = kUnset;
};

/// Gives a zone kind its copy.
template <class Kind, class Base>
class tZoneKind : public Base {
 public:
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override {
    return std::make_unique<Kind>(static_cast<const Kind&>(*this));
  }

 protected:
  using Base::Base;
};

/// What the two oblique Mercator kinds share.
class tObliqueMercatorZoneRecord : public tZoneRecord {
 public:
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  double m_CentralLatitude = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_ScaleFactor = 1;
  /// The coordinates are rectified.
  bool m_Rectified = false;
  /// Coordinates count from where the central line crosses the equator, not from the centre.
  bool m_OriginAtEquator = true;

 protected:
  tObliqueMercatorZoneRecord() = default;
  tObliqueMercatorZoneRecord(const tZoneIdentity& identity, double centralLatitude, double falseNorthing,
                             double falseEasting, double scaleFactor, bool rectified, bool originAtEquator);
  explicit tObliqueMercatorZoneRecord(tInputStream& stream);

  void WriteObliqueMercatorPart(tOutputStream& stream) const;
  /// The flags never count.
  bool IsObliqueMercatorPartEqual(const tObliqueMercatorZoneRecord& other) const;
};

/// What the two Lambert conformal conic kinds share.
class tLambertConformalConicZoneRecord : public tZoneRecord {
 public:
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;

 protected:
  tLambertConformalConicZoneRecord() = default;
  tLambertConformalConicZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                   double falseNorthing, double falseEasting);
  explicit tLambertConformalConicZoneRecord(tInputStream& stream);

  void WriteLambertPart(tOutputStream& stream) const;
  bool IsLambertPartEqual(const tLambertConformalConicZoneRecord& other) const;
};

/// The southern (index 0) and northern (1) latitude within ±π/2, the northern not below the southern, and the
/// western (2) and eastern (3) longitude within ±π.
tRangeResult CheckArea(double south, double north, double west, double east);
/// The latitude (0) within ±π/2, the longitude (1) within ±π, the false northing (2) within ±2e7 m and the false
/// easting (3) within ±3e7 m.
tRangeResult CheckOriginParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                   double falseEasting);
/// The origin, then the scale factor (4) within 0.05 to 1.95.
tRangeResult CheckFiveParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                 double falseEasting, double scaleFactor);
/// The five without a longitude: latitude 0, false northing 1, false easting 2, scale factor 3.
tRangeResult CheckObliqueMercatorParameters(double centralLatitude, double falseNorthing, double falseEasting,
                                            double scaleFactor);

// The named parameters of an outside zone. A name that the zone lacks, or a value of another type, fails.
[[nodiscard]] ResultCode SetDoubleParameter(components::ZoneParameters& parameters, const char* name, double value);
[[nodiscard]] ResultCode GetDoubleParameter(const components::ZoneParameters& parameters, const char* name,
                                            double& value);
[[nodiscard]] ResultCode SetTextParameter(components::ZoneParameters& parameters, const char* name,
                                          const QString& value);
[[nodiscard]] ResultCode GetTextParameter(const components::ZoneParameters& parameters, const char* name,
                                          QString& value);
[[nodiscard]] ResultCode SetBooleanParameter(components::ZoneParameters& parameters, const char* name, bool value);
[[nodiscard]] ResultCode GetBooleanParameter(const components::ZoneParameters& parameters, const char* name,
                                             bool& value);
[[nodiscard]] ResultCode SetEnumParameter(components::ZoneParameters& parameters, const char* name, std::int32_t index);
[[nodiscard]] ResultCode GetEnumParameter(const components::ZoneParameters& parameters, const char* name,
                                          std::int32_t& index);

}  // namespace cscore
