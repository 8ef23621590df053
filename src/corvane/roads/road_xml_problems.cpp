#include "corvane/roads/road_xml_problems.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "corvane/core/station_equations.h"
#include "corvane/core/tolerances.h"
#include "corvane/format/distance_format.h"
#include "corvane/roads/road_definition.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using framework::FormatResourceStringValue;

constexpr TextId kTemplateNotInFile{9871};
constexpr TextId kTemplateNamedTwice{9872};
constexpr TextId kEquationsOutOfOrder{9873};
constexpr TextId kTemplatesOutOfOrder{9885};
constexpr TextId kEquationBackStationElsewhere{9886};
constexpr TextId kNoCentreLine{9890};
constexpr TextId kAlignmentRangeElsewhere{9891};
constexpr TextId kElementRunsBackwards{9894};
constexpr TextId kElementOffTheChain{9895};
constexpr TextId kLengthOffItsStations{9898};
constexpr TextId kSegmentOfNoWidth{9896};
constexpr TextId kDitchOfNoWidth{9897};
constexpr TextId kCurvesOverlap{9784};
/// Curves designed to meet end to end overlap by up to 1.5 cm where the file gives their stations and lengths to a
/// centimetre; the design steps there by the overlap's rise on the tangent, under 2 mm on a grade of 10 %.
constexpr double kCurvesMeet = 0.02;
/// How far an element's length may differ from the distance between its stations where a file rounds all three to
/// the centimetre: by up to 1.5 cm, a centimetre as written, the step at the element's end no more than the rounding.
constexpr double kLengthRounding = 0.02;
/// An element shorter than this gives the road no centre line of its own.
constexpr double kShortestElement = 0.001;

/// Why the road's stations would run past its elements: the alignment's start and end stations must be those of its
/// first and last elements, as the road's key stations run between them; empty when they are.
QString AlignmentRangeProblem(const CSurveyFileRecordLnxRoad& record) {
  const auto& elements = record.m_horizontalElements;
  if (elements.empty()) return {};
  for (const auto& [given, reached] : {std::pair{record.m_HAL_StartStation, elements.front().m_StartStation},
                                       std::pair{record.m_HAL_EndStation, elements.back().m_EndStation}}) {
    if (!IsSet(given) || !IsSet(reached) || IsNear(given, reached, kRoadStationTolerance)) continue;
    return FormatResourceStringValue(
        kAlignmentRangeElsewhere, FormatStation(record.m_HAL_StartStation), FormatStation(record.m_HAL_EndStation),
        FormatStation(elements.front().m_StartStation), FormatStation(elements.back().m_EndStation));
  }
  return {};
}

[[nodiscard]] bool IsPlaceholder(const CSurveyFileLnxHorzAlignSeg& element) {
  return std::abs(element.m_Length) < kShortestElement &&
         IsNear(element.m_StartStation, element.m_EndStation, kShortestElement);
}

/// Why the road's stations would not run along its elements: each element must run forward, with a length and a
/// radius above zero and its end station beyond its start by its length, from the station where the one before it
/// ends, as the road takes each element's stations as the file gives them; empty when they do. An element that runs
/// backwards, or one that begins before or after the end of the one before, gives stations twice or none, and staked
/// points along it would lie elsewhere than the file's design.
QString ElementChainProblem(const CSurveyFileRecordLnxRoad& record) {
  std::optional<double> previousEnd;
  for (const CSurveyFileLnxHorzAlignSeg& element : record.m_horizontalElements) {
    if (IsPlaceholder(element)) continue;
    const bool isArc = element.m_Type == LnxHorizontalType::Arc;
    if (element.m_Type != LnxHorizontalType::None &&
        (element.m_Length < 0 || element.m_EndStation <= element.m_StartStation ||
         (isArc && IsSet(element.m_Radius) && element.m_Radius < 0))) {
      return FormatResourceStringValue(kElementRunsBackwards, FormatStation(element.m_StartStation),
                                       FormatStation(element.m_EndStation), FormatDistance(element.m_Length));
    }
    if (element.m_Type != LnxHorizontalType::None && IsSet(element.m_Length) &&
        !IsNear(element.m_EndStation - element.m_StartStation, element.m_Length, kLengthRounding)) {
      return FormatResourceStringValue(kLengthOffItsStations, FormatStation(element.m_StartStation),
                                       FormatStation(element.m_EndStation), FormatDistance(element.m_Length));
    }
    if (previousEnd && !IsNear(element.m_StartStation, *previousEnd, kRoadStationTolerance)) {
      return FormatResourceStringValue(kElementOffTheChain, FormatStation(element.m_StartStation),
                                       FormatStation(*previousEnd));
    }
    previousEnd = element.m_EndStation;
  }
  return {};
}

