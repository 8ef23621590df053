/*
 * Writes the vertical alignment of polylines and stored alignments as a run of points and curves
 * along the station axis. For a polyline, WritePolylineVertical adds up segment lengths into
 * stations and takes elevations from the point reductions. For an alignment, ProfileOf first turns
 * the stored vertical segments into a list with stations and elevations, from which
 * WriteAlignmentVertical writes a point for each straight end and a curve element for each
 * parabola or arc. ShapeOf works out the derived values of a curve. Grades are handled as ratios
 * and become percent only when written, and unset values pass through and are left empty.
 */
#include <cmath>
#include <numbers>

#include "converter/geometry/location.h"
#include "converter/geometry/plane_geometry.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr int kRoadDecimals = 10;
constexpr double kPercent = 100;
/// Stations closer than this have no grade between them.
constexpr double kSameStation = 1e-5;
/// A parabola whose grades differ by less than this is a straight grade.
constexpr double kSameGrade = 0.001;

// The unset marker is passed on without scaling, as scaling might turn it into an ordinary number.
// A grade of 0.025 becomes 2.5.
double Percent(double grade) {
  return IsSet(grade) ? grade * kPercent : kUnset;
}

// The divisor is the absolute distance, so the sign comes from the rise alone. From elevation 50
// to 52 over 50 of station the grade is 0.04, whether stations go up or down. Almost equal
// stations give unset, which also avoids a division by zero.
double GradeBetween(double fromStation, double fromElevation, double toStation, double toElevation) {
  if (!IsSet(fromElevation) || !IsSet(toElevation) || std::abs(toStation - fromStation) <= kSameStation) return kUnset;
  return (toElevation - fromElevation) / std::abs(toStation - fromStation);
}

// The elevation is left unset, so these locations serve for plan distances and angles only.
CLocation At(double east, double north) {
  CLocation location;
  location.Assign(east, north, kUnset);
  return location;
}

/// One vertical segment of an alignment, from its start station to its end station.
struct ProfileSegment {
  // Grades are ratios of rise to distance, not percent.
  StoredSegmentKind kind;
  double startStation;
  double endStation;
  double startElevation;
  double endElevation;
  double startGrade;
  double endGrade;
  double radius;

  // A parabola with grades 0.0200 and 0.0205 counts as straight, since they differ by 0.0005. This
  // keeps nearly equal grades away from the curve formulas, which divide by their difference. An
  // arc is not straight even with equal grades.
  [[nodiscard]] bool IsStraight() const {
    return kind == StoredSegmentKind::VerticalLine ||
           (kind == StoredSegmentKind::VerticalParabola && std::abs(startGrade - endGrade) < kSameGrade);
  }
  // The chord is used in place of the stored grades of a straight segment, so the written grade
  // agrees with the written elevations.
  [[nodiscard]] double ChordGrade() const {
    return GradeBetween(startStation, startElevation, endStation, endElevation);
  }
  /// The grade with which the segment leaves its start, and with which it reaches its end.
  [[nodiscard]] double GradeAtStart() const { return IsStraight() ? ChordGrade() : startGrade; }
  [[nodiscard]] double GradeAtEnd() const { return IsStraight() ? ChordGrade() : endGrade; }
};

