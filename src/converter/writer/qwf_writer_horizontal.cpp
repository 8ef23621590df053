/*
 * Writes the horizontal geometry of polylines and alignments as a chain of straights, arcs and
 * spirals. PlanState carries the running station and the current east and north from one element
 * to the next: each element writer reads it as its start, derives lengths and tangent directions,
 * and replaces it with its own end as its last step. Segments must therefore be handled in stored
 * order, and the final state supplies the closing EndStation. Polylines find their end points
 * through point records, while alignments hold the coordinates in the segments themselves.
 */
#include <cmath>
#include <numbers>

#include "converter/geometry/location.h"
#include "converter/geometry/plane_geometry.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr int kRoadDecimals = 10;
// Turns a radius direction into a tangent direction, as the two are perpendicular on a circle.
constexpr double kQuarterTurn = std::numbers::pi / 2;

double Normalized(double angle) {
  return mod2PI(angle);
}

// Takes east before north, whereas WriteCoordinate takes north before east; swapped arguments
// would compile without complaint. The elevation stays unset because the work here is in plan.
CLocation At(double east, double north) {
  CLocation location;
  location.Assign(east, north, kUnset);
  return location;
}

double Direction(double fromEast, double fromNorth, double toEast, double toNorth) {
  return DirectionBetween(fromEast, fromNorth, toEast, toNorth);
}

// A named end point takes precedence over the text supplied by the caller, which applies to ends
// known by coordinates alone.
QString KeyinMethod(const QString& endName, const char* withoutName) {
  return endName.isEmpty() ? withoutName : "ExistingPoint";
}

}  // namespace

void CQwfJobWriter::WriteCoordinate(const Element& parent, const QString& name, double north, double east) {
  const Element coordinate(parent.GetFile(), &parent, name);
  WriteNumber(coordinate, "North", north, kRoadDecimals);
  WriteNumber(coordinate, "East", east, kRoadDecimals);
}

// The direction is passed on in radians, and the job's south azimuth setting decides which axis
// the written value counts from.
void CQwfJobWriter::WriteAzimuth(const Element& parent, const QString& name, double direction) {
  WriteText(parent, name, DirectionToAzimuthText(direction, IsSouthAzimuth()));
}

void CQwfJobWriter::WriteStartPoint(const Element& alignment, const QString& method, double station,
                                    const CLocation& start, const QString& startName) {
  const Element point(alignment.GetFile(), &alignment, "StartPoint");
  WriteText(point, "KeyinMethod", method);
  WriteNumber(point, "StartStation", station, kRoadDecimals);
  WriteCoordinate(point, "StartCoordinate", start.northing, start.easting);
  if (!startName.isEmpty()) WriteText(point, "StartCoordinatesFromPoint", startName);
}

bool CQwfJobWriter::WritePolylineHorizontal(const Element& root, const CSurveyFileRecordPolyline& polyline,
                                            const CLocation& start, const QString& startName) {
  // An empty polyline gives false without a reported error, and no HorizontalAlignment is opened.
  if (polyline.m_segments.empty()) return false;
  // Checks only that the start point exists; its position and name come in as arguments.
  if (!Lookup<CSurveyFileRecordPointMetaData>(polyline.m_StartPoint)) {
    return ReportRecordError("Failed to get meta data for polyline start point", polyline);
  }
  const Element element(root.GetFile(), &root, "HorizontalAlignment", CXmlAttribute("spiralType", "Clothoid"));
  WriteNumber(element, "StartStation", polyline.m_StartStation, kRoadDecimals);
  WriteStartPoint(element, "ExistingPoint", polyline.m_StartStation, start, startName);
  // The member order is station, east, north, so the east value comes first here too.
  PlanState state{polyline.m_StartStation, start.easting, start.northing};
  for (const CSurveyFilePolylineSegment& segment : polyline.m_segments) {
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(segment.m_Point);
    // A failed lookup in the loop leaves with the earlier segments already written, so the caller
    // has to heed the false result.
    if (!point) return ReportRecordError("Failed to get meta data for polyline segment", polyline);
    const auto* reduction = LookupReduction(*point);
    if (!reduction) return ReportRecordError("Failed to get reduction for polyline segment", *point);
    const double east = reduction->m_currentEast;
    const double north = reduction->m_currentNorth;
    if (segment.m_Flags.GetKind() == StoredSegmentKind::Line) {
      WriteStraight(element, state, east, north, false, point->m_pointName);
    } else if (segment.m_Flags.GetKind() == StoredSegmentKind::Arc) {
      // Despite their names, the two radius fields hold the coordinates of the arc's centre; the
      // radius itself is worked out in WriteArc.
      WriteArc(element, state, east, north, false, segment.m_Flags.TurnsLeft(), segment.m_RadiusEasting,
               segment.m_RadiusNorthing, point->m_pointName);
    }
  }
  WriteNumber(element, "EndStation", state.station, kRoadDecimals);
  return true;
}

