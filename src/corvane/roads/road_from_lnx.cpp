// A road-XML road record made into a road model: its alignment, and its templates where the record applies them.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <variant>

#include "corvane/core/location.h"
#include "corvane/core/tolerances.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/roads/road_record.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kHorizontalWithoutRadius{5704};
constexpr TextId kVerticalWithoutLength{5638};
constexpr TextId kSpiralTypeBetweenArcs{7541};
constexpr TextId kValueOffTheEarth{9695};
constexpr TextId kProfileAtOddsWithGrades{9696};
constexpr TextId kElementEndsElsewhere{9697};
constexpr TextId kStartsElsewhere{9889};
/// A horizontal element this short that starts where it ends is a placeholder, not a segment.
constexpr double kEmptyElement = 1e-12;
/// Radii and lengths below this are missing.
constexpr double kShortest = 0.001;

/// A vertical curve's K factor, its length over its change of grade, is infinite for a curve between equal grades,
/// as a design's profile may hold one; no design elevation comes of it.
constexpr std::string_view kKFactorField = "m_KFactor";

/// Whether a number of the record, in its groups and lists too, is NaN, an infinity or off the earth.
[[nodiscard]] bool HoldsValueOffTheEarth(const jobfile::FieldValue& field) {
  if (const auto* value = std::get_if<double>(&field.value))
    return field.name != kKFactorField && IsOffTheEarth(*value);
  const auto* group = std::get_if<jobfile::FieldValue::List>(&field.value);
  return group &&
         std::ranges::any_of(*group, [](const jobfile::FieldValue& item) { return HoldsValueOffTheEarth(item); });
}

[[nodiscard]] CLocation ProfileAt(double station, double elevation) {
  return CLocation(station, 0.0, elevation);
}

[[nodiscard]] bool IsEmptyElement(const CSurveyFileLnxHorzAlignSeg& element) {
  return std::abs(element.m_Length) < kEmptyElement &&
         IsNear(element.m_StartStation, element.m_EndStation, kEmptyElement) &&
         IsNear(element.m_StartCoordinate.north, element.m_EndCoordinate.north, kEmptyElement) &&
         IsNear(element.m_StartCoordinate.east, element.m_EndCoordinate.east, kEmptyElement);
}

[[nodiscard]] QString SpiralTypeName(LnxSpiralType type) {
  switch (type) {
    case LnxSpiralType::Cubic:
      return QStringLiteral("Cubic");
    case LnxSpiralType::Bloss:
      return QStringLiteral("Bloss");
    case LnxSpiralType::KoreanCubicParabola:
      return QStringLiteral("KoreanCubicParabola");
    case LnxSpiralType::NswCubicParabola:
      return QStringLiteral("NSWCubicParabola");
    case LnxSpiralType::Clothoid:
      break;
  }
  return QStringLiteral("Clothoid");
}

[[nodiscard]] SpiralKind SpiralKindOf(LnxSpiralType type) {
  switch (type) {
    case LnxSpiralType::Cubic:
      return SpiralKind::Cubic;
    case LnxSpiralType::Bloss:
      return SpiralKind::Bloss;
    case LnxSpiralType::KoreanCubicParabola:
      return SpiralKind::KoreanCubicParabola;
    case LnxSpiralType::NswCubicParabola:
      return SpiralKind::NSWCubicParabola;
    case LnxSpiralType::Clothoid:
      break;
  }
  return SpiralKind::Clothoid;
}

[[nodiscard]] LnxProfilePoint StartOf(const CSurveyFileLnxVertAlignSeg& element) {
  return element.m_Type == LnxVerticalType::Point ? element.m_IntersectionPoint : element.m_StartPoint;
}

[[nodiscard]] LnxProfilePoint EndOf(const CSurveyFileLnxVertAlignSeg& element) {
  return element.m_Type == LnxVerticalType::Point ? element.m_IntersectionPoint : element.m_EndPoint;
}