/// Why the road would have no centre line: none of its horizontal elements is one the program builds, as a file whose
/// alignment lost them, or holds only placeholders, leaves it; empty when one is.
QString CentreLineProblem(const CSurveyFileRecordLnxRoad& record) {
  const bool builds = std::ranges::any_of(record.m_horizontalElements, [](const CSurveyFileLnxHorzAlignSeg& element) {
    return element.m_Type != LnxHorizontalType::None && std::abs(element.m_Length) >= kShortestElement;
  });
  return builds ? QString() : framework::LoadResourceString(kNoCentreLine);
}

/// Why the road's sides cannot be given the templates that the file names: a name that no template of the file has,
/// or one that two templates have; empty when every side's template is there once.
QString TemplateProblem(const CSurveyFileRecordLnxRoad& record) {
  const auto holding = [&record](const QString& name) {
    return std::ranges::count_if(record.m_templates, [&name](const CSurveyFileLnxTemplate& each) {
      return each.m_TemplateName.compare(name, Qt::CaseInsensitive) == 0;
    });
  };
  for (const CSurveyFileLnxApplyTemplate& application : record.m_templateApplications) {
    for (const auto& [type, name] : {std::pair{application.m_LeftSideType, application.m_LeftSideName},
                                     std::pair{application.m_RightSideType, application.m_RightSideName}}) {
      if (type != LnxSideType::UserDefined) continue;
      const auto count = holding(name);
      if (count == 1) continue;
      return FormatResourceStringValue(count == 0 ? kTemplateNotInFile : kTemplateNamedTwice, name,
                                       FormatStation(application.m_Station));
    }
  }
  return {};
}

/// Why a template cannot be laid out across the road: each segment's width, and the cut ditch's beyond them, runs
/// outward from the one before it, and one below zero would fold the side back over itself, so that the road has no
/// cross section there at all; empty when every width is zero or more.
QString TemplateSegmentProblem(const CSurveyFileRecordLnxRoad& record) {
  for (const CSurveyFileLnxTemplate& each : record.m_templates) {
    if (IsSet(each.m_SideSlopeCutDitchWidth) && each.m_SideSlopeCutDitchWidth < 0) {
      return FormatResourceStringValue(kDitchOfNoWidth, each.m_TemplateName,
                                       FormatDistance(each.m_SideSlopeCutDitchWidth));
    }
    for (const CSurveyFileLnxTemplateSeg& segment : each.m_segments) {
      if (!IsSet(segment.m_HorizontalDistance) || segment.m_HorizontalDistance >= 0) continue;
      return FormatResourceStringValue(kSegmentOfNoWidth, each.m_TemplateName, segment.m_Code,
                                       FormatDistance(segment.m_HorizontalDistance));
    }
  }
  return {};
}

/// Why the road's profile cannot be read along it: a vertical curve that reaches past the next point of the profile
/// or into the next curve gives the stations that both cover two elevations; empty when none does.
QString ProfileOverlapProblem(const CSurveyFileRecordLnxRoad& record) {
  const auto overlap = FindOverlappingVerticalElements(record.m_verticalElements);
  if (!overlap) return {};
  return FormatResourceStringValue(kCurvesOverlap, FormatStation(overlap->first->m_IntersectionPoint.station),
                                   FormatStation(overlap->second->m_IntersectionPoint.station));
}

