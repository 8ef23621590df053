/*
 * Fills the element structs from their XML nodes. Each Read() takes the children in a fixed order
 * joined by short-circuit tests, so the first one that fails ends the reading and is the one
 * reported, under the element's name. The small helpers at the top hold what several elements
 * share: elevation points, the start and end of a horizontal element, the radius and the turning
 * side. A strict report, which the import layer uses, changes which children are read or demanded.
 * After a failure the struct holds whatever was read up to then, so its values count only when
 * Read() is true.
 */
#include "roadfmt/lnx_elements.h"

#include <cmath>

#include "platform/unset.h"
#include "roadfmt/xml_file.h"

namespace roadfmt {
namespace {

/// Reads a station-elevation child; a failure inside it is reported under the child's name.
bool ReadElevationPoint(const pugi::xml_node& parent, const char* name, LnxReport& report, CLnxElevationPoint& point) {
  // The report goes along to the search, so an absent child returns at once; only a failure inside
  // a child that exists gets the child's name put round it.
  const pugi::xml_node child = LnxFindChild(parent, name, report);
  if (!child) return false;
  if (!LnxReadNumber(child, "Station", report, point.m_station, kLnxDistanceRange) ||
      !LnxReadNumber(child, "Elevation", report, point.m_elevation, kLnxDistanceRange))
    return report.InElement(QString::fromLatin1(name));
  // The point name is optional: the separate silent report keeps its absence out of the caller's
  // report, and the result is dropped.
  LnxReport silent = LnxReport::Silent();
  (void)LnxReadText(child, "ElevationFromPoint", silent, point.m_pointName);
  return true;
}

/// A radius of 0 describes no curve; the sign is left as the file has it.
bool ReadRadius(const pugi::xml_node& element, LnxReport& report, double& radius) {
  // Zero is tested only after the text has been read as a number, so a text that is no number
  // fails as such and not as out of range.
  if (!LnxReadRequiredNumber(element, "Radius", report, radius, kLnxDistanceRange)) return false;
  if (radius != 0) return true;
  // The message quotes the text of the file, so "0.000" is shown as it was written and not as a
  // reformatted 0.
  return report.BadNumber(QStringLiteral("Radius"), TextOf(element.child("Radius")), platform::NumberFault::OutOfRange);
}

/// Optional children are read without a word when they are missing.
void ReadOptionalText(const pugi::xml_node& element, const char* name, QString& text) {
  LnxReport silent = LnxReport::Silent();
  (void)LnxReadText(element, name, silent, text);
}

/// What every horizontal element begins with.
bool ReadStart(const pugi::xml_node& element, LnxReport& report, CLnxHorizontalElement& values) {
  // The keyin method comes first, then station, azimuth and coordinate; a file with several bad
  // children is reported for the earliest in this order.
  return LnxReadKeyinMethod(element, report, values.m_keyin) &&
         LnxReadRequiredNumber(element, "StartStation", report, values.m_startStation, kLnxDistanceRange) &&
         LnxReadRequiredNumber(element, "StartAzimuth", report, values.m_startAzimuth, kLnxDegreesRange) &&
         LnxReadCoordinate(element, "StartCoordinate", report, values.m_startNorth, values.m_startEast);
}

// Kept apart from ReadStart because each element reads children of its own, such as the length,
// between the two, and that order decides which failure is reported.
bool ReadEnd(const pugi::xml_node& element, LnxReport& report, CLnxHorizontalElement& values) {
  return LnxReadRequiredNumber(element, "EndStation", report, values.m_endStation, kLnxDistanceRange) &&
         LnxReadRequiredNumber(element, "EndAzimuth", report, values.m_endAzimuth, kLnxDegreesRange) &&
         LnxReadCoordinate(element, "EndCoordinate", report, values.m_endNorth, values.m_endEast);
}

/// Within this, a radius that reaches only a hair short of the middle of its chord is the rounding of the file's
/// values.
constexpr double kChordRounding = 0.01;

/// Whether the arc's radius reaches from its start to its end, when the file gives both: a shorter one has no circle
/// through them, and would put the centre a radius off the start, far from the end.
bool ReachesItsEnds(const pugi::xml_node& element, const CLnxArc& arc, LnxReport& report) {
  using platform::IsSet;
  // With any of the four coordinates unset there is no chord to measure, so the arc passes.
  if (!IsSet(arc.m_startNorth) || !IsSet(arc.m_startEast) || !IsSet(arc.m_endNorth) || !IsSet(arc.m_endEast))
    return true;
  // For a start at 0, 0 and an end 30 north and 40 east the chord is 50. A radius of 25 or -25
  // passes, since 50 is within 50.01; a radius of 24 reaches only 48.01 and is reported. The
  // absolute value is needed because ReadRadius keeps the sign.
  const double chord = std::hypot(arc.m_endNorth - arc.m_startNorth, arc.m_endEast - arc.m_startEast);
  return chord <= 2 * std::abs(arc.m_radius) + kChordRounding ||
         report.RadiusShorterThanHalfChord(TextOf(element.child("Radius")), chord);
}

bool ReadTurnsLeft(const pugi::xml_node& element, LnxReport& report, bool& left) {
  QString direction;
  if (!LnxReadText(element, "Direction", report, direction)) return false;
  // Case does not matter, so "LEFT" sets the flag. It is false for "Right" and also for a refused
  // word, so it means something only when the function returns true.
  left = direction.compare(u"Left", Qt::CaseInsensitive) == 0;
  // Any other word would turn the curve to the right unasked.
  return left || direction.compare(u"Right", Qt::CaseInsensitive) == 0 ||
         report.BadText(QStringLiteral("Direction"), direction);
}

}  // namespace

bool CLnxStartPoint::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  if (!LnxReadKeyinMethod(element, report, m_keyin) ||
      !LnxReadRequiredNumber(element, "StartStation", report, m_startStation, kLnxDistanceRange) ||
      !LnxReadCoordinate(element, "StartCoordinate", report, m_startNorth, m_startEast))
    return report.InElement(name);
  // Read after the needed children and never a cause of failure here. The importer looks this name
  // up when the keyin method is ExistingPoint, and it is there that an unknown point is refused.
  ReadOptionalText(element, "StartCoordinatesFromPoint", m_startPointName);
  return true;
}

