#pragma once

#include <vector>

#include <QStringList>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/polylines/poly_record.h"

namespace test {

/// Stores a polyline of straight lines through the named points, on the default layer. False when a point is
/// missing or the job does not take the line.
[[nodiscard]] bool StoreLine(corvane::CCorvaneDoc& document, const QString& name, const QStringList& points);
/// The polyline of the job that has the name, or null.
[[nodiscard]] const corvane::CPolyRecord* FindLine(const corvane::CCorvaneDoc& document, const QString& name);
/// The names of the points that the polyline runs through, in order.
[[nodiscard]] QStringList VertexNames(const corvane::CPolyRecord& line);
/// Checks that the job has the polyline, through the named points at these positions.
void ExpectLine(const corvane::CCorvaneDoc& document, const QString& name, const QStringList& points,
                const std::vector<corvane::CLocation>& vertices);

}  // namespace test
