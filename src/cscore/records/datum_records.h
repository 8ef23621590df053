#pragma once

#include "cscore/base/vector3.h"
#include "cscore/records/ellipsoid_record.h"

namespace cscore {

/// What the datum kinds are made from: their identity, the default-method mark and the ellipsoid.
struct tDatumIdentity {
  tRecordIdentity m_Identity;
  bool m_IsDefaultMethod = false;
  tEllipsoidRecord* m_Ellipsoid = nullptr;
};

/// How coordinates on a local datum become WGS 84 and back, and on which ellipsoid the datum lies. Records of one
/// name form a datum group, one datum reached by several methods; one member of a group carries the default-method
/// mark.
class tDatumConversionRecord : public tGeolibDatabaseRecord {
 public:
  bool IsDefaultMethod() const { return m_IsDefaultMethod; }
  void SetDefaultMethod(bool isDefault) { m_IsDefaultMethod = isDefault; }
  tEllipsoidRecord* GetEllipsoid() const { return static_cast<tEllipsoidRecord*>(m_Ellipsoid.m_Record); }
  void SetEllipsoid(tEllipsoidRecord* ellipsoid) { m_Ellipsoid = {tRecordReference::kNone, ellipsoid}; }

  void CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const override;
  bool HasReferencesOfTheirKinds() const override;
  bool IsAvailableInVersion(double version) const override;
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

 protected:
  tDatumConversionRecord() = default;
  explicit tDatumConversionRecord(const tDatumIdentity& identity);
  explicit tDatumConversionRecord(tInputStream& stream);

  void WriteDatumPart(tOutputStream& stream) const;
  QByteArray DatumKey(char subKind) const { return KindKey('2', subKind); }
  bool IsDatumPartEqual(const tDatumConversionRecord& other, bool ignoreDefaults) const;
  std::vector<tRecordReference*> References() override { return {&m_Ellipsoid}; }

 private:
  /// The database's record of the outside datum's ellipsoid, which must have one and be there.
  [[nodiscard]] virtual ResultCode ImportEllipsoid(const components::Record* ellipsoid,
                                                   const tGeolibDatabase& database);

  bool m_IsDefaultMethod = false;
  tRecordReference m_Ellipsoid;
};

/// Three shifts, with the direction in which they are given.
class tMolodenskyRecord : public tDatumConversionRecord {
 public:
  static constexpr std::int32_t kLocalToWgs84 = 0;
  static constexpr std::int32_t kWgs84ToLocal = 1;

  tMolodenskyRecord() = default;
  tMolodenskyRecord(const tDatumIdentity& identity, std::int32_t direction, const tVector3& translation);
  explicit tMolodenskyRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return DatumKey('1'); }
  /// `ignoreDefaults` also leaves out the direction.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("MolodenskyDatumRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  std::int32_t GetDirection() const { return m_Direction; }
  void SetDirection(std::int32_t direction) { m_Direction = direction; }
  const tVector3& GetTranslation() const { return m_Translation; }
  void SetTranslation(const tVector3& translation) { m_Translation = translation; }

 protected:
  void WriteMolodenskyPart(tOutputStream& stream) const;

 private:
  tVector3 m_Translation;
  std::int32_t m_Direction = kWgs84ToLocal;
};

/// A similarity transformation: three shifts, three rotations and a scale factor (1 is no change).
class tSevenParameterRecord : public tMolodenskyRecord {
 public:
  tSevenParameterRecord() = default;
  tSevenParameterRecord(const tDatumIdentity& identity, std::int32_t direction, const tVector3& translation,
                        const tVector3& rotation, double scaleFactor);
  explicit tSevenParameterRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return DatumKey('3'); }
  /// The seven values within 1e-10, each set in both; the direction is not compared.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("SevenParameterDatumRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const tVector3& GetRotation() const { return m_Rotation; }
  void SetRotation(const tVector3& rotation) { m_Rotation = rotation; }
  double GetScaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(double factor) { m_ScaleFactor = factor; }

 private:
  tVector3 m_Rotation;
  double m_ScaleFactor = 1;
};

/// Polynomials read from a parameter file.
class tMultipleRegressionRecord : public tDatumConversionRecord {
 public:
  tMultipleRegressionRecord();
  tMultipleRegressionRecord(const tDatumIdentity& identity, const QString& fileName);
  explicit tMultipleRegressionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return DatumKey('2'); }
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("MultipleRegressionDatumRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const QString& GetFileName() const { return m_FileName; }
  void SetFileName(const QString& name) { m_FileName = name; }

 private:
  QString m_FileName;
};

/// Latitude and longitude shift grids, and perhaps a height grid.
class tDatumGridRecord : public tDatumConversionRecord {
 public:
  tDatumGridRecord();
  tDatumGridRecord(const tDatumIdentity& identity, const QString& latitudeFile, const QString& longitudeFile);
  explicit tDatumGridRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return DatumKey('4'); }
  /// The default-method mark never counts.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("GridDatumRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  const QString& GetLatitudeFile() const { return m_LatitudeFile; }
  void SetLatitudeFile(const QString& name) { m_LatitudeFile = name; }
  const QString& GetLongitudeFile() const { return m_LongitudeFile; }
  void SetLongitudeFile(const QString& name) { m_LongitudeFile = name; }
  /// Empty for none. A height grid needs blocks of version 1.2.
  const QString& GetHeightFile() const { return m_HeightFile; }
  void SetHeightFile(const QString& name);

 private:
  QString m_LatitudeFile;
  QString m_LongitudeFile;
  QString m_HeightFile;
};

/// The local datum is WGS 84.
class tNoDatumConversionRecord : public tDatumConversionRecord {
 public:
  tNoDatumConversionRecord() = default;
  explicit tNoDatumConversionRecord(const tDatumIdentity& identity) : tDatumConversionRecord(identity) {}
  explicit tNoDatumConversionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return DatumKey('0'); }
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("WGS84DatumRecord"); }
  /// A WGS 84 datum of this record's names and flags on the WGS 84 ellipsoid, whatever this record's ellipsoid is.
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;

 private:
  /// The database's WGS 84 ellipsoid, or none when the database or the outside datum has no such ellipsoid.
  [[nodiscard]] ResultCode ImportEllipsoid(const components::Record* ellipsoid,
                                           const tGeolibDatabase& database) override;
};

/// Each shift (indexes 0 to 2) within ±5000 m.
tRangeResult CheckMolodenskyParameters(double dx, double dy, double dz);
/// The shifts, then each rotation (3 to 5) within ±2π, then the scale factor (6) within 0.75 to 1.25.
tRangeResult CheckSevenParameters(double dx, double dy, double dz, double rx, double ry, double rz, double scale);

}  // namespace cscore
