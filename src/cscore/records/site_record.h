#pragma once

#include "components/database/site_records.h"
#include "cscore/base/azi_parameters.h"
#include "cscore/base/site_transformation_parameters.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/zone_record.h"

namespace cscore {

class tDatumConversionRecord;

/// A latitude, longitude and height adjustment of a datum: a similarity in metres and radians.
struct tLlhAdjustment {
  tVector3 m_Translation;
  tVector3 m_Rotation;
  double m_Scale = 1;

  bool operator==(const tLlhAdjustment&) const = default;
};

/// What sites are made from when a coordinate-system block becomes records.
struct tSiteRecordData {
  tRecordIdentity m_Identity;
  tAziParameters m_AziParameters;
  bool m_HasArea = false;
  tArea m_Area;
  tGeoidConversionRecord* m_Geoid = nullptr;
  double m_GeoidSeparation = kUnset;
  // For the sites on a datum.
  tDatumConversionRecord* m_Datum = nullptr;
  std::optional<tLlhAdjustment> m_LlhAdjustment;
};

using tCalibrationPointPair = components::CalibrationPointPair;

/// A local coordinate system that surveyors calibrate on the ground: what every kind of site shares, namely its
/// display settings, its area of use, its geoid model or constant separation, and the calibration point pairs it
/// was computed from.
class tSiteRecord : public tGeolibDatabaseRecord {
 public:
  /// The base part, the site part, then the kind's own.
  void Write(tOutputStream& stream) const final;
  QByteArray GetKey() const override;
  /// Exactly the same kind, the same site part and the same values of the kind.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const final;
  void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const override;
  bool HasReferencesOfTheirKinds() const override;
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  virtual tGeoidConversionRecord* GetGeoid() const { return OwnGeoid(); }
  /// Also makes the separation unset.
  virtual void SetGeoid(tGeoidConversionRecord* geoid);
  virtual double GetGeoidSeparation() const { return m_GeoidSeparation; }
  /// Also drops the geoid record.
  virtual void SetGeoidSeparation(double separation);

  /// The site part of IsEqual().
  bool SitePartIsEqual(const tSiteRecord& other, bool ignoreDefaults) const;
  bool CalibrationPointsAreEqual(const tSiteRecord& other) const;

  const tAziParameters& GetAziParameters() const { return m_AziParameters; }
  void SetAziParameters(const tAziParameters& parameters) { m_AziParameters = parameters; }
  bool HasArea() const { return m_HasArea; }
  const tArea& GetArea() const { return m_Area; }
  void SetArea(bool defined, const tArea& area);
  const std::vector<tCalibrationPointPair>& GetCalibrationPoints() const { return m_CalibrationPoints; }
  void SetCalibrationPoints(std::vector<tCalibrationPointPair> pairs) { m_CalibrationPoints = std::move(pairs); }

 protected:
  tSiteRecord() = default;
  explicit tSiteRecord(const tSiteRecordData& data);
  /// Reads the base part and the site part; the geoid holds its index only.
  explicit tSiteRecord(tInputStream& stream);

  virtual void WriteKindPart(tOutputStream& stream) const = 0;
  /// `other` is of the same kind.
  virtual bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const = 0;
  std::vector<tRecordReference*> References() override { return {&m_Geoid}; }
  tGeoidConversionRecord* OwnGeoid() const { return static_cast<tGeoidConversionRecord*>(m_Geoid.m_Record); }
  const tRecordReference& GeoidReference() const { return m_Geoid; }
  double OwnGeoidSeparation() const { return m_GeoidSeparation; }
  /// Takes the outside site's geoid: a constant separation, a record of `database`, or none.
  [[nodiscard]] ResultCode ImportOwnGeoid(const components::CoordinateSystemRecord& site,
                                          const tGeolibDatabase& database);
  /// Gives the outside site this site's geoid: a record's, a constant separation, or none.
  [[nodiscard]] ResultCode ExportOwnGeoid(components::CoordinateSystemRecord& site) const;

 private:
  void WriteCalibrationPoints(tOutputStream& stream) const;
  void ReadCalibrationPoints(tInputStream& stream);