/// The alignment's vertical segments with their stations. A segment keeps its start station in m_ParamA, and the
/// distance between two ends is the difference of their m_Easting, whether that holds a station or an easting.
std::vector<ProfileSegment> ProfileOf(const CSurveyFileRecordAlignment& alignment, const CLocation& start,
                                      double startStation) {
  // Horizontal segments are dropped first, so that the neighbours used below are vertical ones.
  // The pointers refer into the alignment, which must stay unchanged while they are in use.
  std::vector<const CSurveyFileAlignmentSegment*> vertical;
  for (const CSurveyFileAlignmentSegment& segment : alignment.m_segments) {
    if (segment.m_Flags.IsVertical()) vertical.push_back(&segment);
  }
  std::vector<ProfileSegment> profile;
  double station = startStation;
  double elevation = start.elevation;
  for (std::size_t index = 0; index < vertical.size(); ++index) {
    const CSurveyFileAlignmentSegment& segment = *vertical[index];
    // A segment without a start station of its own begins where the one before it ended.
    const double from = IsSet(segment.m_ParamA) ? segment.m_ParamA : station;
    // Only the first segment can replace the start elevation. Later ones start at the end
    // elevation of the segment before them.
    if (index == 0 && IsSet(segment.m_ParamB)) elevation = segment.m_ParamB;
    // The end station is the next segment's stored start if there is one. Otherwise it comes from
    // eastings: with start station 1000, start easting 500 and a first segment at 600, the end is
    // 1100; a second segment at 650 then ends at 1150. The first segment has no earlier one to
    // measure from, so it is measured from the start point.
    double to = segment.m_Easting - start.easting + startStation;
    if (index + 1 < vertical.size() && IsSet(vertical[index + 1]->m_ParamA)) {
      to = vertical[index + 1]->m_ParamA;
    } else if (index > 0) {
      to = from + (segment.m_Easting - vertical[index - 1]->m_Easting);
    }
    profile.push_back({segment.m_Flags.GetKind(), from, to, elevation, segment.m_Elevation, segment.m_StartGrade,
                       segment.m_EndGrade, segment.m_ParamC});
    station = to;
    elevation = segment.m_Elevation;
  }
  return profile;
}

}  // namespace

// An unset grade marks a side with no segment or no known slope and is left empty. The name is
// optional, and ElevationFromPoint is left out without it.
void CQwfJobWriter::WriteVerticalPoint(const Element& parent, double station, double elevation, double gradeIn,
                                       double gradeOut, const QString& name) {
  const Element element(parent.GetFile(), &parent, "VerticalPoint");
  WriteText(element, "KeyinMethod", "VPI");
  {
    const Element intersection(element.GetFile(), &element, "IntersectionPoint");
    WriteNumber(intersection, "Station", station, kRoadDecimals);
    WriteNumber(intersection, "Elevation", elevation, kRoadDecimals);
    if (!name.isEmpty()) WriteText(intersection, "ElevationFromPoint", name);
  }
  WriteNumber(element, "GradeIn", Percent(gradeIn), kRoadDecimals);
  WriteNumber(element, "GradeOut", Percent(gradeOut), kRoadDecimals);
}

// A point can be written only when the grade after it is known, so each pass writes the point
// where its segment begins and keeps the end for the next pass. Three segments thus give four
// points, the last one after the loop.
bool CQwfJobWriter::WritePolylineVertical(const Element& root, const CSurveyFileRecordPolyline& polyline) {
  // Without segments there is nothing to write, which counts as success and leaves no empty
  // element.
  if (polyline.m_segments.empty()) return true;
  const Element element(root.GetFile(), &root, "VerticalAlignment");
  WriteNumber(element, "StartStation", polyline.m_StartStation, kRoadDecimals);
  const auto* start = Lookup<CSurveyFileRecordPointMetaData>(polyline.m_StartPoint);
  if (!start) return ReportRecordError("No metadata record for polyline start point", polyline);
  const auto* startReduction = LookupReduction(*start);
  if (!startReduction) return ReportRecordError("No reduction record for polyline start point", *start);

  double station = polyline.m_StartStation;
  double elevation = startReduction->m_currentElevation;
  CLocation previous = At(startReduction->m_currentEast, startReduction->m_currentNorth);
  double gradeIn = kUnset;
  // Empty for the start point, so only the points after it name the source of their elevation.
  QString name;
  for (const CSurveyFilePolylineSegment& segment : polyline.m_segments) {
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(segment.m_Point);
    if (!point) return ReportRecordError("No metadata record for polyline point", polyline);
    const auto* reduction = LookupReduction(*point);
    if (!reduction) return ReportRecordError("No reduction record for polyline point", *point);
    const CLocation next = At(reduction->m_currentEast, reduction->m_currentNorth);
    // This plan distance is final for straight segments and remains the fallback for an arc whose
    // angles cannot be found.
    double length = std::hypot(next.easting - previous.easting, next.northing - previous.northing);
    if (segment.m_Flags.GetKind() == StoredSegmentKind::Arc) {
      const CLocation centre = At(segment.m_RadiusEasting, segment.m_RadiusNorthing);
      const double radius = std::hypot(previous.easting - centre.easting, previous.northing - centre.northing);
      const std::optional<TurnedAngles> angles = AngleBetweenDirections(previous, centre, next);
      // Arc length is radius times the turned angle, which must be in radians for this. A quarter
      // turn with radius 100 gives about 157.08, where the straight distance would be 141.42. The
      // turning side decides which of the two angles between the directions is followed.
      if (angles) length = radius * (segment.m_Flags.TurnsLeft() ? angles->counterClockwise : angles->complement);
    }
    // Points without an elevation, or a segment of no length, give no grade.
    const double gradeOut = GradeBetween(station, elevation, station + length, reduction->m_currentElevation);
    // The values still belong to the start of the segment. If it starts at station 100 and
    // elevation 50 and ends 50 further at 51, this point gets a grade out of 2 percent and the
    // next one a grade in of 2 percent.
    WriteVerticalPoint(element, station, elevation, gradeIn, gradeOut, name);
    gradeIn = gradeOut;
    elevation = reduction->m_currentElevation;
    station += length;
    name = point->m_pointName;
    previous = next;
  }
  // Nothing follows the last point, so its grade out stays empty.
  WriteVerticalPoint(element, station, elevation, gradeIn, kUnset, name);
  WriteNumber(element, "EndStation", station, kRoadDecimals);
  return true;
}