bool CQwfJobWriter::WriteAlignmentHorizontal(const Element& root, const CSurveyFileRecordAlignment& alignment,
                                             const CLocation& start, double startStation) {
  if (alignment.m_segments.empty()) return false;
  const CSurveyFileRecordPointMetaData* startPoint = nullptr;
  // The start point is optional: no id is accepted and leaves the name out, but an id that cannot
  // be found is an error.
  if (!alignment.m_StartPoint.IsNone()) {
    startPoint = Lookup<CSurveyFileRecordPointMetaData>(alignment.m_StartPoint);
    if (!startPoint) return ReportRecordError("Failed to get meta data for alignment start point", alignment);
  }
  const Element element(root.GetFile(), &root, "HorizontalAlignment", CXmlAttribute("spiralType", "Clothoid"));
  WriteNumber(element, "StartStation", startStation, kRoadDecimals);
  WriteStartPoint(element, "UserDefinedCoordinates", startStation, start,
                  startPoint ? startPoint->m_pointName : QString());
  PlanState state{startStation, start.easting, start.northing};
  for (const CSurveyFileAlignmentSegment& segment : alignment.m_segments) {
    const SegmentFlags flags = segment.m_Flags;
    const bool tangential = flags.IsTangentToPrevious();
    if (flags.GetKind() == StoredSegmentKind::Line) {
      WriteStraight(element, state, segment.m_Easting, segment.m_Northing, tangential, {});
    } else if (flags.GetKind() == StoredSegmentKind::Arc) {
      // The meaning of the parameters depends on the kind of segment. For an arc, A and B are the
      // east and north of the centre; for a spiral below, B is the length and C the radius.
      WriteArc(element, state, segment.m_Easting, segment.m_Northing, tangential, flags.TurnsLeft(), segment.m_ParamA,
               segment.m_ParamB, {});
    } else if (flags.IsSpiral()) {
      WriteSpiral(element, state, segment.m_Easting, segment.m_Northing, tangential, flags.TurnsLeft(),
                  flags.LeavesTangent(), segment.m_ParamB, segment.m_ParamC);
    }
  }
  WriteNumber(element, "EndStation", state.station, kRoadDecimals);
  return true;
}

// Start and end azimuth are equal because the direction does not change along a line. From station
// 100 at east 0, north 0 to east 30, north 40 the length is 50 and the end station 150.
void CQwfJobWriter::WriteStraight(const Element& parent, PlanState& state, double endEast, double endNorth,
                                  bool tangential, const QString& endName) {
  const double length = std::hypot(endEast - state.east, endNorth - state.north);
  const double direction = Direction(state.east, state.north, endEast, endNorth);
  const Element element(parent.GetFile(), &parent, "Straight");
  WriteText(element, "KeyinMethod", KeyinMethod(endName, "UserDefinedCoordinates"));
  WriteNumber(element, "StartStation", state.station, kRoadDecimals);
  WriteAzimuth(element, "StartAzimuth", direction);
  WriteCoordinate(element, "StartCoordinate", state.north, state.east);
  WriteNumber(element, "Length", length, kRoadDecimals);
  WriteNumber(element, "EndStation", state.station + length, kRoadDecimals);
  WriteAzimuth(element, "EndAzimuth", direction);
  WriteCoordinate(element, "EndCoordinate", endNorth, endEast);
  if (!endName.isEmpty()) WriteText(element, "EndCoordinatesFromPoint", endName);
  if (tangential) WriteText(element, "TangentialToPrevious", "true");
  // Replaced last, since the lines above still need the old state as the start of the element.
  state = {state.station + length, endEast, endNorth};
}

