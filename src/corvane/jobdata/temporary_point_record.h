#pragma once

#include "corvane/jobdata/point_record.h"

namespace corvane {

/// A point held in memory only: a preview, a map pick, a scratch position. It may be filed in the point database,
/// and then keeps the name index and the map index current as it changes.
class CTemporaryPointRecord : public CPointRecord {
 public:
  CTemporaryPointRecord() = default;
  /// The name stays empty unless `SetName` would accept it.
  CTemporaryPointRecord(const QString& name, QString description, const CLocation& location,
                        const CLocation& geodeticPosition = CLocation::InitNull());

  /// True once the point has a horizontal position.
  [[nodiscard]] bool IsValid() const override { return HasHorizontal(); }
  [[nodiscard]] CDbId GetLayerId() const override { return m_layerId; }
  [[nodiscard]] QString GetName() const override { return m_name; }
  [[nodiscard]] QString GetDescription() const override { return m_description; }
  [[nodiscard]] CLocation GetGridLocation() const override { return m_location; }
  [[nodiscard]] CLocation GetGeodeticPosition() const override { return m_geodeticPosition; }
  [[nodiscard]] bool IsPositionGeodetic() const override;
  [[nodiscard]] CoordinateKind GetSourceCode() const override;
  [[nodiscard]] bool IsDesignPoint() const override { return m_isDesignPoint; }
  [[nodiscard]] bool IsStaked() const override { return m_isStaked; }
  [[nodiscard]] bool IsTemporary() const override { return true; }

  /// Takes a point name or a control-point name. A filed point is also refused a name that another point has.
  bool SetName(const QString& name);
  void SetDescription(const QString& description) { m_description = description; }
  void SetLayerId(CDbId layerId) { m_layerId = layerId; }
  /// Polylines through the point follow it.
  void SetLocation(const CLocation& location, bool recomputeStations = true);
  void SetGeodeticPosition(const CLocation& position) { m_geodeticPosition = position; }
  /// Says which of the two positions was given. Until it is said, a geodetic position counts as the given one.
  void SetPositionGeodetic(bool isGeodetic) { m_isPositionGeodetic = isGeodetic; }
  void SetStakeMarks(bool isDesignPoint, bool isStaked);
  /// Takes over the other point's name, description, layer, positions and source ids.
  void CopyFrom(const CPointRecord& other);

 private:
  /// The document whose point database holds this point.
  [[nodiscard]] CJobFileDoc* GetFilingDocument() const;

  QString m_name;
  QString m_description;
  CDbId m_layerId;
  CLocation m_location = CLocation::InitNull();
  CLocation m_geodeticPosition = CLocation::InitNull();
  std::optional<bool> m_isPositionGeodetic;
  bool m_isDesignPoint = false;
  bool m_isStaked = false;
};

/// A point of the reference file that is linked to the job.
class CExtRefPointRecord : public CTemporaryPointRecord {
 public:
  using CTemporaryPointRecord::CTemporaryPointRecord;

  /// A reference file may also hold benchmarks, and geodetic points that have no grid location yet.
  [[nodiscard]] bool IsValid() const override;
  [[nodiscard]] bool IsExternalReference() const override { return true; }
};

}  // namespace corvane