// Missing values do not make this fail; each path returns true. start and startStation are used
// where the segments do not store their own.
bool CQwfJobWriter::WriteAlignmentVertical(const Element& root, const CSurveyFileRecordAlignment& alignment,
                                           const CLocation& start, double startStation) {
  if (alignment.m_segments.empty()) return true;
  const std::vector<ProfileSegment> profile = ProfileOf(alignment, start, startStation);
  const Element element(root.GetFile(), &root, "VerticalAlignment");
  WriteNumber(element, "StartStation", startStation, kRoadDecimals);
  // An alignment may have segments but no vertical ones. It then gets a single point at its start,
  // and its end station equals its start station.
  if (profile.empty()) {
    WriteVerticalPoint(element, startStation, start.elevation, kUnset, kUnset);
    WriteNumber(element, "EndStation", startStation, kRoadDecimals);
    return true;
  }

  // Each point carries the grades of the segments that end and begin at it.
  const ProfileSegment& first = profile.front();
  WriteVerticalPoint(element, first.startStation, first.startElevation, kUnset, first.GradeAtStart());
  for (std::size_t index = 0; index < profile.size(); ++index) {
    const ProfileSegment& segment = profile[index];
    // Looks ahead for the grade that leaves the shared point. It is used only after a straight
    // segment, because a curve element carries its own two grades.
    const double nextGrade = index + 1 < profile.size() ? profile[index + 1].GradeAtStart() : kUnset;
    // The curve is given by its start, with length and rise as differences, so its end can be
    // found again by adding them.
    const VerticalCurve curve{segment.startStation,
                              segment.startElevation,
                              segment.startGrade,
                              segment.endGrade,
                              segment.endStation - segment.startStation,
                              segment.endElevation - segment.startElevation};
    if (segment.IsStraight()) {
      WriteVerticalPoint(element, segment.endStation, segment.endElevation, segment.GradeAtEnd(), nextGrade);
    } else if (segment.kind == StoredSegmentKind::VerticalParabola) {
      WriteVerticalParabola(element, curve);
    } else {
      // Everything that is neither straight nor a parabola ends up here, and only here is the
      // stored radius used.
      WriteVerticalArc(element, curve, segment.radius);
    }
  }
  WriteNumber(element, "EndStation", profile.back().endStation, kRoadDecimals);
  return true;
}