/// How far the elevation at a tangent's end may lie from where its grade leads, beyond what the grade's rounding
/// explains, where a file gives its elevations to a millimetre: a profile that damage or a wrong grade moved by more
/// gives every design elevation after it that much off.
constexpr double kTangentMisclosure = 0.02;
/// A design program may give a grade to a tenth of a per cent while the elevations hold the design: half of that,
/// 0.5 mm a metre, is how far the grade alone may lead off along a tangent of any length.
constexpr double kGradeRounding = 0.05 / 100;
/// How far a horizontal element may end from the end that it gives, beyond what the rounding of its direction
/// explains; coordinates given to a millimetre, and spirals worked out by another program's series, come far closer.
constexpr double kElementMisclosure = 1.0;
/// How far a line, an arc or a clothoid may lead, from where it starts, elsewhere than from its start to its end as the
/// element gives them: coordinates given to a millimetre, radii and lengths to a centimetre and clothoids worked out by
/// another program's series come far closer, while a radius a few per cent off, or an arc turned the other way, moves
/// the end, and the road from there on, by decimetres. The other transitions' series differ between design programs
/// by centimetres to decimetres, so they are held to the misclosure alone.
constexpr double kElementOwnMisclosure = 0.05;
/// A design program may give a direction to a hundredth of a degree: half of that leads off 0.09 mm a metre.
constexpr double kDirectionRounding = 0.005 * std::numbers::pi / 180;
/// How far the point of beginning may lie from where the first element starts, as the file rounds the two.
constexpr double kStartRounding = 0.01;

/// How far the point of beginning lies from the start of the first element that is no placeholder; none where that
/// start is not given. Every element is moved into its chain from the point of beginning, so the whole road lies
/// where it is.
[[nodiscard]] std::optional<double> StartPointMisclosure(const CSurveyFileRecordLnxRoad& record) {
  const auto first = std::ranges::find_if(
      record.m_horizontalElements, [](const CSurveyFileLnxHorzAlignSeg& element) { return !IsEmptyElement(element); });
  if (first == record.m_horizontalElements.end()) return std::nullopt;
  const LnxCoordinate& start = first->m_StartCoordinate;
  const LnxCoordinate& beginning = record.m_HAL_StartPoint;
  if (!IsSet(start.north) || !IsSet(start.east) || !IsSet(beginning.north) || !IsSet(beginning.east)) {
    return std::nullopt;
  }
  return std::hypot(start.north - beginning.north, start.east - beginning.east);
}

/// The grade out of an element and into the next are one tangent's: the same number, however the file rounds it.
constexpr double kSameGradePerCent = 1e-6;

/// Whether each tangent between two elements of the profile leads, at the grade that both of them give it, from the
/// first one's end to the next one's start. A grade given on one side only, or unset as a LandXML profile leaves it,
/// is not judged.
[[nodiscard]] bool AreTangentsAtTheirGrades(const std::vector<CSurveyFileLnxVertAlignSeg>& elements) {
  for (std::size_t next = 1; next < elements.size(); ++next) {
    const CSurveyFileLnxVertAlignSeg& before = elements[next - 1];
    const double grade = before.m_GradeOut;
    if (!IsSet(grade) || !IsSet(elements[next].m_GradeIn) ||
        std::abs(grade - elements[next].m_GradeIn) > kSameGradePerCent) {
      continue;
    }
    const LnxProfilePoint from = EndOf(before);
    const LnxProfilePoint to = StartOf(elements[next]);
    if (!IsSet(from.station) || !IsSet(from.elevation) || !IsSet(to.station) || !IsSet(to.elevation)) continue;
    const double reached = from.elevation + grade / 100 * (to.station - from.station);
    const double rounding = kGradeRounding * std::abs(to.station - from.station);
    if (std::abs(reached - to.elevation) > kTangentMisclosure + rounding) return false;
  }
  return true;
}

/// How far a parabola's length may differ from the distance between the stations of its ends, where a file rounds all
/// three to the centimetre.
constexpr double kCurveLengthRounding = 0.02;

