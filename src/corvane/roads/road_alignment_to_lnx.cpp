// A road's alignment as the horizontal and vertical groups of a road-XML road record.

#include <cmath>
#include <numbers>

#include "corvane/core/transition_curves.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/roads/road_to_lnx.h"
#include "framework/angles.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr double kTwoPi = 2 * std::numbers::pi;
/// Grades closer than this are one grade, and a parabola between them is a grade break.
constexpr double kSameGrade = 0.001;
/// Profile points closer than this in station or elevation are at the same place.
constexpr double kSameProfilePlace = 0.0001;
/// What a grade straight up or down is written as.
constexpr double kVerticalGrade = 99999999.99;

[[nodiscard]] LnxCoordinate CoordinateOf(const CLocation& location) {
  return {.north = location.y, .east = location.x};
}

[[nodiscard]] double DirectionBetween(const CLocation& from, const CLocation& to) {
  return from.InverseTo(to).direction;
}

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: -π/2 becomes
// 3π/2, and 5π/2 becomes π/2.
[[nodiscard]] double Normalised(double direction) {
  const double reduced = std::fmod(direction, kTwoPi);
  return reduced < 0 ? reduced + kTwoPi : reduced;
}

// Takes its stations from the segment itself, while arc and spiral groups get the running station
// from the caller. Length and end azimuth come from the straight between the two end points.
CSurveyFileLnxHorzAlignSeg LineGroup(const CSegment& line) {
  const CLocation start = line.GetStartLocation();
  const CLocation end = line.GetEndLocation();
  const Inverse inverse = start.InverseTo(end);
  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = LnxHorizontalType::Straight;
  group.m_StartStation = line.GetStartStation();
  group.m_EndStation = line.GetEndStation();
  group.m_StartAzimuth = line.GetStartDirection();
  group.m_EndAzimuth = inverse.direction;
  group.m_Length = inverse.distance;
  group.m_StartCoordinate = CoordinateOf(start);
  group.m_EndCoordinate = CoordinateOf(end);
  group.m_TangentialToPrevious = line.IsTangent();
  return group;
}

CSurveyFileLnxHorzAlignSeg ArcGroup(const CArcSegment& arc, double station, const CLocation& from) {
  const CLocation end = arc.GetEndLocation();
  const double toStart = Normalised(DirectionBetween(arc.GetCenter(), from));
  const double toEnd = Normalised(DirectionBetween(arc.GetCenter(), end));
  // Directions grow counterclockwise, from east towards north, so this is the sweep of a left
  // turn. From 350° to 20° the difference is -330°, and a full turn added gives 30°.
  double sweep = toEnd - toStart;
  if (sweep <= 0) sweep += kTwoPi;
  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = LnxHorizontalType::Arc;
  group.m_StartStation = station;
  group.m_EndStation = station + arc.GetLength();
  group.m_StartAzimuth = arc.GetStartDirection();
  group.m_EndAzimuth = arc.GetEndDirection();
  group.m_Length = arc.GetLength();
  group.m_StartCoordinate = CoordinateOf(from);
  group.m_EndCoordinate = CoordinateOf(end);
  group.m_TangentialToPrevious = arc.IsTangent();
  group.m_Direction = arc.TurnsLeft() ? LnxTurn::Left : LnxTurn::Right;
  group.m_Radius = arc.GetRadius();
  // A right turn covers the rest of the circle: where the left sweep is 30°, the right one is
  // 330°.
  group.m_Angle = arc.TurnsLeft() ? sweep : kTwoPi - sweep;
  group.m_LargeArc = arc.IsLargeArc();
  return group;
}

// The start tangent is found from the chord: its angle δ from the start tangent, and the spiral's whole turn θ, give
// the start direction; the tangents meet at distance t from the start.
CSurveyFileLnxHorzAlignSeg SpiralGroup(const CCvSpiralSegment& spiral, double station, const CLocation& from) {
  const double radius = spiral.GetCurveRadius();
  const double length = spiral.GetLength();
  const bool entry = spiral.IsCurvatureIncreasing();
  const bool left = spiral.TurnsLeft();
  const CLocation end = spiral.GetEndLocation();
  const std::optional<SpiralPoint> whole = TransitionPoint(
      SpiralShape{.kind = spiral.GetSpiralKind(), .radius = radius, .otherRadius = 0.0, .length = length}, length);
  // x runs along the tangent at the spiral's straight end and y across it. When the point cannot
  // be computed, the spiral is treated as a straight of the same length.
  const double x = whole ? whole->x : length;
  const double y = whole ? whole->y : 0.0;
  // Where curvature grows evenly from 0 to 1/radius, the turn is half the length over the radius:
  // 60 m at a radius of 300 m turns 0.1 rad.
  const double theta = length / (2 * radius);
  const double delta = framework::ArcTangent2(y, x);
  const double chord = DirectionBetween(from, end);
  // The chord makes the angle δ with the tangent at the straight end and θ - δ with the one at the
  // curved end. For a clothoid of 60 m at 300 m, δ is about 0.033 rad, so an entry gives 0.033 and
  // an exit 0.067.
  const double turn = entry ? delta : theta - delta;
  // A left turn puts the chord at a greater direction than the start tangent, so the turn is taken
  // off; for a right turn it is added.
  const double startAzimuth = framework::mod2PI(left ? chord - turn : chord + turn);
  // Distance from the start to where the end tangents meet: the long tangent for an entry, about
  // 40 m in the same example, and the short one for an exit, about 20 m.
  const double tangent = entry ? x - y / std::tan(theta) : y / std::sin(theta);
  const CLocation intersection(from.x + tangent * std::cos(startAzimuth), from.y + tangent * std::sin(startAzimuth));

  CSurveyFileLnxHorzAlignSeg group;
  group.m_Type = entry ? LnxHorizontalType::EntrySpiral : LnxHorizontalType::ExitSpiral;
  group.m_StartStation = station;
  group.m_EndStation = station + length;
  group.m_StartAzimuth = startAzimuth;
  group.m_EndAzimuth = DirectionBetween(intersection, end);
  group.m_Length = length;
  group.m_StartCoordinate = CoordinateOf(from);
  group.m_EndCoordinate = CoordinateOf(end);
  group.m_TangentialToPrevious = spiral.IsTangent();
  group.m_Direction = left ? LnxTurn::Left : LnxTurn::Right;
  group.m_StartRadius = entry ? kUnset : radius;
  group.m_EndRadius = entry ? radius : kUnset;
  return group;
}

