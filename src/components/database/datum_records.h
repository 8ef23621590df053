#pragma once

#include "components/database/record.h"
#include "geodesy/ellipsoid.h"

namespace components {

/// What the second value of an ellipsoid's definition is.
enum class EllipsoidDefinition : std::uint32_t {
  SemiMinorAxis = 1,
  Flattening = 2,
  InverseFlattening = 3,
  Eccentricity = 4,
  EccentricitySquared = 5,
  SecondEccentricity = 6,
  SecondEccentricitySquared = 7,
};

/// A new one is that of WGS 84.
class EllipsoidRecord : public Record {
 public:
  EllipsoidRecord() : Record(RecordKind::Ellipsoid) {}

  /// Refuses values that give no ellipsoid, and keeps the old ones.
  [[nodiscard]] ResultCode SetDefinition(double semiMajorAxis, EllipsoidDefinition definition, double value);
  EllipsoidDefinition GetDefinition() const { return m_definition; }
  /// The value that was given comes back to the bit; the others are worked out from it.
  double GetValue(EllipsoidDefinition definition) const;

  double GetSemiMajorAxis() const { return m_semiMajorAxis; }
  double GetSemiMinorAxis() const { return GetValue(EllipsoidDefinition::SemiMinorAxis); }
  double GetInverseFlattening() const { return GetValue(EllipsoidDefinition::InverseFlattening); }
  geodesy::Ellipsoid GetAxes() const { return {m_semiMajorAxis, GetSemiMinorAxis()}; }

 private:
  void Transfer(RecordArchive& archive) override;

  double m_semiMajorAxis = geodesy::kWgs84.a;
  EllipsoidDefinition m_definition = EllipsoidDefinition::SemiMinorAxis;
  double m_value = geodesy::kWgs84.b;
};

/// How a local datum relates to WGS 84.
class DatumRecord : public Record {
 public:
  const std::shared_ptr<EllipsoidRecord>& GetEllipsoid() const { return m_ellipsoid; }
  void SetEllipsoid(std::shared_ptr<EllipsoidRecord> ellipsoid) { m_ellipsoid = std::move(ellipsoid); }

  /// The default-method mark: of several transformations of one datum, lists offer those that have it.
  bool IsSelectable() const { return m_selectable; }
  void SetSelectable(bool selectable) { m_selectable = selectable; }

 protected:
  using Record::Record;
  void Transfer(RecordArchive& archive) override;

 private:
  std::shared_ptr<EllipsoidRecord> m_ellipsoid;
  bool m_selectable = true;
};

class WGS84DatumRecord : public DatumRecord {
 public:
  WGS84DatumRecord() : DatumRecord(RecordKind::Wgs84Datum) {}
};

enum class DatumDirection : std::uint32_t { LocalToWgs84 = 0, Wgs84ToLocal = 1 };

/// A datum that is given by shifts, and perhaps rotations and a scale, in a stated direction.
class HelmertDatumRecord : public DatumRecord {
 public:
  const geodesy::Vector3& GetShifts() const { return m_parameters.translation; }
  void SetShifts(const geodesy::Vector3& shifts) { m_parameters.translation = shifts; }
  DatumDirection GetDirection() const { return m_direction; }
  void SetDirection(DatumDirection direction) { m_direction = direction; }

  /// The parameters for that direction, inverted exactly when they are held for the other.
  geodesy::SevenParameters GetParameters(DatumDirection direction) const;

 protected:
  using DatumRecord::DatumRecord;
  void Transfer(RecordArchive& archive) override;

  geodesy::SevenParameters m_parameters;

 private:
  DatumDirection m_direction = DatumDirection::LocalToWgs84;
};

class MolodenskyDatumRecord : public HelmertDatumRecord {
 public:
  MolodenskyDatumRecord() : HelmertDatumRecord(RecordKind::MolodenskyDatum) {}
};

class SevenParameterDatumRecord : public HelmertDatumRecord {
 public:
  SevenParameterDatumRecord() : HelmertDatumRecord(RecordKind::SevenParameterDatum) {}

  /// Rotations of the coordinate frame.
  const geodesy::Vector3& GetRotations() const { return m_parameters.rotation; }
  void SetRotations(const geodesy::Vector3& rotations) { m_parameters.rotation = rotations; }
  /// A factor, 1 + ppm/10^6. Zero and the unset value are stored as 1.
  double GetScale() const { return m_parameters.scale; }
  void SetScale(double factor) { m_parameters.scale = factor > 0 ? factor : 1; }
};

class MultipleRegressionDatumRecord : public DatumRecord {
 public:
  MultipleRegressionDatumRecord() : DatumRecord(RecordKind::MultipleRegressionDatum) {}

  const QString& GetParameterFile() const { return m_parameterFile; }
  void SetParameterFile(const QString& name) { m_parameterFile = name; }

 private:
  void Transfer(RecordArchive& archive) override;

  QString m_parameterFile;
};

/// Its files lie in the geodata folder.
class GridDatumRecord : public DatumRecord {
 public:
  GridDatumRecord() : DatumRecord(RecordKind::GridDatum) {}

  const QString& GetLatitudeFile() const { return m_latitudeFile; }
  void SetLatitudeFile(const QString& name) { m_latitudeFile = name; }
  const QString& GetLongitudeFile() const { return m_longitudeFile; }
  void SetLongitudeFile(const QString& name) { m_longitudeFile = name; }
  bool GetHasVerticalFile() const { return m_hasVerticalFile; }
  void SetHasVerticalFile(bool has) { m_hasVerticalFile = has; }
  const QString& GetVerticalFile() const { return m_verticalFile; }
  void SetVerticalFile(const QString& name) { m_verticalFile = name; }

 private:
  void Transfer(RecordArchive& archive) override;

  QString m_latitudeFile;
  QString m_longitudeFile;
  bool m_hasVerticalFile = false;
  QString m_verticalFile;
};

}  // namespace components