namespace {

/// The quantities that a parabola and a circular curve share, from their start, grades, length and rise.
struct CurveShape {
  // Whatever ShapeOf cannot work out keeps its unset value and is written empty.
  double intersectionStation = kUnset;
  double intersectionElevation = kUnset;
  double turningStation = kUnset;
  double turningElevation = kUnset;
  double kFactor = kUnset;
};

// Example: station 1000, elevation 50, grades 0.02 and -0.03, length 100, rise -0.5. The
// intersection is at 1050 with elevation 51, the high point at 1040 with elevation 50.4, and the K
// factor is 20.
CurveShape ShapeOf(const double station, const double elevation, const double gradeIn, const double gradeOut,
                   const double length, const double rise) {
  CurveShape shape;
  // Equal grades have no intersection and no high or low point; those are left empty.
  if (IsSet(gradeIn) && IsSet(gradeOut) && gradeIn != gradeOut) {
    // This is where the tangent from the start meets the tangent from the end. Setting both
    // elevations equal and solving for the station gives the formula, and the test above keeps its
    // divisor from being zero.
    shape.intersectionStation = (gradeIn * station - gradeOut * (station + length) + rise) / (gradeIn - gradeOut);
    shape.intersectionElevation = elevation + gradeIn * (shape.intersectionStation - station);
    if (length != 0) {
      // The grade changes evenly along a parabola, and this is the distance at which it reaches
      // zero. In the example the change is -0.0005 per unit of station, which gives 40. The mean
      // grade up to there is half of gradeIn, hence the division by two below.
      const double toTurningPoint = -gradeIn / ((gradeOut - gradeIn) / length);
      shape.turningStation = station + toTurningPoint;
      shape.turningElevation = elevation + gradeIn * toTurningPoint / 2;
    }
  }
  // Here an unset grade counts as zero, so a K factor can be given even when the intersection
  // cannot. The absolute value keeps crests and sags alike.
  const double change = std::abs((IsSet(gradeOut) ? gradeOut : 0) - (IsSet(gradeIn) ? gradeIn : 0)) * kPercent;
  // With no change of grade the factor has no finite value and stays unset.
  if (change != 0) shape.kFactor = length / change;
  return shape;
}

}  // namespace

void CQwfJobWriter::WriteVerticalParabola(const Element& parent, const VerticalCurve& curve) {
  WriteVerticalCurve(parent, "VerticalParabola", curve, nullptr);
}

void CQwfJobWriter::WriteVerticalArc(const Element& parent, const VerticalCurve& curve, double radius) {
  // The address serves as a switch: a null radius means a parabola, so only an arc gets the radius
  // and centre lines.
  WriteVerticalCurve(parent, "VerticalArc", curve, &radius);
}

// A circular curve is written as the parabola of its grades and length, with its radius and an empty centre.
void CQwfJobWriter::WriteVerticalCurve(const Element& parent, const char* name, const VerticalCurve& curve,
                                       const double* radius) {
  const CurveShape shape =
      ShapeOf(curve.station, curve.elevation, curve.gradeIn, curve.gradeOut, curve.length, curve.rise);
  const Element element(parent.GetFile(), &parent, name);
  // Each call opens a group under the curve element and ends it on return, so the groups follow
  // one another and do not nest.
  const auto point = [&](const char* group, double station, double elevation) {
    const Element values(element.GetFile(), &element, group);
    WriteNumber(values, "Station", station, kRoadDecimals);
    WriteNumber(values, "Elevation", elevation, kRoadDecimals);
  };
  WriteText(element, "KeyinMethod", "VPI");
  point("IntersectionPoint", shape.intersectionStation, shape.intersectionElevation);
  if (radius) WriteNumber(element, "Radius", *radius, kRoadDecimals);
  WriteNumber(element, "Length", curve.length, kRoadDecimals);
  point("StartPoint", curve.station, curve.elevation);
  // The end is worked out from the start, so it agrees with the written length.
  point("EndPoint", curve.station + curve.length, curve.elevation + curve.rise);
  if (radius) point("CentrePoint", kUnset, kUnset);
  point("SagSummitPoint", shape.turningStation, shape.turningElevation);
  WriteNumber(element, "GradeIn", Percent(curve.gradeIn), kRoadDecimals);
  WriteNumber(element, "GradeOut", Percent(curve.gradeOut), kRoadDecimals);
  WriteNumber(element, "KFactor", shape.kFactor, kRoadDecimals);
}

}  // namespace converter