// The grades are filled in afterwards by SetPointGrades, since they depend on the neighbouring
// groups.
CSurveyFileLnxVertAlignSeg PointGroup(double station, double elevation) {
  CSurveyFileLnxVertAlignSeg group;
  group.m_Type = LnxVerticalType::Point;
  group.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
  group.m_IntersectionPoint = {station, elevation};
  return group;
}

[[nodiscard]] double ElevationAt(const CSegment& segment, double station) {
  const std::optional<ProfilePoint> point = segment.ElevationAtStation(station);
  return point ? point->elevation : segment.GetEndLocation().z;
}

// The two grades must differ, as their difference is a divisor below; the caller writes a parabola
// with nearly equal grades as a point instead. The elevations are passed in so that the curve
// starts where the segment before it ended.
CSurveyFileLnxVertAlignSeg ParabolaGroup(const CVerticalArcSegment& parabola, double elevation, double endElevation) {
  const double g1 = parabola.GetStartGrade();
  const double g2 = parabola.GetEndGrade();
  const double s0 = parabola.GetStartStation();
  const double length = parabola.GetEndStation() - s0;
  const double s1 = s0 + length;
  const double rise = endElevation - elevation;
  // Where the end tangents meet, from elevation + (s - s0) * g1 = endElevation + (s - s1) * g2.
  // From 100 to 200 at grades 0.02 and -0.02, with both ends at 50, that is (2 + 4 + 0) / 0.04 =
  // 150, at elevation 51.
  const double pviStation = (s0 * g1 - s1 * g2 + rise) / (g1 - g2);
  // Distance from the start at which the grade reaches 0. In that example it is 50, the summit
  // lies at elevation 50.5, and the K factor is 100 / 4 = 25.
  const double toCrest = -g1 / ((g2 - g1) / length);
  CSurveyFileLnxVertAlignSeg group;
  group.m_Type = LnxVerticalType::Parabola;
  group.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
  group.m_IntersectionPoint = {pviStation, elevation + (pviStation - s0) * g1};
  group.m_GradeIn = g1 * 100;
  group.m_GradeOut = g2 * 100;
  group.m_Length = length;
  group.m_StartPoint = {s0, elevation};
  group.m_EndPoint = {s1, endElevation};
  group.m_SagSummitPoint = {s0 + toCrest, elevation + 0.5 * toCrest * g1};
  group.m_KFactor = length / (std::abs((IsSet(g2) ? g2 : 0.0) - (IsSet(g1) ? g1 : 0.0)) * 100);
  return group;
}

// Begins at the given index so that groups already in the caller's vector stay untouched. A
// parabola's intersection point lies on both its tangents, so a grade measured from a neighbouring
// point to it is the tangent's grade. The first point has no grade in and the last none out.
void SetPointGrades(std::vector<CSurveyFileLnxVertAlignSeg>& groups, std::size_t first) {
  for (std::size_t index = first; index < groups.size(); ++index) {
    CSurveyFileLnxVertAlignSeg& group = groups[index];
    if (group.m_Type != LnxVerticalType::Point) continue;
    const LnxProfilePoint& here = group.m_IntersectionPoint;
    group.m_GradeIn = kUnset;
    group.m_GradeOut = kUnset;
    if (index > first) {
      const LnxProfilePoint& before = groups[index - 1].m_IntersectionPoint;
      const double grade = GradeBetweenProfilePoints(before.station, before.elevation, here.station, here.elevation);
      group.m_GradeIn = IsSet(grade) ? grade * 100 : kUnset;
    }
    if (index + 1 < groups.size()) {
      const LnxProfilePoint& after = groups[index + 1].m_IntersectionPoint;
      const double grade = GradeBetweenProfilePoints(here.station, here.elevation, after.station, after.elevation);
      group.m_GradeOut = IsSet(grade) ? grade * 100 : kUnset;
    }
  }
}

}  // namespace

