/*
 * Stores polylines through points that the job already has, and reads them back for checking.
 * StoreLine builds the line in memory and saves it last; ExpectLine finds it by name and compares
 * its vertices.
 */
#include "support/program/job_lines.h"

#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/record_database.h"
#include "support/program/job_builder.h"

namespace test {

bool StoreLine(corvane::CCorvaneDoc& document, const QString& name, const QStringList& points) {
  corvane::CPolyRecord line(corvane::PolyKind::Polyline);
  line.SetName(name);
  line.SetLayerId(document.GetLayerDatabase().GetDefaultLayerId());
  for (const QString& point : points) {
    corvane::CPointRecord* vertex = document.GetPointDatabase().FindPointByName(point);
    // Leaving here, before the save, means that a missing point stores no part of the line.
    if (!vertex || !line.AppendPoint(*vertex)) return false;
  }
  return document.Polylines().SavePolyline(line);
}

const corvane::CPolyRecord* FindLine(const corvane::CCorvaneDoc& document, const QString& name) {
  for (const corvane::CRecord* record : document.GetRecordDatabase().Records(corvane::RecordKind::Polyline)) {
    // The cast is unchecked and relies on the loop asking for polyline records alone.
    const auto* line = static_cast<const corvane::CPolyRecord*>(record);
    if (line->GetName() == name) return line;
  }
  return nullptr;
}

QStringList VertexNames(const corvane::CPolyRecord& line) {
  QStringList names;
  // The loop has no step of its own: GetNextPoint moves the position on, and null ends it.
  for (int position = 0; const corvane::CPointRecord* point = line.GetNextPoint(position);)
    names.append(point->GetName());
  return names;
}

void ExpectLine(const corvane::CCorvaneDoc& document, const QString& name, const QStringList& points,
                const std::vector<corvane::CLocation>& vertices) {
  const corvane::CPolyRecord* line = FindLine(document, name);
  // Stops the checks here, as a null line would be dereferenced below.
  ASSERT_TRUE(line) << name.toStdString();
  EXPECT_EQ(VertexNames(*line), points);
  // Only the positions given are compared, so an empty list checks the names alone.
  for (int vertex = 0; vertex < static_cast<int>(vertices.size()); ++vertex) {
    EXPECT_THAT(line->GetVertexLocation(vertex), corvane::IsAt(vertices[vertex])) << vertex;
  }
}

}  // namespace test