bool CLnxStraight::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // The shared start and end are read straight into the base part of this struct, with the
  // straight's own length in between.
  if (!ReadStart(element, report, *this) ||
      !LnxReadRequiredNumber(element, "Length", report, m_length, kLnxDistanceRange) ||
      !ReadEnd(element, report, *this))
    return report.InElement(name);
  ReadOptionalText(element, "EndCoordinatesFromPoint", m_endPointName);
  m_tangentialToPrevious = LnxReadFlag(element, "TangentialToPrevious");
  // Under a strict report the flag is not looked at and keeps its default of false.
  if (!report.IsStrict()) m_matchingRadiiToPrevious = LnxReadFlag(element, "MatchingRadiiToPrevious");
  return true;
}

bool CLnxArc::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // ReachesItsEnds has to stay last: it compares the radius with both coordinates, which the
  // earlier steps have just filled in.
  if (!ReadStart(element, report, *this) || !ReadTurnsLeft(element, report, m_turnsLeft) ||
      !LnxReadRequiredNumber(element, "Length", report, m_length, kLnxDistanceRange) ||
      !ReadRadius(element, report, m_radius) ||
      !LnxReadRequiredNumber(element, "Angle", report, m_angle, kLnxDegreesRange) || !ReadEnd(element, report, *this) ||
      !ReachesItsEnds(element, *this, report))
    return report.InElement(name);
  m_tangentialToPrevious = LnxReadFlag(element, "TangentialToPrevious");
  if (!report.IsStrict()) m_matchingRadiiToPrevious = LnxReadFlag(element, "MatchingRadiiToPrevious");
  ReadOptionalText(element, "EndCoordinatesFromPoint", m_endPointName);
  // The centre is optional and its parts may be missing or empty, but a part that is there is a number.
  const pugi::xml_node centre = element.child("CentrePointCoordinate");
  // Without the centre element both parts keep their initial kUnset. With it, each part is read on
  // its own, so one may be set while the other stays unset.
  if (centre && (!LnxReadOptionalNumber(centre, "North", report, m_centreNorth, kUnset, kLnxDistanceRange) ||
                 !LnxReadOptionalNumber(centre, "East", report, m_centreEast, kUnset, kLnxDistanceRange)))
    return report.InElement(name);
  ReadOptionalText(element, "CentreCoordinatesFromPoint", m_centrePointName);
  m_largeArc = LnxReadFlag(element, "LargeArc");
  return true;
}

bool CLnxSpiral::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // These values are shared with the arc; there is no single radius or angle, because the
  // curvature changes along a spiral.
  if (!ReadStart(element, report, *this) || !ReadTurnsLeft(element, report, m_turnsLeft) ||
      !LnxReadRequiredNumber(element, "Length", report, m_length, kLnxDistanceRange))
    return report.InElement(name);
  // The two radii go through LnxReadNumber and not the required form, because an unset radius has
  // a meaning here: it stands for an infinite one, where the spiral meets a straight. TransitionXc
  // may be missing altogether and is then kUnset.
  if (!LnxReadOptionalNumber(element, "TransitionXc", report, m_transitionXc, kUnset) ||
      !LnxReadNumber(element, "StartRadius", report, m_startRadius, kLnxDistanceRange) ||
      !LnxReadNumber(element, "EndRadius", report, m_endRadius, kLnxDistanceRange) || !ReadEnd(element, report, *this))
    return report.InElement(name);
  m_tangentialToPrevious = LnxReadFlag(element, "TangentialToPrevious");
  // The writer writes the flag of a spiral, so the document reader takes it back; the import layer has no use for it.
  if (!report.IsStrict()) m_matchingRadiiToPrevious = LnxReadFlag(element, "MatchingRadiiToPrevious");
  return true;
}

