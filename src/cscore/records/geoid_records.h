#pragma once

#include "cscore/base/vector3.h"
#include "cscore/records/range_result.h"
#include "cscore/records/record.h"

namespace cscore {

/// How heights above the ellipsoid relate to heights above the geoid. A constant separation has no record: zones and
/// sites hold the value themselves.
class tGeoidConversionRecord : public tGeolibDatabaseRecord {
 protected:
  tGeoidConversionRecord() = default;
  explicit tGeoidConversionRecord(const tRecordIdentity& identity) : tGeolibDatabaseRecord(identity) {}
  explicit tGeoidConversionRecord(tInputStream& stream);

  void WriteGeoidPart(tOutputStream& stream) const;
  QByteArray GeoidKey(char subKind) const { return KindKey('3', subKind); }
};

/// Separations interpolated in a geoid grid file.
class tGeoidGridRecord : public tGeoidConversionRecord {
 public:
  tGeoidGridRecord() = default;
  tGeoidGridRecord(const tRecordIdentity& identity, const QString& fileName)
      : tGeoidConversionRecord(identity), m_FileName(fileName) {}
  explicit tGeoidGridRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return GeoidKey('1'); }
  /// The file names exactly, letter case included.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("GridGeoidRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const QString& GetFileName() const { return m_FileName; }
  void SetFileName(const QString& name) { m_FileName = name; }

 private:
  QString m_FileName;
};

/// The height part of a site calibration: a translation along Z, rotations about X and Y and a scale factor about an
/// earth-centred origin. Every value is unset until given.
class tSiteCalibrationGeoidRecord : public tGeoidConversionRecord {
 public:
  tSiteCalibrationGeoidRecord() = default;
  tSiteCalibrationGeoidRecord(const tRecordIdentity& identity, const tVector3& origin, double translationZ,
                              double rotationX, double rotationY, double scaleFactor);
  explicit tSiteCalibrationGeoidRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return GeoidKey('2'); }
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("SiteCalibratedGeoidRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const tVector3& GetOrigin() const { return m_Origin; }
  void SetOrigin(const tVector3& origin) { m_Origin = origin; }
  double GetTranslationZ() const { return m_TranslationZ; }
  void SetTranslationZ(double value) { m_TranslationZ = value; }
  double GetRotationX() const { return m_RotationX; }
  void SetRotationX(double value) { m_RotationX = value; }
  double GetRotationY() const { return m_RotationY; }
  void SetRotationY(double value) { m_RotationY = value; }
  double GetScaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(double value) { m_ScaleFactor = value; }

 private:
  tVector3 m_Origin = tVector3::Unset();
  double m_TranslationZ = kUnset;
  double m_RotationX = kUnset;
  double m_RotationY = kUnset;
  double m_ScaleFactor = kUnset;
};

/// No geoid: heights stay above the ellipsoid. It goes to the outside component as no geoid at all.
class tNoGeoidConversionRecord : public tGeoidConversionRecord {
 public:
  tNoGeoidConversionRecord() = default;
  explicit tNoGeoidConversionRecord(const tRecordIdentity& identity) : tGeoidConversionRecord(identity) {}
  explicit tNoGeoidConversionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return GeoidKey('0'); }
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  /// Makes no object, and succeeds.
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
};

/// The one no-geoid record, which belongs to no database and stands for the absence of a geoid model.
tNoGeoidConversionRecord& SharedNoGeoidRecord();

/// An outside constant-separation geoid for a separation in metres, named by the value with seventeen decimals, so
/// that separations that differ in their last bit have different names.
[[nodiscard]] ResultCode CreateConstantSeparationGeoid(double separation, std::shared_ptr<components::Record>& object);

/// The origin (indexes 0 to 2) within ±6 500 000 m; then the translation (3) within ±1000 m, the rotations (4, 5)
/// within ±2π and the scale factor (6) within 0.75 to 1.25.
tRangeResult CheckSiteCalibratedGeoid(double originX, double originY, double originZ, double translationZ,
                                      double rotationX, double rotationY, double scaleFactor);

}  // namespace cscore
