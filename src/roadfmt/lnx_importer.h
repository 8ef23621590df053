#pragma once

#include <memory>

#include <QHash>
#include <QString>

#include "jobfile/records/line_records.h"
#include "jobfile/records/projection_record.h"
#include "roadfmt/lnx_elements.h"
#include "roadfmt/namespace.h"

namespace roadfmt {

/// The points of the job being built, by name: the record of each point's metadata.
using LnxPointIndex = QHash<QString, CDbId>;

/// Turns a road XML file of type "Polyline" or "Alignment" into a polyline or alignment record of the job that the
/// converter builds: points by name from the index, arc centres from the radius, connecting grades before vertical
/// curves that do not start where the profile stands, and an asymmetric parabola as two parabolas. A file of type
/// "Road" gives an empty road record, which the caller reads whole with LnxReadRoadFile. The index and projection are
/// borrowed for the importer's life.
class CLnxImporter {
 public:
  CLnxImporter(const LnxPointIndex& points, const CDbId& layer, const CSurveyFileRecordProjection& projection);

  /// On false `error` says why; `record` may hold what was made so far, for the caller to drop.
  [[nodiscard]] bool Import(const QString& path, std::unique_ptr<CSurveyFileRecord>& record, QString& error);

 private:
  struct Line;

  [[nodiscard]] bool ImportHorizontal(const pugi::xml_node& root, Line& line, QString& error);
  [[nodiscard]] bool ImportVertical(const pugi::xml_node& root, Line& line, QString& error);
  [[nodiscard]] double Direction(double azimuthDegrees) const;
  [[nodiscard]] std::optional<CDbId> FindPoint(const QString& name) const;

  const LnxPointIndex& m_points;
  CDbId m_layer;
  const CSurveyFileRecordProjection& m_projection;
  StoredSegmentKind m_spiralKind = StoredSegmentKind::ClothoidSpiral;
};

}  // namespace roadfmt
