#pragma once

// What a road-XML road record gives that its road cannot be built from as it stands, as a file's damage or its writer
// leaves it: found where a road file is imported, before the road is stored.

#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
}

namespace corvane {

/// A line for each thing the road would be built without, or built otherwise than the file says, without a word: no
/// horizontal element that gives it a centre line, an alignment said to start or end elsewhere than its elements, an
/// element that runs backwards or does not start where the one before it ends, a
/// side given a template the record does not hold once, a side's templates out of order along the road or two at a
/// station, station equations out of order, and a back station that the stations before its equation do not reach.
/// Empty when there is none.
[[nodiscard]] QStringList RoadXmlRecordProblems(const CSurveyFileRecordLnxRoad& record);

}  // namespace corvane