/// Whether a parabola is as long as the stations of its start and end are apart. The curve is laid out along its
/// length from its start: one of another length ends elsewhere than the end it gives, and the profile after it would
/// be moved by the difference. An end not given is not judged.
[[nodiscard]] bool IsCurveAsLongAsItsEnds(const CSurveyFileLnxVertAlignSeg& element) {
  double length = kUnset;
  if (element.m_Type == LnxVerticalType::Parabola) length = element.m_Length;
  if (element.m_Type == LnxVerticalType::AsymmetricParabola && IsSet(element.m_LengthIn) &&
      IsSet(element.m_LengthOut)) {
    length = element.m_LengthIn + element.m_LengthOut;
  }
  const double from = element.m_StartPoint.station;
  const double to = element.m_EndPoint.station;
  return !IsSet(length) || !IsSet(from) || !IsSet(to) || std::abs((to - from) - length) <= kCurveLengthRounding;
}

/// A vertical curve's grade out as the file gives it and as its geometry ends may part by the rounding of the two,
/// never by half a per cent.
constexpr double kCurveGradeRounding = 0.005;

/// Whether a vertical curve, as the last vertical segment built of it, reaches the end the element gives, at the grade
/// out the element gives. A curve's end elevation is worked out from its grades: damage to a grade moves the curve's
/// end, and every design elevation on it, off the profile the elements give, the next element starting at the end
/// point as given. An end or grade not given is not judged.
[[nodiscard]] bool IsCurveAtItsEnd(const CPolyRecord& alignment, const CSurveyFileLnxVertAlignSeg& element) {
  if (element.m_Type == LnxVerticalType::Point || element.m_Type == LnxVerticalType::None) return true;
  const LnxProfilePoint& end = element.m_EndPoint;
  if (!IsCurveAsLongAsItsEnds(element)) return false;
  const CSegment* built = alignment.GetLastVerticalSegment();
  if (!built || !IsSet(end.station) || !IsSet(end.elevation)) return true;
  const std::optional<ProfilePoint> reached = built->ElevationAtStation(built->GetEndStation());
  if (!reached || !IsSet(reached->elevation)) return true;
  const double length = std::abs(end.station - StartOf(element).station);
  if (std::abs(reached->elevation - end.elevation) > kTangentMisclosure + kGradeRounding * length) return false;
  return !IsSet(element.m_GradeOut) || !IsSet(reached->grade) ||
         std::abs(reached->grade - element.m_GradeOut / 100) <= kCurveGradeRounding;
}

struct CurveGrades {
  double in = kUnset;  ///< Ratios.
  double out = kUnset;
};

/// The grades into and out of a vertical curve whose tangents are `lengthIn` and `lengthOut` long. A design program
/// gives them rounded, and the curve's start, intersection and end points to the millimetre: the profile is chained
/// from curve to curve, so rounded grades would leave the curve's end, and all the road after it, off the design by
/// the rounding over the tangents, a centimetre or more for each long curve. The grades that lead from point to point
/// hold the design; where the points do not bear out the grades given, or are not all given, the grades stand.
[[nodiscard]] CurveGrades GradesOfCurve(const CSurveyFileLnxVertAlignSeg& element, double lengthIn, double lengthOut) {
  const CurveGrades given{element.m_GradeIn / 100, element.m_GradeOut / 100};
  const LnxProfilePoint& start = element.m_StartPoint;
  const LnxProfilePoint& intersection = element.m_IntersectionPoint;
  const LnxProfilePoint& end = element.m_EndPoint;
  const bool isWhole = IsSet(element.m_GradeIn) && IsSet(element.m_GradeOut) &&
                       std::ranges::all_of(std::array{start, intersection, end}, [](const LnxProfilePoint& point) {
                         return IsSet(point.station) && IsSet(point.elevation);
                       });
  if (!isWhole || !IsNear(intersection.station - start.station, lengthIn, kRoadExactStation) ||
      !IsNear(end.station - intersection.station, lengthOut, kRoadExactStation)) {
    return given;
  }
  const CurveGrades fromPoints{(intersection.elevation - start.elevation) / lengthIn,
                               (end.elevation - intersection.elevation) / lengthOut};
  const bool bearsOut =
      std::abs(fromPoints.in - given.in) <= kGradeRounding && std::abs(fromPoints.out - given.out) <= kGradeRounding;
  return bearsOut ? fromPoints : given;
}

/// How far the centre of a circular vertical curve may lie off the radius from either end, as the file rounds them.
constexpr double kCentreRounding = 0.01;