/// Why a side of the road cannot be given its templates in the file's order: each template placed on a side, or
/// each end of one, must lie beyond the one before it, as a side holds one template a station and reads them in
/// order; empty when they do.
QString TemplateOrderProblem(const CSurveyFileRecordLnxRoad& record) {
  const auto places = [](LnxSideType type) { return type == LnxSideType::UserDefined || type == LnxSideType::None; };
  for (const RoadSide side : kRoadSides) {
    std::optional<double> previous;
    for (const CSurveyFileLnxApplyTemplate& application : record.m_templateApplications) {
      const LnxSideType type = side == RoadSide::Left ? application.m_LeftSideType : application.m_RightSideType;
      if (!places(type)) continue;
      if (previous && application.m_Station <= *previous + kRoadStationTolerance) {
        return FormatResourceStringValue(kTemplatesOutOfOrder, FormatStation(application.m_Station),
                                         FormatStation(*previous));
      }
      previous = application.m_Station;
    }
  }
  return {};
}

/// Why the road's station equations cannot be read along it: each one's internal station must lie beyond the one
/// before it, as zones are counted in the file's order, and its back station must be the station shown there
/// before it, as stations typed in a zone are placed from the back stations; empty when they do.
/// How far an equation's back station may lie from the station its zone reaches there: a file gives the back station
/// and the internal stations of the equation and of the one before it each to a centimetre, where a damaged or wrong
/// equation lies metres off.
constexpr double kEquationRounding = 0.02;

QString EquationProblem(const CSurveyFileRecordLnxRoad& record) {
  const auto& equations = record.m_stationEquations;
  const auto backwards = std::ranges::adjacent_find(equations, [](const auto& before, const auto& after) {
    return after.m_InternalStation <= before.m_InternalStation;
  });
  if (backwards != equations.end()) {
    return FormatResourceStringValue(kEquationsOutOfOrder, FormatStation(std::next(backwards)->m_InternalStation),
                                     FormatStation(backwards->m_InternalStation));
  }
  for (auto equation = equations.begin(); equation != equations.end(); ++equation) {
    const std::vector before(equations.begin(), equation);
    const double shown = ToDisplayStation(before, equation->m_InternalStation).station;
    if (IsNear(equation->m_BackStation, shown, kEquationRounding)) continue;
    return FormatResourceStringValue(kEquationBackStationElsewhere, FormatStation(equation->m_InternalStation),
                                     FormatStation(equation->m_BackStation), FormatStation(shown));
  }
  return {};
}

}  // namespace

std::optional<std::pair<const CSurveyFileLnxVertAlignSeg*, const CSurveyFileLnxVertAlignSeg*>>
FindOverlappingVerticalElements(const std::vector<CSurveyFileLnxVertAlignSeg>& elements) {
  struct Reach {
    double start;
    double end;
    const CSurveyFileLnxVertAlignSeg* element;
  };
  std::vector<Reach> reaches;
  for (const CSurveyFileLnxVertAlignSeg& element : elements) {
    const bool isPoint = element.m_Type == LnxVerticalType::Point;
    const LnxProfilePoint& start = isPoint ? element.m_IntersectionPoint : element.m_StartPoint;
    const LnxProfilePoint& end = isPoint ? element.m_IntersectionPoint : element.m_EndPoint;
    if (element.m_Type == LnxVerticalType::None || !IsSet(start.station) || !IsSet(end.station)) continue;
    reaches.push_back({start.station, end.station, &element});
  }
  // A file may list its points of intersection in any order along the road.
  std::ranges::stable_sort(reaches, {}, &Reach::start);
  const auto overlap = std::ranges::adjacent_find(
      reaches, [](const Reach& before, const Reach& after) { return before.end > after.start + kCurvesMeet; });
  if (overlap == reaches.end()) return std::nullopt;
  return std::pair{overlap->element, std::next(overlap)->element};
}

QStringList StoredRoadXmlProblems(const CSurveyFileRecordLnxRoad& record) {
  QStringList problems{TemplateProblem(record), TemplateSegmentProblem(record), EquationProblem(record)};
  problems.removeAll(QString());
  return problems;
}

QStringList RoadXmlRecordProblems(const CSurveyFileRecordLnxRoad& record) {
  QStringList problems{CentreLineProblem(record),     AlignmentRangeProblem(record), ElementChainProblem(record),
                       ProfileOverlapProblem(record), TemplateProblem(record),       TemplateSegmentProblem(record),
                       TemplateOrderProblem(record),  EquationProblem(record)};
  problems.removeAll(QString());
  return problems;
}

}  // namespace corvane