// Fails only for a null alignment; one without segments gives unset stations, adds no group and
// leaves the start point as it was.
bool ConvertHorizontalAlignmentToLnx(const CPolyRecord* alignment, std::vector<CSurveyFileLnxHorzAlignSeg>& groups,
                                     LnxSpiralType& /*spiralType*/, double& startStation, double& endStation,
                                     LnxStartKeyin& startKeyin, LnxCoordinate& startPoint) {
  if (!alignment) return false;
  const CSegment* first = alignment->GetFirstSegment();
  const CSegment* last = alignment->GetLastSegment();
  startStation = first ? first->GetStartStation() : kUnset;
  endStation = last ? last->GetEndStation() : kUnset;
  startKeyin = LnxStartKeyin::Coordinates;
  if (first) startPoint = CoordinateOf(first->GetStartLocation());
  double station = startStation;
  CLocation at = first ? first->GetStartLocation() : CLocation::InitNull();
  for (const std::unique_ptr<CSegment>& segment : alignment->HorizontalSegments()) {
    switch (segment->GetKind()) {
      case SegmentKind::Line:
        groups.push_back(LineGroup(*segment));
        station += groups.back().m_Length;
        break;
      case SegmentKind::Arc:
        groups.push_back(ArcGroup(static_cast<const CArcSegment&>(*segment), station, at));
        station += segment->GetLength();
        break;
      case SegmentKind::Spiral:
        groups.push_back(SpiralGroup(static_cast<const CCvSpiralSegment&>(*segment), station, at));
        station += segment->GetLength();
        break;
      default:
        continue;
    }
    at = segment->GetEndLocation();
  }
  return true;
}

bool ConvertVerticalAlignmentToLnx(const CPolyRecord* alignment, std::vector<CSurveyFileLnxVertAlignSeg>& groups,
                                   double& startStation, double& endStation) {
  if (!alignment) return false;
  startStation = kUnset;
  endStation = kUnset;
  // An alignment without a profile is a success with unset stations; the first and last segments
  // are read only after this test.
  if (alignment->HasNoVerticalSegments()) return true;
  startStation = alignment->GetFirstVerticalSegment()->GetStartStation();
  endStation = alignment->GetLastVerticalSegment()->GetEndStation();
  const std::size_t first = groups.size();
  double elevation = alignment->GetFirstVerticalSegment()->GetStartLocation().z;
  bool startPending = true;
  const auto segments = alignment->VerticalSegments();
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const CSegment& segment = *segments[index];
    const double end = segment.GetEndStation();
    double endElevation = segment.GetEndLocation().z;
    switch (segment.GetKind()) {
      case SegmentKind::VerticalLine:
        // The profile opens with a point of its own. After that a line adds just its end point, so
        // lines from 0 to 100 and from 100 to 250 give points at 0, 100 and 250.
        if (startPending) {
          groups.push_back(PointGroup(segment.GetStartStation(), elevation));
          startPending = false;
          endElevation = ElevationAt(segment, end);
        }
        groups.push_back(PointGroup(end, endElevation));
        break;
      case SegmentKind::VerticalParabola: {
        if (startPending) {
          groups.push_back(PointGroup(segment.GetStartStation(), elevation));
          startPending = false;
        }
        endElevation = ElevationAt(segment, end);
        const auto& parabola = static_cast<const CVerticalArcSegment&>(segment);
        if (std::abs(parabola.GetStartGrade() - parabola.GetEndGrade()) < kSameGrade) {
          groups.push_back(PointGroup(end, endElevation));
        } else {
          groups.push_back(ParabolaGroup(parabola, elevation, endElevation));
          // A parabola that closes the profile gets a point at its end; elsewhere the group of the
          // next segment carries on from it.
          if (index + 1 == segments.size()) groups.push_back(PointGroup(end, segment.GetEndLocation().z));
        }
        break;
      }
      default:
        // A circular vertical curve has a group of its own in road XML, which legacy roads never need.
        break;
    }
    elevation = endElevation;
  }
  SetPointGrades(groups, first);
  return true;
}

double GradeBetweenProfilePoints(double station1, double elevation1, double station2, double elevation2) {
  if (!IsSet(station1) || !IsSet(elevation1) || !IsSet(station2) || !IsSet(elevation2)) return kUnset;
  const bool sameElevation = std::abs(elevation2 - elevation1) < kSameProfilePlace;
  // Two points at one place have no grade, while a change in elevation at one station is vertical.
  // Testing this first also keeps a near-zero station difference out of the division below.
  if (std::abs(station2 - station1) < kSameProfilePlace) return sameElevation ? kUnset : kVerticalGrade;
  return sameElevation ? 0.0 : (elevation2 - elevation1) / (station2 - station1);
}

bool IsSingleCharacter(const QString& text, QChar character) {
  // The size test comes first because an empty text has no front character.
  return text.size() == 1 && text.front() == character;
}

}  // namespace corvane