bool CLnxVerticalPoint::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // The grades are per cent values, not distances, so they are read without the distance range.
  if (!LnxReadKeyinMethod(element, report, m_keyin) ||
      !ReadElevationPoint(element, "IntersectionPoint", report, m_intersection) ||
      !LnxReadNumber(element, "GradeIn", report, m_gradeIn) || !LnxReadNumber(element, "GradeOut", report, m_gradeOut))
    return report.InElement(name);
  return true;
}

bool CLnxVerticalParabola::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // The document reader needs the grades and the K factor; the import layer takes them empty.
  const auto readNumber = [strict = report.IsStrict()](const pugi::xml_node& parent, const char* child, LnxReport& into,
                                                       double& value) {
    // The stricter sounding report gets the more lenient reader: with it an empty grade or K
    // factor is let through, while the other kind of report demands a value.
    return strict ? LnxReadNumber(parent, child, into, value) : LnxReadRequiredNumber(parent, child, into, value);
  };
  if (!LnxReadKeyinMethod(element, report, m_keyin) ||
      !ReadElevationPoint(element, "IntersectionPoint", report, m_intersection) ||
      !LnxReadRequiredNumber(element, "Length", report, m_length, kLnxDistanceRange) ||
      !ReadElevationPoint(element, "StartPoint", report, m_start) ||
      !ReadElevationPoint(element, "EndPoint", report, m_end))
    return report.InElement(name);
  // The child is looked for first because ReadElevationPoint fails on an absent one. A missing sag
  // or summit point is only noted and leaves m_sagSummit unset, but one that is present and
  // unreadable still fails the element.
  if (!element.child("SagSummitPoint"))
    report.NoteMissing(QStringLiteral("SagSummitPoint"));
  else if (!ReadElevationPoint(element, "SagSummitPoint", report, m_sagSummit))
    return report.InElement(name);
  // Read after the sag or summit point, so a fault in that point is reported before one in the
  // grades.
  if (!readNumber(element, "GradeIn", report, m_gradeIn) || !readNumber(element, "GradeOut", report, m_gradeOut) ||
      !readNumber(element, "KFactor", report, m_kFactor))
    return report.InElement(name);
  return true;
}

bool CLnxVerticalArc::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // The radius goes through ReadRadius, so zero is refused here as it is for a horizontal arc, and
  // a negative sign is kept.
  if (!LnxReadKeyinMethod(element, report, m_keyin) ||
      !ReadElevationPoint(element, "IntersectionPoint", report, m_intersection) ||
      !ReadRadius(element, report, m_radius) ||
      !LnxReadRequiredNumber(element, "Length", report, m_length, kLnxDistanceRange) ||
      !ReadElevationPoint(element, "StartPoint", report, m_start) ||
      !ReadElevationPoint(element, "EndPoint", report, m_end) ||
      !ReadElevationPoint(element, "CentrePoint", report, m_centre))
    return report.InElement(name);
  // Same rule as for the parabola: absence is noted, bad content fails.
  if (!element.child("SagSummitPoint"))
    report.NoteMissing(QStringLiteral("SagSummitPoint"));
  else if (!ReadElevationPoint(element, "SagSummitPoint", report, m_sagSummit))
    return report.InElement(name);
  // Unlike the symmetric parabola, the arc reads its grades and K factor in the same way whatever
  // the kind of report.
  if (!LnxReadNumber(element, "GradeIn", report, m_gradeIn) ||
      !LnxReadNumber(element, "GradeOut", report, m_gradeOut) || !LnxReadNumber(element, "KFactor", report, m_kFactor))
    return report.InElement(name);
  return true;
}

bool CLnxAsymmetricParabola::Read(const pugi::xml_node& element, const QString& name, LnxReport& report) {
  // The two tangent lengths replace the single length of the symmetric parabola. The sag or summit
  // point is demanded here, with no allowance for its absence.
  if (!LnxReadKeyinMethod(element, report, m_keyin) ||
      !ReadElevationPoint(element, "IntersectionPoint", report, m_intersection) ||
      !LnxReadRequiredNumber(element, "LengthIn", report, m_lengthIn, kLnxDistanceRange) ||
      !LnxReadRequiredNumber(element, "LengthOut", report, m_lengthOut, kLnxDistanceRange) ||
      !ReadElevationPoint(element, "StartPoint", report, m_start) ||
      !ReadElevationPoint(element, "EndPoint", report, m_end) ||
      !ReadElevationPoint(element, "SagSummitPoint", report, m_sagSummit) ||
      !LnxReadNumber(element, "GradeIn", report, m_gradeIn) ||
      !LnxReadNumber(element, "GradeOut", report, m_gradeOut) || !LnxReadNumber(element, "KFactor", report, m_kFactor))
    return report.InElement(name);
  return true;
}

}  // namespace roadfmt
