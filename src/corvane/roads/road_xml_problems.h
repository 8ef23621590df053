#pragma once

// What a road-XML road record gives that its road cannot be built from as it stands, as a file's damage or its writer
// leaves it: found where a road file is imported, before the road is stored.

#include <optional>
#include <utility>
#include <vector>

#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileLnxVertAlignSeg;
}  // namespace jobfile

namespace corvane {

/// A line for each thing the road would be built without, or built otherwise than the file says, without a word: no
/// horizontal element that gives it a centre line, an alignment said to start or end elsewhere than its elements, an
/// element that runs backwards, does not start where the one before it ends or is not as long as its stations are
/// apart, vertical elements that overlap, a template segment or cut ditch of a width below zero, a side given a
/// template the record does not hold once, a side's templates out of order along the road or two at a station,
/// station equations out of order, and a back station that the stations before its equation do not reach. Empty
/// when there is none.
[[nodiscard]] QStringList RoadXmlRecordProblems(const CSurveyFileRecordLnxRoad& record);

/// Of those, the lines for the templates and the station equations alone: a side given a template the record does not
/// hold once, a template segment or cut ditch of a width below zero, station equations out of order, and a back
/// station that the stations before its equation do not reach. They hold a record of any version, whose elements may
/// be of kinds this program does not know.
[[nodiscard]] QStringList StoredRoadXmlProblems(const CSurveyFileRecordLnxRoad& record);

/// Of a profile's elements in any order, the first two along the road of which the earlier, a vertical curve,
/// reaches past the start of the later, a point of intersection or another curve, by more than curves designed to
/// meet end to end overlap where a file rounds their stations; none when no element does.
[[nodiscard]] std::optional<std::pair<const CSurveyFileLnxVertAlignSeg*, const CSurveyFileLnxVertAlignSeg*>>
FindOverlappingVerticalElements(const std::vector<CSurveyFileLnxVertAlignSeg>& elements);

}  // namespace corvane