  tAziParameters m_AziParameters;
  bool m_HasArea = false;
  tArea m_Area;
  tRecordReference m_Geoid;
  double m_GeoidSeparation = kUnset;
  std::vector<tCalibrationPointPair> m_CalibrationPoints;
};

/// Gives a site kind its copy.
template <class Kind, class Base>
class tSiteKind : public Base {
 public:
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override {
    return std::make_unique<Kind>(static_cast<const Kind&>(*this));
  }

 protected:
  using Base::Base;
};

/// Local latitudes, longitudes and heights: a datum transformation, perhaps adjusted.
class tLatLongSiteRecord : public tSiteKind<tLatLongSiteRecord, tSiteRecord> {
 public:
  tLatLongSiteRecord() = default;
  explicit tLatLongSiteRecord(const tSiteRecordData& data);
  explicit tLatLongSiteRecord(tInputStream& stream);

  /// The datum with what it refers to, then the geoid.
  void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const override;
  bool HasReferencesOfTheirKinds() const override;

  virtual tDatumConversionRecord* GetDatum() const { return GetOwnDatum(); }
  /// Without what a zone-based site takes from its zone.
  tDatumConversionRecord* GetOwnDatum() const;
  void SetDatum(tDatumConversionRecord* datum) { m_Datum.m_Record = datum; }
  virtual bool HasRequiredReferences() const { return m_Datum.m_Index != tRecordReference::kNone; }
  const std::optional<tLlhAdjustment>& GetLlhAdjustment() const { return m_LlhAdjustment; }
  void SetLlhAdjustment(const std::optional<tLlhAdjustment>& adjustment) { m_LlhAdjustment = adjustment; }

 protected:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const override;
  std::vector<tRecordReference*> References() override;
  const tRecordReference& DatumReference() const { return m_Datum; }

 private:
  tRecordReference m_Datum;
  std::optional<tLlhAdjustment> m_LlhAdjustment;
};

/// A plane projection that the selection wizard defines for a site. A central latitude and longitude of 0 ask for
/// the projection to be computed.
class tPlaneSiteRecord : public tLatLongSiteRecord {
 public:
  tPlaneSiteRecord() = default;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }

  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  double m_EllipsoidHeight = kUnset;
  double m_GeoidHeight = kUnset;
  double m_Rotation = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_Scale = 1;

 protected:
  /// The site part is followed by the projection, without the datum.
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const override;
};

/// A transverse Mercator projection that the selection wizard defines for a site.
class tTMSiteRecord : public tLatLongSiteRecord {
 public:
  tTMSiteRecord() = default;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }

  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_Scale = 1;

 protected:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const override;
};

/// A complete coordinate system fitted by seven parameters between WGS 84 and local grid coordinates.
class tDirectSiteCalibrationRecord : public tSiteKind<tDirectSiteCalibrationRecord, tSiteRecord> {
 public:
  tDirectSiteCalibrationRecord();
  tDirectSiteCalibrationRecord(const tSiteRecordData& data, const tSiteTransformationParameters& transformation);
  explicit tDirectSiteCalibrationRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("DirectCalibratedSiteRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const tSiteTransformationParameters& GetTransformation() const { return m_Transformation; }
  void SetTransformation(const tSiteTransformationParameters& transformation) { m_Transformation = transformation; }

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tSiteRecord& other, bool ignoreDefaults) const override;

  tSiteTransformationParameters m_Transformation;
};

/// The area of use, as CheckArea() checks a zone's.
tRangeResult CheckSiteArea(double south, double north, double west, double east);
/// Each coordinate of an earth-centred origin (indexes 0 to 2) within ±6 500 000 m.
tRangeResult CheckCalibrationOrigin(double x, double y, double z);
/// Translations X and Y (0, 1) within ±2e7 m, Z (2) within ±1000 m, the rotations (3 to 5) within ±2π and the scale
/// (6) within 0.75 to 1.25.
tRangeResult CheckSiteTransformation(double translationX, double translationY, double translationZ, double rotationX,
                                     double rotationY, double rotationZ, double scale);
/// As CheckSevenParameters() checks a datum transformation.
tRangeResult CheckLlhAdjustment(const tLlhAdjustment& adjustment);

}  // namespace cscore