/// Whether the centre is that of the curve between the ends: a radius from each, below a summit and above a sag.
/// Some writers leave the centre empty; one on the wrong side or off the radius would draw another curve altogether.
[[nodiscard]] bool IsCentreOfArc(const CLocation& start, const CLocation& end, const CLocation& centre, double radius,
                                 bool isSag) {
  if (!IsSet(centre.x) || !IsSet(centre.z)) return false;
  const auto offRadius = [&](const CLocation& point) {
    return std::abs(std::hypot(point.x - centre.x, point.z - centre.z) - radius) > kCentreRounding;
  };
  if (offRadius(start) || offRadius(end)) return false;
  const bool centreAbove = centre.z > (start.z + end.z) / 2;
  return centreAbove == isSag;
}

}  // namespace

bool CRoadRecord::ClearRoad() {
  GetAlignment().ClearSegments();
  ClearRoadDefinitions();
  SetLoaded(false);
  m_keyStations.clear();
  return false;
}

bool CRoadRecord::BuildFromLnxRecord(const CSurveyFileRecordLnxRoad& record, QStringList& messages) {
  SetLoaded(false);
  GetAlignment().ClearSegments();
  ClearRoadDefinitions();
  GetAlignment().SetDeferRecompute(true);
  const auto fail = [&](const QString& message) {
    messages << message;
    return ClearRoad();
  };
  // A value that damage put off the earth would give every design of the road from it.
  // So is a template applied at no station, as a number below the set values reads: its templates would start nowhere.
  const auto isAtNoStation = [](const CSurveyFileLnxApplyTemplate& application) {
    return !IsSet(application.m_Station);
  };
  if (HoldsValueOffTheEarth(DescribeRecord(record)) ||
      std::ranges::any_of(record.m_templateApplications, isAtNoStation))
    return fail(LoadResourceString(kValueOffTheEarth));
  // A profile's elevations and grades are stored apart: a tangent that no longer meets its grade gives every design
  // elevation along it wrong, metres off, without another sign.
  if (!AreTangentsAtTheirGrades(record.m_verticalElements)) return fail(LoadResourceString(kProfileAtOddsWithGrades));
  // The point of beginning and the first element's start are one point given twice: where they part, damage moved one
  // of them, and the whole road would be staked that far from its design.
  if (const std::optional<double> apart = StartPointMisclosure(record); apart && *apart > kStartRounding) {
    return fail(FormatResourceStringValue(kStartsElsewhere, FormatDistance(*apart)));
  }

  // Segments are moved into their chain from the point of beginning, so it is placed first, at the elevation where
  // the profile starts. The record gives every station, so none is recomputed.
  const double startElevation =
      record.m_verticalElements.empty() ? kUnset : StartOf(record.m_verticalElements.front()).elevation;
  GetAlignment().SetStartStation(record.m_HAL_StartStation);
  GetAlignment().SetStartLocation(
      CLocation(record.m_HAL_StartPoint.east, record.m_HAL_StartPoint.north, startElevation));

  QString message;
  for (const CSurveyFileLnxHorzAlignSeg& element : record.m_horizontalElements) {
    if (IsEmptyElement(element)) continue;
    if (!AddHorizontalElement(element, record.m_horizAlignSpiralType, message)) return fail(message);
  }
  double previousStation = kUnset;
  double previousElevation = kUnset;
  for (const CSurveyFileLnxVertAlignSeg& element : record.m_verticalElements) {
    if (!AddVerticalElement(previousStation, previousElevation, element, message)) return fail(message);
    if (!IsCurveAtItsEnd(GetAlignment(), element)) return fail(LoadResourceString(kProfileAtOddsWithGrades));
    previousStation = EndOf(element).station;
    previousElevation = EndOf(element).elevation;
  }
  const auto findTemplate = [&](const QString& name) -> const CSurveyFileLnxTemplate* {
    for (const CSurveyFileLnxTemplate& each : record.m_templates) {
      if (each.m_TemplateName.compare(name, Qt::CaseInsensitive) == 0) return &each;
    }
    return nullptr;
  };
  for (const CSurveyFileLnxApplyTemplate& application : record.m_templateApplications) {
    const auto apply = [&](RoadSide side, LnxSideType type, const QString& name) {
      if (type == LnxSideType::None) AddTemplateApplication(nullptr, side, application.m_Station);
      if (type != LnxSideType::UserDefined) return;
      if (const CSurveyFileLnxTemplate* found = findTemplate(name)) {
        AddTemplateApplication(found, side, application.m_Station);
      }
    };
    apply(RoadSide::Left, application.m_LeftSideType, application.m_LeftSideName);
    apply(RoadSide::Right, application.m_RightSideType, application.m_RightSideName);
  }
  // The record's superelevation and widening entries are carried in its generated templates, so none is kept here.

  SetName(record.m_Name);
  SetLnxRecord(&record);
  BuildStationList();
  SetLoaded(true);
  return true;
}

