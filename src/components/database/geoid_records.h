#pragma once

#include "components/database/record.h"
#include "geodesy/definition.h"

namespace components {

class GeoidRecord : public Record {
 protected:
  using Record::Record;
};

class GridGeoidRecord : public GeoidRecord {
 public:
  GridGeoidRecord() : GeoidRecord(RecordKind::GridGeoid) {}

  /// The name of a file in the geodata folder.
  const QString& GetGridFile() const { return m_gridFile; }
  /// Of a path, only the file's name is kept.
  void SetGridFile(const QString& path);

 private:
  void Transfer(RecordArchive& archive) override;

  QString m_gridFile;
};

class ConstantSeparationGeoidRecord : public GeoidRecord {
 public:
  ConstantSeparationGeoidRecord() : GeoidRecord(RecordKind::ConstantSeparationGeoid) {}

  /// The height of the geoid above the ellipsoid.
  double GetSeparation() const { return m_separation; }
  void SetSeparation(double separation) { m_separation = separation; }

 private:
  void Transfer(RecordArchive& archive) override;

  double m_separation = 0;
};

/// An inclined plane. It uses the origin, the vertical translation, the first two rotations and the scale.
class SiteCalibratedGeoidRecord : public GeoidRecord {
 public:
  SiteCalibratedGeoidRecord() : GeoidRecord(RecordKind::SiteCalibratedGeoid) {}

  const geodesy::SiteTransformation& GetTransformation() const { return m_transformation; }
  void SetTransformation(const geodesy::SiteTransformation& transformation) { m_transformation = transformation; }

 private:
  void Transfer(RecordArchive& archive) override;

  geodesy::SiteTransformation m_transformation;
};

}  // namespace components
