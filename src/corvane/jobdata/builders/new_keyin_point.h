#pragma once

#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/point_records.h"

namespace corvane {

/// A point whose position is given, on the grid or geodetic. The job document stores it, or writes it to a stored
/// point.
class CNewKeyinPoint : public CNewRecordData {
 public:
  /// No name or position, and the default description.
  explicit CNewKeyinPoint(const CJobFileDoc& job);
  /// `kind` says whether the position is a grid location or latitude, longitude and height.
  CNewKeyinPoint(const CJobFileDoc& job, QString name, QString description, const CLocation& position,
                 CoordinateKind kind = CoordinateKind::Grid);

  [[nodiscard]] static QString GetDefaultDescription();
  /// Readies the builder for another point.
  virtual void SetDefaults() { *this = CNewKeyinPoint(GetJob()); }

  CoordinateKind m_coordinateKind = CoordinateKind::Grid;
  CLocation m_location = CLocation::InitNull();
  CLocation m_geodeticPosition = CLocation::InitNull();
  PointClassification m_classification = PointClassification::Normal;
};

/// A point of which only the elevation is given.
class CNewVerticalKeyinPoint : public CNewRecordData {
 public:
  explicit CNewVerticalKeyinPoint(const CJobFileDoc& job) : CNewRecordData(job) {}
  CNewVerticalKeyinPoint(const CJobFileDoc& job, QString name, QString description, double elevation)
      : CNewRecordData(job, std::move(name), std::move(description)), m_elevation(elevation) {}

  double m_elevation = kUnset;
  PointClassification m_classification = PointClassification::Normal;
};

}  // namespace corvane