bool CRoadRecord::AddHorizontalElement(const CSurveyFileLnxHorzAlignSeg& element, LnxSpiralType spiralType,
                                       QString& message) {
  message.clear();
  const CLocation start(element.m_StartCoordinate.east, element.m_StartCoordinate.north);
  const double direction = IsSet(element.m_StartAzimuth) ? element.m_StartAzimuth : 0.0;
  const double length = element.m_Length;
  const StationRange stations{element.m_StartStation, element.m_EndStation};
  const bool tangent = element.m_TangentialToPrevious;
  const Turn turn = LeftIf(element.m_Direction != LnxTurn::Right);
  const int built = GetAlignment().GetHorizontalSegmentCount();
  std::unique_ptr<CSegment> segment;
  switch (element.m_Type) {
    case LnxHorizontalType::Straight:
      segment = std::make_unique<CLineSegment>(start, direction, length, tangent, stations);
      break;
    case LnxHorizontalType::Arc: {
      const double radius = element.m_Radius;
      if (!IsSet(radius) || std::abs(radius) < kShortest) {
        message = framework::FormatResourceStringValue(kHorizontalWithoutRadius, built);
        return false;
      }
      auto arc = std::make_unique<CArcSegment>(start, direction, radius, length / radius, turn, tangent, stations);
      arc->SetDefinition(ArcDefinition{.curvaturePart = ArcCurvaturePart::Radius,
                                       .extentPart = ArcExtentPart::Length,
                                       .curvatureValue = radius,
                                       .extentValue = length});
      segment = std::move(arc);
      break;
    }
    case LnxHorizontalType::EntrySpiral:
    case LnxHorizontalType::ExitSpiral: {
      const bool entry = element.m_Type == LnxHorizontalType::EntrySpiral;
      const bool betweenArcs = IsSet(element.m_StartRadius) && element.m_StartRadius >= kShortest &&
                               IsSet(element.m_EndRadius) && element.m_EndRadius >= kShortest;
      if (betweenArcs) {
        if (spiralType == LnxSpiralType::Bloss || spiralType == LnxSpiralType::KoreanCubicParabola) {
          framework::PlayFeedbackSound(framework::FeedbackSound::Error);
          framework::MessageBoxTextType(
              framework::FormatResourceStringValue(kSpiralTypeBetweenArcs, SpiralTypeName(spiralType)),
              framework::MessageStyle::Error);
          return false;
        }
        const CLocation end(element.m_EndCoordinate.east, element.m_EndCoordinate.north);
        segment =
            std::make_unique<CCvSpiralSegment>(SpiralKindOf(spiralType), start, end, length, element.m_StartRadius,
                                               element.m_EndRadius, direction, turn, stations);
        break;
      }
      const double radius = entry ? element.m_EndRadius : element.m_StartRadius;
      if (!IsSet(radius) || std::abs(radius) < kShortest) {
        message = framework::FormatResourceStringValue(kHorizontalWithoutRadius, built);
        return false;
      }
      segment =
          std::make_unique<CCvSpiralSegment>(SpiralKindOf(spiralType), start, direction, length, radius,
                                             entry ? SpiralSense::Entry : SpiralSense::Exit, turn, tangent, stations);
      break;
    }
    case LnxHorizontalType::None:
      break;
  }
  // An element of a kind this program does not know, as a later version may write, adds nothing.
  if (!segment) return true;
  GetAlignment().AppendAlignmentSegment(std::move(segment));
  if (GetAlignment().GetHorizontalSegmentCount() != built + 1) return false;
  // The element gives its end as well as what leads there: where they part, damage moved one of them, and every
  // station and offset from the element on would be worked out from it.
  const CSegment& added = *GetAlignment().HorizontalSegments().back();
  // Where the element's own shape leads: a transition between two arcs is given its end as well, and its points run
  // by its radii and length from its start, not towards that end.
  const std::optional<StationPoint> reached = added.LocationAtStation(added.GetEndStation());
  const CLocation end = reached ? reached->location : added.GetEndLocation();
  // The element's stations run along it: an end station that its start and its length do not give, as damage to the
  // job file leaves, would put every station and offset from the element on elsewhere along the road.
  if (IsSet(stations.start) && IsSet(stations.end) && IsSet(length)) {
    const double overrun = std::abs(stations.end - stations.start - std::abs(length));
    if (!(overrun <= kElementMisclosure)) {
      message = framework::FormatResourceStringValue(kElementEndsElsewhere, FormatStation(element.m_StartStation),
                                                     FormatStation(element.m_EndStation), FormatDistance(overrun));
      return false;
    }
  }
  const LnxCoordinate& stored = element.m_EndCoordinate;
  if (!IsSet(stored.north) || !IsSet(stored.east)) return true;
  const double rounding = IsSet(length) ? kDirectionRounding * std::abs(length) : 0.0;
  const double apart = std::hypot(end.x - stored.east, end.y - stored.north);
  // What the element itself leads off, whatever the elements before it left: from where it was placed, against the
  // run from its start to its end as the file gives them.
  const CLocation placed = added.GetStartLocation();
  const LnxCoordinate& given = element.m_StartCoordinate;
  const bool isApproximateSpiral = element.m_Type != LnxHorizontalType::Straight &&
                                   element.m_Type != LnxHorizontalType::Arc && spiralType != LnxSpiralType::Clothoid;
  const double ownApart = IsSet(given.north) && IsSet(given.east) && !isApproximateSpiral
                              ? std::hypot((end.x - placed.x) - (stored.east - given.east),
                                           (end.y - placed.y) - (stored.north - given.north))
                              : 0.0;
  if (apart > kElementMisclosure + rounding || ownApart > kElementOwnMisclosure + rounding) {
    message = framework::FormatResourceStringValue(kElementEndsElsewhere, FormatStation(element.m_StartStation),
                                                   FormatStation(element.m_EndStation),
                                                   FormatDistance(std::max(apart, ownApart)));
    return false;
  }
  return true;
}