void CQwfJobWriter::WriteArc(const Element& parent, PlanState& state, double endEast, double endNorth, bool tangential,
                             bool turnsLeft, double centreEast, double centreNorth, const QString& endName) {
  // The radius is measured from the centre to the start point; the end point contributes only its
  // direction.
  const double radius = std::hypot(state.east - centreEast, state.north - centreNorth);
  const double startRadial = Direction(centreEast, centreNorth, state.east, state.north);
  const double endRadial = Direction(centreEast, centreNorth, endEast, endNorth);
  // Directions run counter-clockwise from east, so a left turn travels a quarter turn ahead of its
  // radius and a right turn a quarter turn behind. Starting due east of the centre, a left arc
  // sets out north and a right arc south.
  const double turn = turnsLeft ? kQuarterTurn : -kQuarterTurn;
  const CLocation current = At(state.east, state.north);
  const CLocation centre = At(centreEast, centreNorth);
  const CLocation end = At(endEast, endNorth);
  // An arc whose centre lies on one of its ends has no angle; it is written without one and adds no length.
  const std::optional<TurnedAngles> angles = AngleBetweenDirections(current, centre, end);
  // A left arc sweeps counter-clockwise from start to end, and a right arc covers the rest of the
  // circle. With the end a quarter turn counter-clockwise from the start and a radius of 100, a
  // left arc is 157.08 long and a right one 471.24.
  const double angle = angles ? (turnsLeft ? angles->counterClockwise : angles->complement) : kUnset;
  const double length = angles ? radius * angle : kUnset;
  const double endStation = angles ? state.station + length : state.station;

  const Element element(parent.GetFile(), &parent, "Arc");
  WriteText(element, "KeyinMethod", KeyinMethod(endName, "RadiusAndLength"));
  WriteNumber(element, "StartStation", state.station, kRoadDecimals);
  // The quarter turn may only be added to a real direction; added to kUnset it would give a false
  // azimuth.
  WriteAzimuth(element, "StartAzimuth", IsSet(startRadial) ? Normalized(startRadial + turn) : kUnset);
  WriteCoordinate(element, "StartCoordinate", state.north, state.east);
  WriteText(element, "Direction", turnsLeft ? "Left" : "Right");
  WriteNumber(element, "Length", length, kRoadDecimals);
  WriteNumber(element, "Radius", radius, kRoadDecimals);
  WriteDegrees(element, "Angle", angle, kRoadDecimals);
  WriteNumber(element, "EndStation", endStation, kRoadDecimals);
  WriteAzimuth(element, "EndAzimuth", IsSet(endRadial) ? Normalized(endRadial + turn) : kUnset);
  WriteCoordinate(element, "EndCoordinate", endNorth, endEast);
  if (tangential) WriteText(element, "TangentialToPrevious", "true");
  if (!endName.isEmpty()) WriteText(element, "EndCoordinatesFromPoint", endName);
  // An arc of less than half a circle has its centre on the side it turns to, seen along the chord
  // from start to end. A left arc with its centre on the right is therefore more than half a
  // circle, and the two flags differ.
  WriteText(element, "LargeArc", BoolToText(turnsLeft != IsLeftOfLine(centre, current, end)));
  state = {endStation, endEast, endNorth};
}

// Every spiral is written as a clothoid: its tangents follow from the chord and the clothoid's end in its own axes.
void CQwfJobWriter::WriteSpiral(const Element& parent, PlanState& state, double endEast, double endNorth,
                                bool tangential, bool turnsLeft, bool entry, double length, double radius) {
  // The total turn of a clothoid is its length over twice the radius at its curved end. A length
  // of 60 and a radius of 300 give 0.1 radians.
  const double deflection = length / radius / 2;
  const double chord = Direction(state.east, state.north, endEast, endNorth);
  const double x = ClothoidX(deflection, length);
  const double y = ClothoidY(deflection, length);
  const double chordAngle = std::atan2(y, x);
  // The chord leaves the straight end at the chord angle and meets the curved end at the
  // remainder. For a deflection of 0.1 the chord angle is about 0.0333, so an entry spiral uses
  // 0.0333 and an exit spiral, which starts at the curved end, about 0.0667.
  const double offChord = entry ? chordAngle : deflection - chordAngle;
  // On a left turn the chord lies counter-clockwise of the start tangent, so the angle is taken
  // off to get back to the tangent; on a right turn it is added.
  const double startTangent = Normalized(turnsLeft ? chord - offChord : chord + offChord);
  // Distance from the start to where both end tangents cross. An entry spiral starts along the
  // long tangent, an exit spiral along the short one: about 40.02 and 20.02 for a length of 60 and
  // a radius of 300.
  const double tangentLength = entry ? x - y / std::tan(deflection) : y / std::sin(deflection);
  const CLocation intersection = PolarPoint(At(state.east, state.north), startTangent, tangentLength);
  // The end tangent runs from the crossing point to the end, so no second angle formula is needed.
  const double endTangent = Direction(intersection.easting, intersection.northing, endEast, endNorth);

  const Element element(parent.GetFile(), &parent, entry ? "EntrySpiral" : "ExitSpiral");
  WriteText(element, "KeyinMethod", "RadiusAndLength");
  WriteNumber(element, "StartStation", state.station, kRoadDecimals);
  WriteAzimuth(element, "StartAzimuth", std::isfinite(startTangent) ? startTangent : kUnset);
  WriteCoordinate(element, "StartCoordinate", state.north, state.east);
  WriteText(element, "Direction", turnsLeft ? "Left" : "Right");
  WriteNumber(element, "Length", length, kRoadDecimals);
  // The straight end has no finite radius and is written as unset: the start for an entry spiral,
  // the end for an exit spiral.
  WriteNumber(element, "StartRadius", entry ? kUnset : radius, kRoadDecimals);
  WriteNumber(element, "EndRadius", entry ? radius : kUnset, kRoadDecimals);
  WriteNumber(element, "EndStation", state.station + length, kRoadDecimals);
  // A zero deflection makes the tangent length divide by zero, so a result that is not finite is
  // written as unset.
  WriteAzimuth(element, "EndAzimuth", std::isfinite(endTangent) ? endTangent : kUnset);
  WriteCoordinate(element, "EndCoordinate", endNorth, endEast);
  if (tangential) WriteText(element, "TangentialToPrevious", "true");
  state = {state.station + length, endEast, endNorth};
}

}  // namespace converter