bool CRoadRecord::AddVerticalElement(double previousStation, double previousElevation,
                                     const CSurveyFileLnxVertAlignSeg& element, QString& message) {
  message.clear();
  CPolyRecord& alignment = GetAlignment();
  const LnxProfilePoint start = StartOf(element);
  const auto append = [&](std::unique_ptr<CSegment> segment) {
    const int before = alignment.GetVerticalSegmentCount();
    alignment.AppendAlignmentSegment(std::move(segment));
    return alignment.GetVerticalSegmentCount() == before + 1;
  };
  const auto missing = [&] {
    message = framework::FormatResourceStringValue(kVerticalWithoutLength, alignment.GetVerticalSegmentCount());
    return false;
  };
  if (IsSet(previousStation)) {
    if (!IsSet(previousElevation) || !IsSet(start.station) || !IsSet(start.elevation)) return false;
    if (std::abs(start.station - previousStation) >= kRoadExactStation &&
        !append(std::make_unique<CVerticalLineSegment>(ProfileAt(previousStation, previousElevation),
                                                       ProfileAt(start.station, start.elevation),
                                                       StationRange{previousStation, start.station}))) {
      return false;
    }
  }
  const double gradeIn = element.m_GradeIn / 100;
  const double gradeOut = element.m_GradeOut / 100;
  const CLocation from = ProfileAt(start.station, start.elevation);
  const CLocation to = ProfileAt(element.m_EndPoint.station, element.m_EndPoint.elevation);
  const StationRange stations{element.m_StartPoint.station, element.m_EndPoint.station};
  switch (element.m_Type) {
    case LnxVerticalType::Point:
    case LnxVerticalType::None:
      return true;
    case LnxVerticalType::Arc: {
      const double radius = std::abs(element.m_Radius);
      if (!IsSet(element.m_Radius) || radius < kShortest || !IsSet(element.m_EndPoint.station) ||
          !IsSet(element.m_EndPoint.elevation)) {
        return missing();
      }
      const double inclinationIn = std::atan(gradeIn);
      const double inclinationOut = std::atan(gradeOut);
      const CLocation centre = ProfileAt(element.m_CentrePoint.station, element.m_CentrePoint.elevation);
      if (IsCentreOfArc(from, to, centre, radius, gradeOut > gradeIn)) {
        return append(std::make_unique<CVerticalCircCurveSegment>(
            from, ProfileAt(element.m_IntersectionPoint.station, element.m_IntersectionPoint.elevation), to, centre,
            inclinationIn, inclinationOut, element.m_Radius, stations));
      }
      // Without a centre that fits them, the curve is the circle of its radius through its two ends.
      if (std::hypot(to.x - from.x, to.z - from.z) > 2 * radius) return missing();
      return append(std::make_unique<CVerticalCircCurveSegment>(from, to, inclinationIn, inclinationOut,
                                                                element.m_Radius, stations));
    }
    case LnxVerticalType::Parabola: {
      const double length = element.m_Length;
      if (!IsSet(length) || std::abs(length) < kShortest) return missing();
      const CurveGrades grades = GradesOfCurve(element, length / 2, length / 2);
      const double midStation = start.station + length / 2;
      const double midElevation = start.elevation + grades.in * length / 2;
      const CLocation end = ProfileAt(midStation + length / 2, midElevation + grades.out * length / 2);
      return append(std::make_unique<CVerticalArcSegment>(from, end, grades.in, grades.out, stations));
    }
    case LnxVerticalType::AsymmetricParabola: {
      const double in = element.m_LengthIn;
      const double out = element.m_LengthOut;
      if (!IsSet(in) || !IsSet(out) || std::abs(in) < kShortest || std::abs(out) < kShortest) return missing();
      const CurveGrades grades = GradesOfCurve(element, in, out);
      if (in == out) return append(std::make_unique<CVerticalArcSegment>(from, to, grades.in, grades.out, stations));
      // Two equal-tangent parabolas that meet at the end of the first tangent with the grade that joins them.
      const double junctionStation = start.station + in;
      const double junctionGrade = (out * grades.out + in * grades.in) / (in + out);
      const double junctionElevation = start.elevation + in * (grades.in + junctionGrade) / 2;
      const CLocation junction = ProfileAt(junctionStation, junctionElevation);
      return append(std::make_unique<CVerticalArcSegment>(from, junction, grades.in, junctionGrade,
                                                          StationRange{start.station, junctionStation})) &&
             append(std::make_unique<CVerticalArcSegment>(junction, to, junctionGrade, grades.out,
                                                          StationRange{junctionStation, element.m_EndPoint.station}));
    }
  }
  return true;
}

void CRoadRecord::AddTemplateApplication(const CSurveyFileLnxTemplate* lnxTemplate, RoadSide side, double station) {
  auto roadTemplate = std::make_unique<CRoadTemplate>();
  if (lnxTemplate) {
    roadTemplate->SetName(lnxTemplate->m_TemplateName);
    const double cut = lnxTemplate->m_SideSlopeCutGrade;
    const double fill = lnxTemplate->m_SideSlopeFillGrade;
    roadTemplate->SetSideSlopes(IsSet(cut) ? std::abs(cut) : kUnset, IsSet(fill) ? -std::abs(fill) : kUnset);
    roadTemplate->SetCutDitchWidth(lnxTemplate->m_SideSlopeCutDitchWidth);
    roadTemplate->SetSideSlopeCode(lnxTemplate->m_SideSlopeCode);
    for (const CSurveyFileLnxTemplateSeg& segment : lnxTemplate->m_segments) {
      roadTemplate->AddSegment(segment.m_Code, segment.m_HorizontalDistance, segment.m_SourceA,
                               segment.m_IsGradeNotDistance ? SegmentValue::Slope : SegmentValue::Rise);
    }
  }
  roadTemplate->SetStartStation(station);
  // A second template for the same side and station is dropped, as the record can only mean one.
  AddTemplate(side, std::move(roadTemplate));
}

}  // namespace corvane
